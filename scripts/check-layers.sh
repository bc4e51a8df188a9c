#!/usr/bin/env bash
# Fails when an include reaches a layer its own layer does not link; the build runs it before
# anything compiles. The layers and their links are read from the sudoku_layer lines of
# CMakeLists.txt, so the check and the libraries agree on who may see whom: a layer includes its
# own folders and those of the layers it links, directly or through others; a layer that links
# no other includes only itself; SDL only engine/backend/sdl.
# Each include is resolved as the compiler does: a quoted name first beside the including file,
# then from src/ (where the layers' include folders point), so "../game/x.h" counts as game.
# Usage: check-layers.sh [--edges] [ROOT]   (ROOT holds CMakeLists.txt and src/; default the repo)
#   --edges prints one "from to" line per include between folders and checks nothing.
set -euo pipefail
edges=0
[ "${1:-}" = --edges ] && { edges=1; shift; }
root=${1:-"$(dirname "$0")/.."}
cd "$root/src"

layers=$(grep -E '^sudoku_layer\(' ../CMakeLists.txt | sed -E 's/^sudoku_layer\(//; s/\).*$//; s/EXCLUDE "[^"]*"//')

{
  echo "$layers" | sed 's/^/L /'
  find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./|F |'
  echo "--"
  grep -rE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' . || true
} | awk -v edges="$edges" '
function norm(p,   n, P, out, k, i) {
  n = split(p, P, "/"); k = 0
  for (i = 1; i <= n; i++) {
    if (P[i] == "" || P[i] == ".") continue
    if (P[i] == "..") { if (k == 0) return ""; k--; continue }
    out[++k] = P[i]
  }
  p = ""
  for (i = 1; i <= k; i++) p = p (i > 1 ? "/" : "") out[i]
  return p
}
function sees(a, b,   i, m, T) {   # does layer a link layer b, directly or not
  if (a == b) return 1
  if ((a SUBSEP b) in memo) return memo[a, b]
  memo[a, b] = 0
  m = split(links[a], T, " ")
  for (i = 1; i <= m; i++) if (sees(T[i], b)) { memo[a, b] = 1; break }
  return memo[a, b]
}
function fail(msg) { print "check-layers: " msg > "/dev/stderr"; bad = 1 }
BEGIN { phase = 0 }
phase == 0 && $1 == "L" {
  name = $2; mode = ""
  for (i = 3; i <= NF; i++) {
    if ($i == "FOLDERS" || $i == "LINKS") { mode = $i; continue }
    if (mode == "FOLDERS") layerOf[$i] = name
    else if (mode == "LINKS") rawlinks[name] = rawlinks[name] " " $i
  }
  isLayer[name] = 1
  next
}
phase == 0 && $1 == "F" { exists[$2] = 1; next }
phase == 0 && $0 == "--" {
  for (name in isLayer) {
    m = split(rawlinks[name], T, " ")
    for (i = 1; i <= m; i++) if (T[i] in isLayer) { links[name] = links[name] " " T[i]; linksAny[name] = 1 }
  }
  phase = 1; next
}
{
  colon = index($0, ":"); file = substr($0, 3, colon - 3); line = substr($0, colon + 1)
  from = file; sub(/\/.*/, "", from)
  if (!(from in layerOf)) { fail(file ": folder " from " has no layer"); next }
  if (!match(line, /["<][^">]*[">]/)) next
  quoted = substr(line, RSTART, 1) == "\""
  inc = substr(line, RSTART + 1, RLENGTH - 2)
  if (inc ~ /^SDL/) {
    if (file !~ /^engine\/backend\/sdl\//) fail(file ": only engine/backend/sdl includes SDL")
    next
  }
  target = ""
  if (quoted) {
    dir = file; sub(/\/[^\/]*$/, "", dir)
    here = norm(dir "/" inc)
    if (here in exists) target = here
    else if (inc ~ /(^|\/)\.\.(\/|$)/) { fail(file ": " inc " leaves src/ or names no file"); next }
  }
  if (target == "") {
    there = norm(inc)
    if (there in exists) target = there
  }
  if (target == "") next   # a system or generated header
  to = target; sub(/\/.*/, "", to)
  if (to == from) next
  if (edges) { print from, to; next }
  if (!(to in layerOf)) { fail(file ": folder " to " has no layer (" inc ")"); next }
  a = layerOf[from]; b = layerOf[to]
  if (!linksAny[a]) fail(file ": " a " includes nothing outside itself (" inc ")")
  else if (!sees(a, b)) fail(file ": " a " does not link " b ", so may not include " target " (" inc ")")
}
END { exit bad }'
