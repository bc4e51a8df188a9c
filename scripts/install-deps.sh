#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need (--bench: and the benchmark's); does
# nothing when all are present.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  nlohmann-json3-dev libtweeny-dev libcli11-dev libfontconfig-dev
  fonts-dejavu-core fonts-noto-cjk
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth imagemagick openbox xdotool
  clang clang-format libclang-rt-14-dev libx11-dev
)
# scripts/bench.sh also wants the reference generator, its tools, and the desktop Sudoku games it
# measures beside the game.
if [ "${1:-}" = "--bench" ]; then
  packages+=(qqwing time gnome-sudoku ksudoku)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
