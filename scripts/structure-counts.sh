#!/usr/bin/env bash
# Counts of how the code is put together (singleton calls, the game state's openness, window names
# in the stack, written-twice spots), as docs/architecture.md quotes them. Usage:
#   bash scripts/structure-counts.sh [TREE]   (TREE holds src/; default the repo)
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"
echo "X::Instance() calls by folder:"
for d in game screens ads controllers profile audio services widgets scenes app; do
  printf "  %-12s %s\n" $d "$(grep -rhoE '\b[A-Za-z_]+::Instance\(\)' src/$d 2>/dev/null | wc -l)"; done
echo "  all src      $(grep -rhoE '\b[A-Za-z_]+::Instance\(\)' src | wc -l)"
echo "InstanceOrCreate() calls (src): $(grep -rhoE 'InstanceOrCreate\(\)' src | wc -l)  in game/screens/ads: $(grep -rhoE 'InstanceOrCreate\(\)' src/game src/screens src/ads | wc -l)"
echo "DefaultInstance() calls (src): $(grep -rhoE 'DefaultInstance\(\)' src | wc -l)  in game/screens/ads: $(grep -rhoE 'DefaultInstance\(\)' src/game src/screens src/ads | wc -l)"
echo "ServicesOf( callers (src): $(grep -rhoE 'ServicesOf\(' src | wc -l)"
echo "Views writing the game state (game->isGameLost = / SetCurrentMistakeCount): $(grep -rnE 'game->isGameLost =|SetCurrentMistakeCount\(' src | wc -l)"
echo "SudokuGamePlay bases: $(grep -oE 'class SudokuGamePlay : [^{]*' src/game/sudoku_game_play.h)"
echo "SudokuGamePlay members (declarations in the class body): $(awk '/^class SudokuGamePlay /{f=1;next} f&&/^};/{f=0} f' src/game/sudoku_game_play.h | grep -vE '^\s*//|^\s*$|^\s*(public|private|protected):' | grep -cE '^    [A-Za-z].*[;{]\s*(//.*)?$')"
echo "GameState public data members: $(awk '/^(struct|class) GameState/{f=1; pub=($1=="struct"); next} f&&/^};/{f=0} f&&/^ *public:/{pub=1} f&&/^ *private:/{pub=0} f&&pub&&/^    [A-Za-z][a-z:A-Z_<>, 0-9]* [a-zA-Z_]+( = [^;(]*)?;/' src/rules/game_state.h | grep -vE '\(' | wc -l)"
echo "Window names in the stack's logic (src/controllers, quoted window names or their constants):"
echo "  $(grep -rnE '"(MainMenu|PauseDialog|GameOverDialog|SudokuGamePlay|LevelCompleteDialog)"|kMainMenu|kPauseDialog|kGamePlay|kGameOverDialog|PeekScreenName\(\) ==' src/controllers | grep -v '^\S*:\s*//' | wc -l)"
echo "Game flows in the stack (HandleGamePlayFlow, CloseResultDialog, SpawnGameplay): $(grep -rnE 'HandleGamePlayFlow|CloseResultDialog|SpawnGameplay\(' src/controllers | wc -l)"
echo "Windows with a back handler of their own (AddComponent<...Back...> in templates): $(grep -rhoE 'AddComponent<[A-Za-z:]*(Back|OnBack)[A-Za-z]*>' src | sort | uniq -c | tr '\n' ';')"
echo "Back rules of their own (classes implementing BackHandler or ClosableDialog): $(grep -rhoE 'class [A-Za-z]+ : [^{]*public (Orchardline::Controllers::)?(BackHandler|ClosableDialog)\b' src | awk '{print $2}' | sort -u | tr '\n' ' ')"
echo "ads -> screens includes: $(grep -rlE '#include "screens/' src/ads | wc -l)"
echo "Full-screen ad loaders (bodies that bind a loaded ad's notifications): $(grep -cE 'OnAdFullScreenContentFailed\.Add' src/ads/google_mobile_ads_controller.cpp)"
echo "Clock resets written out (DifficultyTimer(...).Set(0)): $(grep -rnE 'DifficultyTimer\([^)]*\)\.Set\(0\)' src | wc -l)"
echo "Mutable statics (static, not const/constexpr, data) by folder:"
for d in game ads engine controllers audio standins screens profile services widgets scenes app rules; do
  printf "  %-12s %s\n" $d "$(grep -rhE '^\s*(static|inline static|static inline)\s' src/$d 2>/dev/null | grep -vE 'const|constexpr|\(|using|static_assert|thread_local.*\(' | wc -l)"; done
