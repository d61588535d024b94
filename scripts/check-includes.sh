#!/usr/bin/env bash
# The include rule of the layers, checked on every source file (CI runs this):
#   - game/base includes only game/base;
#   - a subsystem's headers (world, farming, settlers, buildings, economy, persistence) include
#     only game/base and their own subsystem;
#   - only .cpp files include game/core/game.hpp (test fixtures, which build games by value for
#     the test files alone, excepted);
#   - the simulation (everything under game/ but presentation) never includes presentation or
#     host, and presentation never includes host (the host glues the platform to the game, not
#     the other way round);
#   - the project's own headers are included with quotes, never with angle brackets (so every
#     include of ours is seen by the rules above).
# Prints each offending line as file:line: text (rule) and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

SUBSYSTEMS="world farming settlers buildings economy persistence"
bad=0

report() { # file line text rule
    printf '%s:%s: %s  (%s)\n' "$1" "$2" "$3" "$4"
    bad=1
}

while IFS= read -r -d '' file; do
    case "$file" in
    game/presentation/*) layer=presentation ;;
    game/base/*) layer=base ;;
    game/core/*) layer=core ;;
    game/*) layer=${file#game/} && layer=${layer%%/*} ;;
    *) layer=outside ;;
    esac
    while IFS=: read -r line text; do
        inc=${text#*\"}
        inc=${inc%%\"*}
        if [[ "$inc" == game/core/game.hpp && "$file" == *.hpp && "$file" != tests/* ]]; then
            report "$file" "$line" "$text" "only .cpp files include game.hpp"
        fi
        case "$layer" in
        base)
            [[ "$inc" == game/base/* ]] || report "$file" "$line" "$text" "base includes only base"
            ;;
        presentation)
            if [[ "$inc" == host/* ]]; then
                report "$file" "$line" "$text" "presentation never includes host"
            fi
            ;;
        outside) ;;
        *)
            if [[ "$inc" == game/presentation/* || "$inc" == host/* ]]; then
                report "$file" "$line" "$text" "the simulation never includes presentation or host"
            fi
            if [[ "$layer" != core && "$file" == *.hpp && " $SUBSYSTEMS " == *" $layer "* ]]; then
                if [[ "$inc" != game/base/* && "$inc" != game/$layer/* ]]; then
                    report "$file" "$line" "$text" "a $layer header includes only base and $layer"
                fi
            fi
            ;;
        esac
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
    while IFS=: read -r line text; do
        report "$file" "$line" "$text" "our own headers are included with quotes"
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(game|host|tools|tests|bench)/' \
        "$file" || true)
done < <(find game host tools tests bench \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) -print0 | sort -z)

if [[ $bad -ne 0 ]]; then
    echo "include rule broken (see the lines above)" >&2
    exit 1
fi
echo "include rule holds"
