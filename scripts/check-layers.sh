#!/usr/bin/env bash
# Fails when an include points up the layers; the build runs it before anything compiles.
# A folder includes its own headers and those of the layers below it; a pure layer only its
# own; SDL only engine/backend/sdl. The libraries of CMakeLists.txt hold the same order when
# compiling (an upper layer's header is not found); this says it sooner, and in words.
set -euo pipefail
cd "$(dirname "$0")/../src"

# Layers, lowest first, each a list of folders; "*" marks a pure layer.
layers='engine | standins | *rules | controllers | profile | audio | services | widgets | game | screens | ads | scenes | app'

grep -rE --include='*.h' --include='*.cpp' '^#include ["<]' . | awk -v layers="$layers" '
BEGIN {
  n = split(layers, L, "|")
  for (i = 1; i <= n; i++) {
    m = split(L[i], F, " ")
    for (j = 1; j <= m; j++) {
      f = F[j]
      if (substr(f, 1, 1) == "*") { f = substr(f, 2); pure[f] = 1 }
      rank[f] = i
    }
  }
}
{
  colon = index($0, ":"); file = substr($0, 3, colon - 3); inc = substr($0, colon + 1)
  from = file; sub(/\/.*/, "", from)
  if (!(from in rank)) { print "check-layers: " file ": folder " from " has no layer" > "/dev/stderr"; bad = 1; next }
  if (inc ~ /^#include <SDL/) {
    if (file !~ /^engine\/backend\/sdl\//) { print "check-layers: " file ": only engine/backend/sdl includes SDL" > "/dev/stderr"; bad = 1 }
    next
  }
  if (inc !~ /^#include "[a-z_]+\//) next
  to = inc; sub(/^#include "/, "", to); sub(/\/.*/, "", to)
  if (to == from || !(to in rank)) next
  if (from in pure) { print "check-layers: " file ": " from " includes nothing outside itself (" inc ")" > "/dev/stderr"; bad = 1 }
  else if (rank[to] > rank[from]) { print "check-layers: " file ": " from " may not include " to ", a higher layer (" inc ")" > "/dev/stderr"; bad = 1 }
}
END { exit bad }'
