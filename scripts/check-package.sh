#!/usr/bin/env bash
# Checks a built Debian package of the game without installing it: unpacks it into a temporary
# root with dpkg-deb, checks that every file is where the desktop looks for it, validates the
# desktop entry and the AppStream metadata, and runs the unpacked game's --version. Builds
# nothing; `make package` builds the package and then runs this.
#
#   scripts/check-package.sh [PACKAGE.deb]     (default: the newest .deb in build-package)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
APP_ID=com.bramblecroft.game

deb="${1:-}"
if [ -z "$deb" ]; then
  deb="$(ls -t "$ROOT"/build-package/bramblecroft_*.deb 2>/dev/null | head -n 1 || true)"
fi
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "check-package: no package to check (run make package first)" >&2
  exit 2
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
dest="$tmp/root"
mkdir -p "$dest" "$tmp/home"

failures=0
pass() { echo "check-package: ok    $*"; }
fail() {
  echo "check-package: FAIL  $*" >&2
  failures=$((failures + 1))
}
skip() { echo "check-package: skip  $*"; }

echo "check-package: $deb ($(du -h "$deb" | cut -f1))"
dpkg-deb -x "$deb" "$dest"

# ---- The control fields ------------------------------------------------------------------
version="$(dpkg-deb -f "$deb" Version)"
depends="$(dpkg-deb -f "$deb" Depends)"
[ "$(dpkg-deb -f "$deb" Package)" = bramblecroft ] && pass "package name bramblecroft $version" ||
  fail "package name is not bramblecroft"
if [[ "$depends" == *libsdl2* && "$depends" == *libc6* ]]; then
  pass "depends on the runtime libraries: $depends"
else
  fail "Depends lacks the runtime libraries: '$depends'"
fi

# ---- Where the files are -------------------------------------------------------------------
outside="$(find "$dest" -mindepth 1 -maxdepth 1 ! -name usr)"
[ -z "$outside" ] && pass "everything under /usr" || fail "files outside /usr: $outside"

bin="$dest/usr/bin/bramblecroft"
[ -f "$bin" ] && [ -x "$bin" ] && pass "/usr/bin/bramblecroft" || fail "no executable /usr/bin/bramblecroft"
desktop="$dest/usr/share/applications/$APP_ID.desktop"
[ -f "$desktop" ] && pass "/usr/share/applications/$APP_ID.desktop" || fail "no desktop entry"
metainfo="$dest/usr/share/metainfo/$APP_ID.metainfo.xml"
[ -f "$metainfo" ] && pass "/usr/share/metainfo/$APP_ID.metainfo.xml" || fail "no AppStream metadata"

# Each icon is a PNG of exactly its folder's size.
png_size() { # width x height from the IHDR chunk
  local b
  read -r -a b <<<"$(od -An -tu1 -j16 -N8 "$1")"
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}
for size in 16 32 48 64 128 256; do
  icon="$dest/usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
  if [ ! -f "$icon" ]; then
    fail "no ${size}x${size} icon"
  elif [ "$(od -An -c -j1 -N3 "$icon" | tr -d ' ')" != PNG ]; then
    fail "the ${size}x${size} icon is not a PNG"
  elif [ "$(png_size "$icon")" != "${size}x${size}" ]; then
    fail "the ${size}x${size} icon is $(png_size "$icon")"
  else
    pass "icon ${size}x${size}"
  fi
done

# The game must not reach back into the folder it was built in.
if command -v readelf >/dev/null 2>&1 && [ -f "$bin" ]; then
  runpath="$(readelf -d "$bin" | grep -E 'RPATH|RUNPATH' || true)"
  [ -z "$runpath" ] && pass "no RPATH/RUNPATH" || fail "the executable carries $runpath"
fi

# ---- Validators ----------------------------------------------------------------------------
if command -v desktop-file-validate >/dev/null 2>&1; then
  if out="$(desktop-file-validate "$desktop" 2>&1)"; then
    pass "desktop-file-validate${out:+: $out}"
  else
    fail "desktop-file-validate: $out"
  fi
else
  skip "desktop-file-validate not installed (package desktop-file-utils)"
fi

if command -v appstreamcli >/dev/null 2>&1; then
  if out="$(appstreamcli validate --no-net "$metainfo" 2>&1)"; then
    pass "appstreamcli validate --no-net:"
    echo "$out" | sed 's/^/    /'
  else
    fail "appstreamcli validate --no-net:"
    echo "$out" | sed 's/^/    /' >&2
  fi
else
  skip "appstreamcli not installed (package appstream)"
fi

# ---- The unpacked game answers from its new home ---------------------------------------------
if [ -x "$bin" ]; then
  # A scratch home: whatever the game might write stays in the temporary folder.
  if answer="$(cd "$tmp" && env HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" \
    SDL_VIDEODRIVER=offscreen "$bin" --version 2>&1)"; then
    if [ "$answer" = "bramblecroft $version" ]; then
      pass "usr/bin/bramblecroft --version: $answer"
    else
      fail "--version said '$answer', the package is $version"
    fi
  else
    fail "usr/bin/bramblecroft --version failed: $answer"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "check-package: $failures check(s) failed" >&2
  exit 1
fi
echo "check-package: all checks passed"
