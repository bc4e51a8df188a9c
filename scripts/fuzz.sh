#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while: fuzz.sh [SECONDS_EACH] (default 12).
# Any finding fails the run and is left as fuzz-findings/<target>-crash-<hash>.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
seconds=${1:-12}
targets=(save_game_fuzz preferences_fuzz remote_config_values_fuzz session_dates_fuzz script_parser_fuzz)
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUDOKU_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"
root=$(pwd)
mkdir -p fuzz-findings
status=0
for t in "${targets[@]}"; do
  extra=()
  [ -f "fuzz/${t%_fuzz}.dict" ] && extra+=(-dict="$root/fuzz/${t%_fuzz}.dict")
  echo "fuzz: $t for ${seconds} s"
  if ! (cd build-fuzz/fuzz && ./"$t" "${extra[@]}" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -artifact_prefix="$root/fuzz-findings/$t-" "${t}_corpus" >"$root/fuzz-findings/$t.log" 2>&1); then
    echo "fuzz: $t found something:"; tail -30 "fuzz-findings/$t.log"; status=1
  else
    grep -h "^Done" "fuzz-findings/$t.log" || true
  fi
done
exit $status
