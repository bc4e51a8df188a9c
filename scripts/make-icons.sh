#!/usr/bin/env bash
# Renders the game's icon (assets/icons/sudoku.svg) into the PNG sizes desktops look for.
# Needs rsvg-convert (Debian: librsvg2-bin); the PNGs are kept in the repository.
set -euo pipefail
cd "$(dirname "$0")/../assets/icons"
for size in 16 24 32 48 64 128 256 512; do
  rsvg-convert -w "$size" -h "$size" sudoku.svg -o "sudoku-$size.png"
done
