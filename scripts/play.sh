#!/usr/bin/env bash
# Starts the game. Until the window lands, this runs the headless simulator's demo: a fresh
# farm played for one game day at speed 3, printing the clock and every message.
set -euo pipefail
BUILD="${1:-build}"
if [ -x "$BUILD/bin/bramblecroft" ]; then
  exec "$BUILD/bin/bramblecroft"
fi
exec "$BUILD/bin/bramblecroft-sim" --demo
