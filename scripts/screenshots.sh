#!/usr/bin/env bash
# Takes the README's screenshots (docs/*.png) with the headless game, so they show the current
# build. Run after a build: bash scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
game=$PWD/build/sudoku
tool=$PWD/build/sudoku-tool
out=$PWD/docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Board objects are named box by box, row by row inside a box.
cell() { echo "Cell_$(( ((($1 / 3) * 3 + $2 / 3) * 9) + ($1 % 3) * 3 + $2 % 3 + 1 ))"; }

read -r puzzle solution < <("$tool" generate --type easy --seed 7)
at() { echo "${1:$(( $2 * 9 + $3 )):1}"; }

start='wait 2
tap BtnAcceptClick
wait 2.5
tap BtnConsentAcceptClick
wait 1
tap BtnCloseClick
wait 1'
easy='tap BtnPlayClick
wait 1.5
tap btn_easyNew
wait 3'

shoot() { # name size script
  rm -rf "$work/data"
  printf '%s\n' "$3" > "$work/script.txt"
  (cd "$work" && "$game" --headless --data-dir data --seed 7 --ads nofill --window "$2" --script script.txt >/dev/null 2>&1)
}

# The empty cells of the first row with at least four of them, and a given digit of that row.
row=0
for r in 0 1 2 3 4 5 6 7 8; do
  n=0
  for c in 0 1 2 3 4 5 6 7 8; do [ "$(at "$puzzle" $r $c)" = 0 ] && n=$((n + 1)); done
  if [ $n -ge 4 ]; then row=$r; break; fi
done
empties=()
given=""
for c in 0 1 2 3 4 5 6 7 8; do
  d=$(at "$puzzle" $row $c)
  if [ "$d" = 0 ]; then empties+=("$c"); else given=$d; fi
done

shoot menu 540x960 "$start
screenshot $out/menu.png"

# A game in progress: pencil marks in two cells, one conflict, the selection on a digit.
play="$start
$easy
tap $(cell $row "${empties[0]}")
key P
key 1
key 4
key 7
tap $(cell $row "${empties[1]}")
key 2
key 4
key P
tap $(cell $row "${empties[2]}")
key $given
wait 1.5
tap $(cell $row "${empties[3]}")
key $(at "$solution" $row "${empties[3]}")
wait 1"
shoot game 540x960 "$play
screenshot $out/game.png"
shoot landscape 1366x768 "$play
screenshot $out/landscape.png"

# The same game in the dark palette, chosen in Settings.
dark="$start
tap BtnSettingClick
wait 1
tap BtnThemeDarkClick
wait 1
tap BtnCloseClick
wait 1"
shoot game-dark 540x960 "$dark
${play#"$start"}
screenshot $out/game-dark.png"
shoot menu-dark 540x960 "$dark
screenshot $out/menu-dark.png"

# Three conflicts end the game.
over="$start
$easy"
for i in 0 1 2; do over="$over
tap $(cell $row "${empties[$i]}")
key $given
wait 0.6"; done
shoot game-over 540x960 "$over
wait 2
screenshot $out/game-over.png"

# Every empty cell filled with the solution finishes the game.
done_="$start
$easy"
for r in 0 1 2 3 4 5 6 7 8; do
  for c in 0 1 2 3 4 5 6 7 8; do
    [ "$(at "$puzzle" $r $c)" = 0 ] && done_="$done_
tap $(cell $r $c)
key $(at "$solution" $r $c)
wait 2"
  done
done
shoot level-complete 540x960 "$done_
wait 5
screenshot $out/level-complete.png"

shoot settings 540x960 "$start
tap BtnSettingClick
wait 1
tap BtnLanguageClick
wait 1
tap Japanese
wait 0.5
tap BtnCloseClick
wait 1
screenshot $out/settings-ja.png"
echo "screenshots in docs/"
