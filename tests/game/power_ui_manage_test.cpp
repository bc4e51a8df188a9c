// The power-up bar on the real game screen template: hints are spent only when one is placed, an
// empty stock opens "HintPurchase", hint and erase show their tooltips on locked and empty cells,
// the pencil label follows pencil mode, and a paid-out video refills the stock.
#include <functional>

#include "engine/storage/player_prefs.h"
#include "game/cell_details.h"
#include "game/game_screen_template.h"
#include "game/game_screen_test_support.h"
#include "game/key_pad_ui_manage.h"
#include "game/power_ui_manage.h"
#include "game/sudoku_game_play.h"
#include "profile/pref_keys.h"

using namespace popup_test;
using game_screen_test::GameScreenTest;

namespace {

class PowerUIManageTest : public GameScreenTest {
  protected:
    // A tap on a power-up button, then long enough for its action and the input gate to reopen.
    void Tap(const std::string& button) {
        ASSERT_TRUE(Click(window, button)) << button;
        Wait(0.6);
    }
    static int Stock() { return engine::PlayerPrefs::GetInt(PrefKeys::HintAvailableKey, -99); }
    std::string BadgeCount() { return TextOf(bar->hintCountObj, "Text"); }
};

TEST_F(PowerUIManageTest, AHintIsSpentOnlyWhenOneIsPlaced) {
    OpenGame();
    EXPECT_TRUE(bar->hintCountObj->activeSelf());
    EXPECT_FALSE(bar->videoAdObj->activeSelf());
    EXPECT_EQ(BadgeCount(), "3");

    // A locked cell: no hint placed, the stock stays, the tooltip shows; a second tap hides it.
    Select(FindCell(true));
    Tap("BtnHintClick");
    EXPECT_EQ(Stock(), -99); // never written
    EXPECT_TRUE(bar->preFilledCellSelectedHintObj->activeSelf());
    Tap("BtnHintClick");
    EXPECT_FALSE(bar->preFilledCellSelectedHintObj->activeSelf());

    // An empty cell: the hint is placed and one is spent.
    CellDetails* empty = FindCell(false);
    ASSERT_TRUE(empty);
    Select(empty);
    Tap("BtnHintClick");
    EXPECT_EQ(empty->cellValue, empty->cellValueOriginal);
    EXPECT_EQ(Stock(), 2);
    EXPECT_EQ(BadgeCount(), "2");
}

TEST_F(PowerUIManageTest, TheLastHintSwitchesToTheVideoBadgeAndAnEmptyStockOpensTheOffer) {
    OpenGame([] { engine::PlayerPrefs::SetInt(PrefKeys::HintAvailableKey, 1); });
    EXPECT_EQ(BadgeCount(), "1");
    CellDetails* first = FindCell(false);
    Select(first);
    Tap("BtnHintClick");
    EXPECT_EQ(Stock(), 0);
    EXPECT_FALSE(bar->hintCountObj->activeSelf());
    EXPECT_TRUE(bar->videoAdObj->activeSelf());

    // Stock 0: the offer opens and the game is not asked for a hint.
    CellDetails* second = FindCell(false);
    Select(second);
    Tap("BtnHintClick");
    EXPECT_EQ(FrontName(), "HintPurchase");
    EXPECT_EQ(second->cellValue, 0);
    EXPECT_EQ(Stock(), 0);
}

// A tapped hint acts 0.3 s later; the H key typed in that very frame asks too, before the stack
// shows the first offer: one offer opens.
TEST_F(PowerUIManageTest, ATappedHintAndTheHKeyInOneFrameOpenOneOffer) {
    OpenGame([] { engine::PlayerPrefs::SetInt(PrefKeys::HintAvailableKey, 0); });
    Select(FindCell(false));
    ASSERT_TRUE(Click(window, "BtnHintClick"));
    Frames(17);
    Type({"H"}); // the frame the tap's action is due
    Wait(0.5);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"SudokuGamePlay", "HintPurchase"}));
}

