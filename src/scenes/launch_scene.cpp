/*
 * Builds the splash hierarchy under the root it is given: a scaled canvas with a background, the
 * nine-cell mark and the title, all coloured from the current theme. The stored theme choice must
 * be applied first, because the colours are read while the objects are made. A LoadingScene
 * component on a separate child then takes over the move to the main scene.
 */
#include "scenes/launch_scene.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "scenes/loading_scene.h"
#include "widgets/theme.h"

namespace scenes {
namespace {

using engine::GameObject;

// A small board mark: a 3 x 3 block of rounded cells, the middle one in the accent colour.
void BuildMark(GameObject& parent, engine::Vec2 position) {
    GameObject* mark = parent.CreateChild("Mark");
    mark->rect().sizeDelta = {228, 228};
    mark->rect().anchoredPosition = position;
    // Three cells and two gaps fill the mark exactly: 3 x 68 + 2 x 12 = 228. Centres lie 80 apart,
    // so Cell_1 sits at (-80, 80) and Cell_5, the accented one, at (0, 0).
    constexpr float kCell = 68, kGap = 12;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const bool middle = row == 1 && col == 1;
            Theme::MakeRect(*mark, "Cell_" + std::to_string(row * 3 + col + 1),
                            middle ? Theme::Colors().accent : Theme::Colors().accentSoft, {kCell, kCell},
                            {(col - 1) * (kCell + kGap), (1 - row) * (kCell + kGap)}, 16);
        }
}

} // namespace

void BuildLaunchScene(GameObject& root) {
    // The look is settled before the first screen is drawn.
    Theme::ApplyStoredChoice();
    GameObject* canvas = root.CreateChild("LaunchCanvas");
    canvas->AddComponent<engine::ui::Canvas>();
    auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    scaler->letterbox = true;
    Theme::MakeScreenBackground(*canvas);
    BuildMark(*canvas, {0, 190});
    Theme::MakeLabel(*canvas, "Title", "Sudoku", Theme::kFontTitle, Theme::Colors().textPrimary, {900, 140},
                     {0, -20}, engine::ui::TextAnchor::MiddleCenter, true);
    root.CreateChild("LoadingScene")->AddComponent<LoadingScene>();
}

} // namespace scenes
