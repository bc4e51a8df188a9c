#!/usr/bin/env bash
# Measures the game beside Debian's qqwing and the desktop Sudoku games that install here, and
# prints one table: each row with its target and the median of RUNS runs (docs/performance.md).
#   scripts/bench.sh [RUNS]      (default 5)
# Needs an X server of its own: it starts Xvfb on a free display and stops it at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-5}
bash scripts/install-deps.sh --bench

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target sudoku sudoku-tool sudoku_bench startup_probe assets >/dev/null

work=$(mktemp -d)
xpid=""
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display=""
for n in $(seq 140 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  display=":$n"
  break
done
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

game=$root/build/sudoku
tool=$root/build/sudoku-tool
probe=$root/build/tools/startup_probe/startup_probe
peers=()
for p in /usr/games/gnome-sudoku /usr/games/ksudoku; do [ -x "$p" ] && peers+=("$p"); done

median() { sort -g | awk '{v[NR]=$1} END {if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
now_ns() { date +%s%N; }
# CPU ticks (utime + stime) of a process.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

rows=()
row() { rows+=("$1|$2|$3|$4"); } # what | target | measured | beside it

# ---- puzzles: generation and solving beside qqwing ----
# Both make puzzles with exactly one solution; qqwing's own --timer gives the time of each.
gen_ours() { local t0; t0=$(now_ns); "$tool" generate --type expert --count 1000 --seed "$1" >/dev/null; echo $(( ($(now_ns) - t0) / 1000000 )); }
gen_qq() { local t0; t0=$(now_ns); qqwing --generate 1000 --one-line >/dev/null; echo $(( ($(now_ns) - t0) / 1000000 )); }
ours=$(for i in $(seq "$runs"); do gen_ours "$i"; done | median)
qq=$(for i in $(seq "$runs"); do gen_qq; done | median)
row "generate 1000 unique expert puzzles (ms)" "<= qqwing" "$ours" "qqwing $qq"
qq_each() { qqwing --generate "$1" --one-line --timer "${@:2}" | awk '/^Time:/ {print $2}' | median; }
qq_any=$(qq_each 1000)
qq_expert=$(qq_each 200 --difficulty expert)

puzzle=$("$tool" generate --type expert --seed 5 | cut -d' ' -f1)
ms_per_100() { awk -v ns="$1" 'BEGIN {printf "%.2f\n", ns / 100 / 1e6}'; }
solve_ours() { local t0; t0=$(now_ns); for _ in $(seq 100); do "$tool" solve "$puzzle" >/dev/null; done; ms_per_100 $(( $(now_ns) - t0 )); }
solve_qq() { local t0; t0=$(now_ns); for _ in $(seq 100); do echo "$puzzle" | qqwing --solve >/dev/null; done; ms_per_100 $(( $(now_ns) - t0 )); }
ours=$(for _ in $(seq "$runs"); do solve_ours; done | median)
qq=$(for _ in $(seq "$runs"); do solve_qq; done | median)
row "solve an expert puzzle, whole process (ms)" "<= qqwing" "$ours" "qqwing $qq"

# ---- in-process figures (Google Benchmark, median of RUNS repetitions) ----
bench_json=$work/bench.json
# Google Benchmark reports the median aggregate only from two repetitions on: at least three.
reps=$(( runs < 3 ? 3 : runs ))
"$root/build/sudoku_bench" --benchmark_filter='BM_NewGame/[03]$|BM_NewGameScreen/3|BM_KeyPress/0$|BM_SaveGameToDisk|BM_ContinueGame|BM_BoardFrame/' \
  --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true --benchmark_format=json >"$bench_json" 2>/dev/null
bench() { # name prefix -> median real time in the unit given
  awk -v want="$1" -v unit="$2" '
    /"name":/ { name = $0; sub(/.*"name": "/, "", name); sub(/".*/, "", name) }
    /"real_time":/ { t = $0; sub(/.*: /, "", t); sub(/,.*/, "", t) }
    /"time_unit":/ { u = $0; sub(/.*: "/, "", u); sub(/".*/, "", u);
      if (index(name, want) == 1 && name ~ /_median$/) {
        f = (u == "ns") ? 1e-3 : (u == "us") ? 1 : (u == "ms") ? 1e3 : 1e6;
        g = (unit == "us") ? 1 : 1e-3; printf "%.3g\n", t * f * g; exit } }' "$bench_json"
}
counter() { # name prefix, counter -> the counter of the median aggregate, divided by $3 (default 1)
  awk -v want="$1" -v key="\"$2\":" -v div="${3:-1}" '
    /"name":/ { name = $0; sub(/.*"name": "/, "", name); sub(/".*/, "", name) }
    index($0, key) { v = $0; sub(/.*: /, "", v); sub(/,.*/, "", v);
      if (index(name, want) == 1 && name ~ /_median$/) { printf "%.3g\n", v / div; exit } }' "$bench_json"
}
expert_ms=$(counter BM_NewGame/3 median_us 1000)
row "one unique expert puzzle, median (ms)" "<= 1, <= qqwing / 4" "$expert_ms" \
  "qqwing $qq_any (any), $qq_expert (--difficulty expert); qqwing / ours $(awk -v q="$qq_any" -v o="$expert_ms" 'BEGIN {printf "%.0f", q / o}')x"
row "new Easy game (us)" "<= 1000" "$(bench BM_NewGame/0 us)" ""
row "new expert game, board of 81 cells built (ms)" "<= 16.7" "$(counter BM_NewGameScreen/3 median_us 1000)" "p99 $(counter BM_NewGameScreen/3 p99_us 1000)"
row "key press, judged and repainted (us)" "<= 20" "$(bench BM_KeyPress/0 us)" ""
row "save a game to disk (ms)" "<= 16.7" "$(bench BM_SaveGameToDisk ms)" ""
row "continue a saved game, board built (ms)" "<= 16.7" "$(bench BM_ContinueGame ms)" ""
row "frame of the game screen offscreen, 1080x1920 (ms)" "<= 16.7" "$(bench BM_BoardFrame/ ms)" ""

# ---- the peers: each run from a home folder of its own, into a game ----
# A fresh, empty home per run, so every run of a peer starts as its first (no game of an earlier run
# to resume, no settings changed by one).
peer_env() { # run -> the environment of a peer's run
  local h=$work/home$1
  rm -rf "$h"; mkdir -p "$h"
  echo "HOME=$h XDG_CONFIG_HOME=$h/.config XDG_DATA_HOME=$h/.local/share XDG_CACHE_HOME=$h/.cache"
}
# Takes a peer from its first screen into a game; fails when it did not get there.
peer_game() { # name
  case "$1" in
    gnome-sudoku) # "Select Difficulty" with Easy chosen: Return starts a game, titled "Sudoku"
      xdotool key Return; sleep 2
      xdotool search --onlyvisible --name '^Sudoku$' >/dev/null ;;
    ksudoku) # "Choose your Game": its Generate A Puzzle button, then OK on the difficulty dialog
      local w d
      w=$(xdotool search --onlyvisible --class ksudoku | head -1)
      [ -n "$w" ] || return 1
      xdotool mousemove --window "$w" 274 193 click 1; sleep 2
      d=$(xdotool search --onlyvisible --name '^Difficulty Level' | head -1)
      [ -n "$d" ] || return 1
      xdotool windowfocus --sync "$d" key Return; sleep 1
      ! xdotool search --onlyvisible --name '^Difficulty Level' >/dev/null ;;
    *) return 1 ;;
  esac
}

