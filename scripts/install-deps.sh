#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the package check need.
# Idempotent: when everything is already present it returns without touching apt.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ccache clang-format
  clang libclang-rt-14-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libimgui-dev libglm-dev libbrotli-dev libsodium-dev
  libsqlite3-dev libcurl4-openssl-dev libtinygltf-dev libstb-dev libfreetype-dev minisign
  fonts-noto-color-emoji fonts-dejavu-core libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  desktop-file-utils appstream
)

# The interface font (Nunito, OFL-1.1) comes from the npm registry into .deps/ (not committed);
# the build packs it into the asset table.
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
NUNITO_DIR="$ROOT/.deps/npm/node_modules/@fontsource/nunito/files"
install_fonts() {
  [ -f "$NUNITO_DIR/nunito-latin-700-normal.woff2" ] && return 0
  if ! command -v npm >/dev/null 2>&1; then
    echo "install-deps: npm not found; the interface falls back to its built-in font" >&2
    return 0
  fi
  mkdir -p "$ROOT/.deps/npm"
  npm install --no-save --no-audit --no-fund --prefix "$ROOT/.deps/npm" @fontsource/nunito@5 </dev/null >/dev/null ||
    echo "install-deps: could not fetch the Nunito font; the interface falls back to its built-in font" >&2
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  install_fonts
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q </dev/null
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
install_fonts
