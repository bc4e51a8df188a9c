#!/usr/bin/env bash
# Prints the include graph between the folders under src/ (one "from -> to (count)" line per
# edge) and the layering order tsort finds; exits 1 when the graph has a cycle. With --check it
# prints only the cycles (the build runs it so).
# Folders under src/engine count as one node, "engine".
set -euo pipefail
check=0
[ "${1:-}" = --check ] && check=1
# The includes are resolved as check-layers.sh resolves them (a relative one counts where it lands).
edges=$(bash "$(dirname "$0")/check-layers.sh" --edges | sort | uniq -c)
if [ $check = 0 ]; then
  echo "$edges" | awk '{printf "%-12s -> %-12s (%d)\n", $2, $3, $1}'
  echo
fi
pairs=$(echo "$edges" | awk '{print $3, $2}')
if loops=$(echo "$pairs" | tsort 2>&1 >/dev/null) && [ -z "$loops" ]; then
  [ $check = 1 ] || echo "layers, lowest first: $(echo "$pairs" | tsort | tr '\n' ' ')"
else
  echo "folders on an include cycle:"
  echo "$loops" | sed 's/^tsort: //' | awk '/input contains a loop/ {if (c) print c; c=""; next} {c = c (c ? ", " : "") $0} END {if (c) print c}' | sort -u
  exit 1
fi