# ---- start-up: exec to the first drawn frame in a window ----
startup_ours() { for i in $(seq "$runs"); do rm -rf "$work/s$i"; "$probe" -- "$game" --data-dir "$work/s$i" 2>/dev/null || true; done | median; }
startup_peer() { for i in $(seq "$runs"); do env $(peer_env "$i") "$probe" -- "$1" 2>/dev/null || true; done | median; }
ours=$(startup_ours)
beside=""
for p in "${peers[@]}"; do beside+="$(basename "$p") $(startup_peer "$p")  "; done
row "start-up to first frame (ms)" "<= 100" "$ours" "$beside"

# ---- a run that starts a game and quits: peak memory and CPU ----
# Our run: a data folder past the first launch, the menu, Play, Easy, 3 s of play, quit.
tmpl=$work/tmpl
"$game" --headless --data-dir "$tmpl" --seed 3 --script tests/e2e/start_easy_game.txt >/dev/null 2>&1
rm -f "$tmpl"/*.json.bak "$tmpl/Easy.json"
printf 'wait 2\ntap BtnPlayClick\nwait 1.5\ntap btn_easyNew\nwait 3\nquit\n' >"$work/play.txt"
# time(1) writes "Command exited with non-zero status N" above the figures when the command fails
# (a peer ended by SIGTERM always does): only its last line is read.
run_game() { # extra args -> "peak_kb cpu_seconds"
  rm -rf "$work/d"; cp -r "$tmpl" "$work/d"
  /usr/bin/time -f "%M %U %S" -o "$work/time" "$game" --data-dir "$work/d" --seed 3 --script "$work/play.txt" "$@" >/dev/null 2>&1
  tail -n 1 "$work/time" | awk '{print $1, $2 + $3}'
}
# A peer's run: started, taken into a game after 3 s, 3 s of the game, ended. A run that does not
# reach a game gives no figure (the row says how many did).
run_peer() { # peer, run
  rm -f "$work/time"
  env $(peer_env "$2") /usr/bin/time -f "%M %U %S" -o "$work/time" "$1" >/dev/null 2>&1 &
  local t=$! p="" ok=0
  sleep 3
  peer_game "$(basename "$1")" && ok=1
  sleep 3
  p=$(pgrep -P "$t" || true)
  [ -n "$p" ] && kill -TERM "$p"
  wait "$t" 2>/dev/null || true
  [ "$ok" = 1 ] && tail -n 1 "$work/time" | awk '{print $1, $2 + $3}'
  return 0
}
for i in $(seq "$runs"); do run_game; done >"$work/win"
for i in $(seq "$runs"); do run_game --headless; done >"$work/headless"
win_mb=$(awk '{printf "%.1f\n", $1 / 1024}' "$work/win" | median)
win_cpu=$(awk '{print $2}' "$work/win" | median)
head_mb=$(awk '{printf "%.1f\n", $1 / 1024}' "$work/headless" | median)
peer_mb="" peer_cpu="" gnome_cpu=""
for p in "${peers[@]}"; do
  for i in $(seq "$runs"); do run_peer "$p" "$i"; done >"$work/peer"
  games="($(wc -l <"$work/peer")/$runs in a game)"
  peer_mb+="$(basename "$p") $(awk '{printf "%.1f\n", $1 / 1024}' "$work/peer" | median) $games  "
  c=$(awk '{print $2}' "$work/peer" | median)
  peer_cpu+="$(basename "$p") $c $games  "
  [ "$(basename "$p")" = gnome-sudoku ] && gnome_cpu=$c
done
row "peak memory, window run (MB)" "<= 60" "$win_mb" "$peer_mb"
row "peak memory, headless run (MB)" "<= 40" "$head_mb" ""
cpu_target="<= 3 x gnome-sudoku"
[ -n "$gnome_cpu" ] && cpu_target="<= $(awk -v c="$gnome_cpu" 'BEGIN {print 3 * c}')"
row "CPU of that run (s)" "$cpu_target" "$win_cpu" "$peer_cpu"

# ---- idle: CPU over 20 s once a screen has settled ----
idle_game() { # script -> % of one core over 20 s, the script having handed the window over
  rm -rf "$work/d"; cp -r "$tmpl" "$work/d"
  "$game" --data-dir "$work/d" --seed 3 --script "$1" >/dev/null 2>&1 &
  local p=$! a b
  sleep "$2"; a=$(ticks $p); sleep 20; b=$(ticks $p)
  kill -TERM $p; wait $p 2>/dev/null || true
  awk -v t=$((b - a)) -v hz="$hz" 'BEGIN {printf "%.2f\n", 100 * t / hz / 20}'
}
idle_peer() { # peer, run: % of one core over 20 s of its game (nothing when no game was reached)
  env $(peer_env "$2") "$1" >/dev/null 2>&1 &
  local p=$! a b ok=0
  sleep 3
  peer_game "$(basename "$1")" && ok=1
  sleep 3
  a=$(ticks $p); sleep 20; b=$(ticks $p)
  kill -TERM $p; wait $p 2>/dev/null || true
  [ "$ok" = 1 ] && awk -v t=$((b - a)) -v hz="$hz" 'BEGIN {printf "%.2f\n", 100 * t / hz / 20}'
  return 0
}
printf 'wait 2\n' >"$work/menu.txt"
printf 'wait 2\ntap BtnPlayClick\nwait 1.5\ntap btn_easyNew\nwait 2\n' >"$work/game.txt"
idle_runs=$(( runs < 3 ? runs : 3 ))
menu=$(for i in $(seq "$idle_runs"); do idle_game "$work/menu.txt" 4; done | median)
ticking=$(for i in $(seq "$idle_runs"); do idle_game "$work/game.txt" 8; done | median)
beside=""
for p in "${peers[@]}"; do beside+="$(basename "$p") $(for i in $(seq "$idle_runs"); do idle_peer "$p" "$i"; done | median)  "; done
row "idle CPU, main menu (% of a core)" "0" "$menu" ""
row "idle CPU, game screen, clock ticking (% of a core)" "<= 0.3" "$ticking" "$beside"

# ---- the table ----
printf '\n%-52s %-18s %-10s %s\n' "what (median of $runs)" "target" "measured" "beside it"
printf '%-52s %-18s %-10s %s\n' "----" "------" "--------" "---------"
for r in "${rows[@]}"; do
  IFS='|' read -r what target measured beside <<<"$r"
  printf '%-52s %-18s %-10s %s\n' "$what" "$target" "$measured" "$beside"
done
