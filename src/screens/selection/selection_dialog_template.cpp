// The game selection dialog: a card that slides up from the bottom with the four regular game
// types, each with its New and (for a saved game) Continue button.
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "screens/dialog_templates.h"
#include "screens/selection/selection_dialog.h"
#include "widgets/theme.h"

namespace DialogTemplates {

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace Theme;

// Each entry drives one pass of the loop in BuildSelectionDialog, and its position there also
// decides which dialog fields receive the row's buttons.
struct TypeRow {
    const char* mode;  // the handlers' argument
    const char* field; // "easy" -> btn_easyNew, btn_easyContinue, btn_easyPlay
    const char* textKey;
    int level; // 1..4 pips
};
constexpr TypeRow kRows[] = {
    {"Easy", "easy", "EASY", 1},
    {"Medium", "medium", "MEDIUM", 2},
    {"Hard", "hard", "HARD", 3},
    {"Expert", "expert", "EXPERT", 4},
};

constexpr float kSheetWidth = 1020;
constexpr float kSheetHeight = 996;
constexpr float kRowWidth = 940;
constexpr float kRowHeight = 180;
// A row is 180 high, so a step of 198 leaves 18 between neighbouring cards.
constexpr float kRowStep = 198;
constexpr Vec2 kSmallButton{292, 116};

} // namespace

// Builds the tree from the window down. The SelectionDialog component is added before the card and
// its buttons because their click handlers and its reference fields need it to exist. The caller
// receives the window as a shared_ptr; the raw pointers used here serve only while the tree is
// being put together.
std::shared_ptr<GameObject> BuildSelectionDialog() {
    auto window = MakeWindow("SelectionDialog");
    GameObject* backdrop = MakeBackdrop(*window);
    auto* dialog = window->AddComponent<SelectionDialog>();

    // The backdrop closes the dialog (OnBackgroundClick). It keeps its name "BlackBg", which the
    // window transitions look for.
    auto* backdropButton = backdrop->AddComponent<engine::ui::Button>();
    backdropButton->pressedColor = {255, 255, 255, 255};
    OnClick(*backdrop, dialog, &SelectionDialog::OnBackgroundClick);

    // The sliding card, anchored to the bottom edge; it starts below the screen and slides to 260.
    GameObject* sheet = window->CreateChild("MainContent");
    Anchor(*sheet, {0.5f, 0}, {0, SelectionDialog::kHiddenY});
    sheet->rect().sizeDelta = {kSheetWidth, kSheetHeight};
    auto* sheetImage = sheet->AddComponent<engine::ui::Image>();
    sheetImage->color = Colors().panel;
    sheetImage->SetCornerRadius(kPanelRadius + 4);
    sheetImage->shadow = true;
    sheetImage->shadowOffset = {0, -14};
    sheetImage->shadowSoftness = 44;
    sheetImage->shadowColor = Colors().panelShadow;
    dialog->mainContent = sheet->SelfRef();

    // Offsets inside the card count from its centre, so top = 498 is the upper edge and the title
    // and close button sit 96 below it, at 402.
    const float top = kSheetHeight / 2;
    // The title box is 720 wide around x = -90, so it spans -450 to 270 and stays clear of the
    // close button, which is centred at 414 and begins at 358.
    MakeLabel(*sheet, "Title", "Select Difficulty", kFontHeading, Colors().textPrimary, {720, 100},
              {-90, top - 96}, engine::ui::TextAnchor::MiddleLeft, true);
    GameObject* close = MakeIconButton(*sheet, "BtnCloseClick", "close", ButtonStyle::Plain, {112, 112},
                                       {kSheetWidth / 2 - 96, top - 96});
    OnClick(*close, dialog, &SelectionDialog::BtnCloseClick);

    for (int i = 0; i < 4; ++i) {
        const TypeRow& row = kRows[i];
        // The row centres fall at 236, 38, -160 and -358. The last card therefore ends at -448, 50
        // above the sheet's lower edge at -498.
        const float y = top - 262 - i * kRowStep;
        GameObject* card = MakeRect(*sheet, std::string("Row_") + row.mode, Colors().card,
                                    {kRowWidth, kRowHeight}, {0, y}, 34)
                               ->owner();
        MakeLabel(*card, "Name", row.textKey, 46, Colors().textPrimary, {280, 70}, {-300, 24},
                  engine::ui::TextAnchor::MiddleLeft, true);
        // The first level pips take the accent colour and the rest the thin line colour: Hard,
        // with level 3, lights three of the four, placed at x = -430, -396, -362 and -328.
        for (int p = 0; p < 4; ++p) {
            engine::ui::Image* pip = MakeRect(*card, "Pip" + std::to_string(p + 1),
                                              p < row.level ? Colors().accent : Colors().lineThin, {22, 22},
                                              {-430 + p * 34.f, -34});
            pip->sprite = "circle";
        }

        // The handlers run long after this loop has ended, so they capture their own copy of the
        // mode text and a Ref instead of a bare pointer. Get() is tested at each click, and a
        // click without a live dialog does nothing.
        const std::string mode = row.mode;
        engine::Ref<SelectionDialog> ref = dialog->SelfRef<SelectionDialog>();
        // The right edge of the button lies 24 inside the card: 470 - 24 - 146 = 300. Continue
        // goes one button width and a gap of 16 further left, at 300 - 292 - 16 = -8.
        const float rightX = kRowWidth / 2 - 24 - kSmallButton.x / 2;
        GameObject* newButton = MakeButton(*card, std::string("btn_") + row.field + "New", "New Game",
                                           ButtonStyle::Primary, kSmallButton, {rightX, 0});
        OnClick(*newButton, [ref, mode] {
            if (SelectionDialog* d = ref.Get()) d->BtnNewGameClick(mode);
        });
        GameObject* continueButton =
            MakeButton(*card, std::string("btn_") + row.field + "Continue", "Continue", ButtonStyle::Outline,
                       kSmallButton, {rightX - kSmallButton.x - 16, 0});
        OnClick(*continueButton, [ref, mode] {
            if (SelectionDialog* d = ref.Get()) d->BtnContinueGameClick(mode);
        });
        // The third button of each row, hidden at the start and never shown.
        GameObject* playButton = MakeButton(*card, std::string("btn_") + row.field + "Play", "Play",
                                            ButtonStyle::Primary, kSmallButton, {rightX, 0});
        playButton->SetActive(false);
        // Continue starts inactive too, so a row offers just New Game until other code activates
        // the button through the reference stored below.
        continueButton->SetActive(false);

        auto set = [&](engine::Ref<GameObject>& field, GameObject* o) { field = o->SelfRef(); };
        // The row index picks the fields, so this switch must follow the order of kRows. Swapping
        // two entries there without changing the cases would put Hard's buttons into the medium
        // fields, for example, while their handlers still passed "Hard". The default case serves
        // index 3, Expert.
        switch (i) {
        case 0:
            set(dialog->btn_easyNew, newButton), set(dialog->btn_easyContinue, continueButton),
                set(dialog->btn_easyPlay, playButton);
            break;
        case 1:
            set(dialog->btn_mediumNew, newButton), set(dialog->btn_mediumContinue, continueButton),
                set(dialog->btn_mediumPlay, playButton);
            break;
        case 2:
            set(dialog->btn_hardNew, newButton), set(dialog->btn_hardContinue, continueButton),
                set(dialog->btn_hardPlay, playButton);
            break;
        default:
            set(dialog->btn_expertNew, newButton), set(dialog->btn_expertContinue, continueButton),
                set(dialog->btn_expertPlay, playButton);
            break;
        }
    }
    return window;
}

} // namespace DialogTemplates