// Once no video can ever come, the empty stock promises none: a struck-through mark, and a tap
// says so instead of opening the offer.
TEST_F(PowerUIManageTest, OnceNoVideoCanComeTheEmptyStockSaysSoAndOpensNoOffer) {
    bool blocked = false;
    OpenGame([&] {
        engine::PlayerPrefs::SetInt(PrefKeys::HintAvailableKey, 0);
        services.videosBlockedForGood = [&blocked] { return blocked; };
    });
    EXPECT_TRUE(bar->videoAdObj->activeSelf());
    EXPECT_FALSE(bar->noVideoObj->activeSelf());
    blocked = true;
    services.videosBlocked.Raise();
    EXPECT_FALSE(bar->videoAdObj->activeSelf());
    EXPECT_TRUE(bar->noVideoObj->activeSelf());
    EXPECT_FALSE(bar->hintCountObj->activeSelf());

    Select(FindCell(false));
    Tap("BtnHintClick");
    EXPECT_EQ(FrontName(), "SudokuGamePlay") << "no offer of a video that cannot come";
    EXPECT_TRUE(bar->noVideoHintObj->activeSelf());
    EXPECT_EQ(TextOf(bar->noVideoHintObj, "Text"), "No video is available");
    Tap("BtnHintClick");
    EXPECT_FALSE(bar->noVideoHintObj->activeSelf());
    EXPECT_EQ(Stock(), 0);
}

TEST_F(PowerUIManageTest, EraseShowsItsTooltipsOnLockedAndEmptyCellsAndErasesADigit) {
    OpenGame();
    Select(FindCell(true));
    Tap("BtnEraseClick");
    EXPECT_TRUE(bar->preFilledCellSelectedEraseObj->activeSelf());
    EXPECT_FALSE(bar->emptyCellSelectedEraseObj->activeSelf());
    // It hides itself 3 s after it opened.
    Wait(3.0);
    EXPECT_FALSE(bar->preFilledCellSelectedEraseObj->activeSelf());

    CellDetails* empty = FindCell(false);
    Select(empty);
    Tap("BtnEraseClick");
    EXPECT_TRUE(bar->emptyCellSelectedEraseObj->activeSelf());
    Tap("BtnEraseClick");
    EXPECT_FALSE(bar->emptyCellSelectedEraseObj->activeSelf());

    // A digit the player placed is erased.
    game->KeyPressedUI(empty->cellValueOriginal);
    ASSERT_NE(empty->cellValue, 0);
    Tap("BtnEraseClick");
    EXPECT_EQ(empty->cellValue, 0);
    EXPECT_FALSE(bar->emptyCellSelectedEraseObj->activeSelf());
}

TEST_F(PowerUIManageTest, ThePencilLabelReadsOnAndOff) {
    OpenGame();
    engine::GameObject* label = window->FindDeep("PencilOff");
    EXPECT_EQ(TextOf(window, "PencilOff"), "OFF");
    EXPECT_EQ(label->parent()->name(), "BtnPencilClick");
    Tap("BtnPencilClick");
    EXPECT_TRUE(game->IsPencilMode());
    EXPECT_EQ(TextOf(window, "PencilOff"), "ON");
    Tap("BtnPencilClick");
    EXPECT_FALSE(game->IsPencilMode());
    EXPECT_EQ(TextOf(window, "PencilOff"), "OFF");
}

TEST_F(PowerUIManageTest, APaidOutHintVideoRefillsTheStockAndARescueVideoChangesNothing) {
    OpenGame([] { engine::PlayerPrefs::SetInt(PrefKeys::HintAvailableKey, 0); });
    EXPECT_TRUE(bar->videoAdObj->activeSelf());
    services.adVideoCompleted.Raise(AdPlacement::Rescue);
    EXPECT_EQ(Stock(), 0);
    services.adVideoCompleted.Raise(AdPlacement::HintPower);
    EXPECT_EQ(Stock(), 3);
    EXPECT_TRUE(bar->isCollected);
    // The count-up shows 1, then 2, then the real stock at 2 s.
    Wait(0.65);
    EXPECT_EQ(BadgeCount(), "1");
    Wait(0.6);
    EXPECT_EQ(BadgeCount(), "2");
    Wait(0.8);
    EXPECT_EQ(BadgeCount(), "3");
    // After a payout, loading notices no longer refresh the badges.
    engine::PlayerPrefs::SetInt(PrefKeys::HintAvailableKey, 0);
    services.videoLoaded.Raise();
    EXPECT_TRUE(bar->hintCountObj->activeSelf());
}

