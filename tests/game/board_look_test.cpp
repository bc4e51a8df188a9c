// The board's look on the real game screen: nothing half-built is drawn on entering a game, the
// board is hidden behind the pause dialog, and a used-up digit's key keeps its digit, dimmed.
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/game_board_template.h"
#include "game/game_screen_test_support.h"
#include "game/key_pad_ui_manage.h"
#include "screens/dialog_templates.h"
#include "widgets/theme.h"

#include <algorithm>
#include <cmath>
#include <vector>

using game_screen_test::GameScreenTest;

namespace {

double Luminance(engine::Color c) {
    auto channel = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double Contrast(engine::Color a, engine::Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Pencil marks read on every background a cell can have (the usual 4.5:1 for small text), in both
// palettes; in the dark one so do the given, right and wrong digits (the light palette keeps the
// game's fixed cell colours, whose shortfalls the screen contrast test lists).
TEST(BoardLook, DigitsAndPencilMarksReadOnEveryCellBackground) {
    for (const Theme::Palette* p : {&Theme::kLight, &Theme::kDark}) {
        const bool dark = p == &Theme::kDark;
        const engine::Color backgrounds[] = {p->board,        p->unitShading,   p->selectedCell,
                                             p->conflictCell, p->sameDigitCell, p->wrongCellOtherDigit,
                                             p->flash};
        std::vector<engine::Color> inks = {p->pencilMark};
        if (dark) inks.insert(inks.end(), {p->givenDigit, p->rightDigit, p->wrongDigit});
        for (engine::Color ink : inks)
            for (engine::Color bg : backgrounds)
                EXPECT_GE(Contrast(ink, bg), 4.5)
                    << (dark ? "dark " : "light ") << int(ink.r) << "," << int(ink.g) << "," << int(ink.b)
                    << " on " << int(bg.r) << "," << int(bg.g) << "," << int(bg.b);
    }
}

// The light palette is the game's own colours: a cell built with it paints exactly the fixed cue
// colours, the flash and the path colour it always had.
TEST(BoardLook, TheLightPaletteKeepsTheFixedCellColours) {
    const CellDetails plain;
    const CellDetails::Cues cues;
    const Theme::Palette& p = Theme::kLight;
    EXPECT_EQ(p.rightDigit, CellDetails::kRightDigit);
    EXPECT_EQ(p.wrongDigit, CellDetails::kWrongDigit);
    EXPECT_EQ(p.selectedCell, CellDetails::kSelected);
    EXPECT_EQ(p.conflictCell, CellDetails::kConflict);
    EXPECT_EQ(p.wrongCellOtherDigit, CellDetails::kWrongCellOtherDigit);
    EXPECT_EQ(p.sameDigitCell, CellDetails::kHighlight);
    EXPECT_EQ(p.flash, SudokuGamePlay::kFlashColor);
    EXPECT_EQ(cues.flash, SudokuGamePlay::kFlashColor);
    EXPECT_EQ(p.unitShading, plain.cellSelectionPathColor);
    EXPECT_EQ(p.board, plain.cellColor);
}

class BoardLookTest : public GameScreenTest {
  protected:
    float Alpha(const char* section) {
        engine::GameObject* o = window ? window->FindDeep(section) : nullptr;
        auto* group = o ? o->GetComponent<engine::ui::CanvasGroup>() : nullptr;
        return group ? group->alpha : -1.f;
    }
};

// Before the board is built its dark background and the mistakes' first "0/3" would show for a
// frame, and the keys and power-ups under an empty space: none of them is drawn until then.
TEST_F(BoardLookTest, NothingHalfBuiltIsDrawnOnEnteringAGame) {
    Start();
    RegisterGameScreenTemplate(*engine);
    window = Open("SudokuGamePlay");
    ASSERT_TRUE(window);
    bool built = false;
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        Frames(1);
        SudokuGamePlay* g = SudokuGamePlay::Current();
        // The layout of this frame ran before the board may have been built at its end.
        EXPECT_TRUE(Alpha("BoardArea") == 0.f || built) << "the board container is drawn empty";
        EXPECT_TRUE(Alpha("InfoRow") == 0.f || built) << "the mistakes are drawn before the game's count";
        EXPECT_TRUE(Alpha("PowerBar") == 0.f || built) << "the power-ups are drawn without a board";
        EXPECT_TRUE(Alpha("KeyPad") == 0.f || built) << "the keys are drawn without a board";
        built = g && g->IsGridGenerated();
    }
    EXPECT_TRUE(built);
    EXPECT_EQ(Alpha("BoardArea"), 1.f);
    EXPECT_EQ(Alpha("InfoRow"), 1.f);
    EXPECT_EQ(Alpha("PowerBar"), 1.f);
    EXPECT_EQ(Alpha("KeyPad"), 1.f);
}

TEST_F(BoardLookTest, TheBoardIsHiddenWhilePaused) {
    OpenGame([this] { RegisterDialogTemplates(*engine); });
    Frames(1);
    EXPECT_EQ(Alpha("BoardArea"), 1.f);
    ASSERT_TRUE(Open("PauseDialog"));
    Wait(1);
    ASSERT_EQ(FrontName(), "PauseDialog");
    EXPECT_EQ(Alpha("BoardArea"), 0.f) << "the digits are readable behind the dialog";
    ASSERT_TRUE(Click(stack->PeekScreen(), "BtnResumeClick"));
    Wait(1.5);
    EXPECT_EQ(FrontName(), "SudokuGamePlay");
    EXPECT_EQ(Alpha("BoardArea"), 1.f);
}

TEST_F(BoardLookTest, AUsedUpDigitsKeyShowsItsDigitDimmed) {
    OpenGame();
    KeyPadUIManage* keypad = window->GetComponentInChildren<KeyPadUIManage>();
    ASSERT_TRUE(keypad);
    engine::GameObject* key = keypad->KeyOf(4);
    ASSERT_TRUE(key);
    BoardEvents::Of(*keypad).KeyHide.Raise(true, 4);
    Frames(1);
    engine::GameObject* used = key->Find("UsedDigit");
    ASSERT_TRUE(used && used->activeInHierarchy()) << "a blank tile";
    auto* label = used->GetComponent<engine::ui::Text>();
    EXPECT_EQ(label->text, "4");
    EXPECT_LT(label->color.a, 255);
    EXPECT_FALSE(key->GetComponent<engine::ui::Button>()->interactable);
    BoardEvents::Of(*keypad).KeyHide.Raise(false, 4);
    Frames(1);
    EXPECT_FALSE(used->activeSelf());
    EXPECT_TRUE(key->Find("Text")->activeSelf());
}

} // namespace
