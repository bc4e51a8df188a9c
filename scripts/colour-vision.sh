#!/usr/bin/env bash
# Writes deuteranopia and protanopia simulations of screenshots next to them (NAME.deutan.png,
# NAME.protan.png), to look at whether every state still shows. Machado et al. (2009) matrices at
# full severity, applied in linear RGB. Needs ImageMagick (CONVERT names its convert if not on PATH).
#   bash scripts/colour-vision.sh shots/*.png
set -euo pipefail
deutan="0.367322 0.860646 -0.227968 0.280085 0.672501 0.047413 -0.011820 0.042940 0.968881"
protan="0.152286 1.052583 -0.204868 0.114503 0.786281 0.099216 -0.003882 -0.048116 1.051998"
for f in "$@"; do
  case "$f" in *.deutan.png|*.protan.png) continue ;; esac
  base="${f%.png}"
  "${CONVERT:-convert}" "$f" -colorspace RGB -color-matrix "$deutan" -colorspace sRGB "$base.deutan.png"
  "${CONVERT:-convert}" "$f" -colorspace RGB -color-matrix "$protan" -colorspace sRGB "$base.protan.png"
done