TEST_F(PowerUIManageTest, ANegativeAllowanceCountsAsNoHints) {
    OpenGame([] { PrefKeys::HintRewardOnVideo.Set(-2); });
    EXPECT_EQ(bar->TotalHintCount, 0);
    EXPECT_TRUE(bar->videoAdObj->activeSelf());
    Tap("BtnHintClick");
    EXPECT_EQ(FrontName(), "HintPurchase");
}

TEST_F(PowerUIManageTest, TheKeyboardPressesTheKeysAndMovesTheSelection) {
    OpenGame();
    CellDetails* empty = FindCell(false);
    Select(empty);
    Type({"5"});
    EXPECT_EQ(empty->cellValue, 5);
    Type({"Right"});
    CellDetails* now = game->LastSelectedCell();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->cellRow, empty->cellRow);
    EXPECT_EQ(now->cellColumn, std::min(8, empty->cellColumn + 1));
}

// Every shortcut acts in the frame it is typed, shows its button's press, and a digit typed in the
// very next frame is entered (a pencil mark after P or N), never dropped by the input gate.
TEST_F(PowerUIManageTest, KeyboardShortcutsActAtOnceAndTheNextDigitCounts) {
    struct Case {
        const char* key;
        const char* button;  // whose press is shown
        bool enterFirst;     // a 5 in the cell before the shortcut
        int valueAfterKey;   // -1: the solution digit
        bool pencilAfterKey; // pencil mode right after the shortcut
    };
    const Case cases[] = {
        {"U", "BtnUndoClick", true, 0, false},       {"Ctrl+Z", "BtnUndoClick", true, 0, false},
        {"E", "BtnEraseClick", true, 0, false},      {"Backspace", "BtnEraseClick", true, 0, false},
        {"Delete", "BtnEraseClick", true, 0, false}, {"0", "BtnEraseClick", true, 0, false},
        {"P", "BtnPencilClick", false, 0, true},     {"N", "BtnPencilClick", false, 0, true},
        {"H", "BtnHintClick", false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        OpenGame();
        CellDetails* cell = FindCell(false);
        ASSERT_TRUE(cell);
        // A digit the cell cannot hold by the solution, and one more for the digit after the key.
        const int wrong = cell->cellValueOriginal % 9 + 1;
        Select(cell);
        if (c.enterFirst) {
            Type({std::to_string(wrong).c_str()});
            ASSERT_EQ(cell->cellValue, wrong);
        }
        engine::GameObject* button = window->FindDeep(c.button);
        ASSERT_TRUE(button);
        const float rest = button->rect().localScale.x;

        Type({c.key});
        EXPECT_EQ(cell->cellValue, c.valueAfterKey < 0 ? cell->cellValueOriginal : c.valueAfterKey);
        EXPECT_EQ(game->IsPencilMode(), c.pencilAfterKey);
        Frames(2);
        EXPECT_LT(button->rect().localScale.x, rest) << "no press shown";

        const int next = c.valueAfterKey < 0 ? 0 : wrong;
        int raised = 0;
        auto counted = game->Events().KeyPressed.Subscribe([&](int) { ++raised; });
        if (c.valueAfterKey < 0) {
            // The hinted cell is done: the digit goes to another empty cell.
            CellDetails* other = FindCell(false);
            ASSERT_TRUE(other);
            Select(other);
            cell = other;
        }
        const int digit = next ? next : cell->cellValueOriginal;
        Type({std::to_string(digit).c_str()});
        EXPECT_EQ(raised, 1) << "the digit after the shortcut was dropped";
        if (c.pencilAfterKey) {
            EXPECT_EQ(cell->cellValue, 0);
            EXPECT_TRUE(cell->IsMarkOn(digit));
        } else {
            EXPECT_EQ(cell->cellValue, digit);
        }
        TearDown();
        SetUp();
    }
}

// "P then 7" typed so fast that both land in one frame still toggles first and marks second.
TEST_F(PowerUIManageTest, KeysOfOneFrameActInTheOrderTyped) {
    OpenGame();
    CellDetails* cell = FindCell(false);
    Select(cell);
    Type({"P", "7"});
    EXPECT_TRUE(game->IsPencilMode());
    EXPECT_EQ(cell->cellValue, 0);
    EXPECT_TRUE(cell->IsMarkOn(7));
    Type({"N", "7"});
    EXPECT_FALSE(game->IsPencilMode());
    EXPECT_EQ(cell->cellValue, 7);
}

} // namespace
