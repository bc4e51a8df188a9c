// The game screen template drawn on phones and a tablet and in all 24 languages: the sections do
// not overlap, the board is square and inside the screen, no label overflows, and every glyph is in
// its font. With $SUDOKU_UI_SHOTS set the screenshots are written there to be looked at.
#include <cmath>
#include <optional>
#include <vector>

#include "engine/localization/font_resolver.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/image.h"
#include "game/cell_details.h"
#include "game/game_screen_template.h"
#include "game/power_ui_manage.h"
#include "game/sudoku_game_play.h"
#include "popup_test_support.h"
#include "profile/pref_keys.h"
#include "rules/random_source.h"
#include "screens/label_check.h"

using namespace popup_test;

namespace {

// A window size in pixels, passed to Start as the width and height of the screen.
struct Size {
    int w, h;
};

// Opens the real game screen on the popup fixture's stack. The random source is installed in
// SetUp, before a test body calls Start, because a game takes it when it is created.
class GameScreenLook : public PopupTest {
  protected:
    // The fixed seed gives each test's fixture the same starting sequence, so a failing layout can
    // be reproduced.
    DefaultRandomSource random{20240305};
    engine::FontResolver fonts;

    void SetUp() override { SudokuGamePlay::SetDefaultRandomSource(&random); }
    // The base fixture goes first: it destroys the engine, and the game in it, while the random
    // source is still installed.
    void TearDown() override {
        PopupTest::TearDown();
        SudokuGamePlay::SetDefaultRandomSource(nullptr);
    }

    // Needs Start to have run. The wait is 72 frames (1.2 x 60), so callers measure the screen
    // well after it opened.
    engine::GameObject* OpenGame() {
        RegisterGameScreenTemplate(*engine);
        engine::GameObject* window = Open("SudokuGamePlay");
        Wait(1.2);
        return window;
    }

    // Gives no value when the object is missing or has no screen rectangle. It reads the offscreen
    // target, so it works only after Start(true, ...).
    std::optional<engine::Rect> RectOf(engine::GameObject* root, const std::string& name) {
        engine::GameObject* o = root->FindDeep(name);
        return o ? offscreen->Ui().ScreenRect(*o) : std::nullopt;
    }
};

TEST_F(GameScreenLook, SectionsStackWithoutOverlapOnPhonesAndTablets) {
    // Each size gets its own engine: Start at the top of the loop, TearDown at the bottom.
    for (Size s : {Size{540, 960}, Size{540, 1200}, Size{768, 1024}, Size{480, 960}}) {
        Start(true, s.w, s.h);
        engine::GameObject* window = OpenGame();
        ASSERT_TRUE(window);
        if (const char* dir = ShotDir()) {
            fs::create_directories(dir);
            offscreen->Screenshot(fs::path(dir) /
                                  ("GameScreen_" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png"));
        } else {
            offscreen->Render();
        }
        // The order is the expected one from top to bottom, since each section is compared with
        // the one listed before it.
        const std::vector<std::string> order = {"TopBar",   "InfoRow", "Board",
                                                "PowerBar", "KeyRow",  "BannerSpace"};
        // Starts just above the screen, so that a top bar beginning at y = 0 passes the first
        // comparison.
        float lastBottom = -1;
        for (const std::string& name : order) {
            auto r = RectOf(window, name);
            ASSERT_TRUE(r) << name;
            // Half a pixel of slack absorbs rounding: after a section ending at 100, the next may
            // start at 99.5 but not at 99.
            EXPECT_GE(r->y + 0.5f, lastBottom)
                << name << " overlaps the section above at " << s.w << "x" << s.h;
            EXPECT_GE(r->x, -0.5f) << name;
            EXPECT_LE(r->x + r->w, float(s.w) + 0.5f) << name;
            lastBottom = r->y + r->h;
        }
        EXPECT_LE(lastBottom, float(s.h) + 0.5f);
        // Can be dereferenced without another check, because the loop above has already asserted
        // that Board has a rectangle.
        auto board = RectOf(window, "Board");
        EXPECT_NEAR(board->w, board->h, 1.0);
        // Keeps the board from shrinking to make room for the rest: in a window 540 wide it must
        // be wider than 324 pixels.
        EXPECT_GT(board->w, s.w * 0.6f);
        EXPECT_EQ(LabelProblems(window, "en", fonts), "");
        // Takes this size's engine down before the next Start. The test framework calls TearDown
        // once more after the body, which works because the engine is checked for null and the
        // resets accept empty pointers.
        TearDown();
    }
}

TEST_F(GameScreenLook, LabelsFitInEveryLanguage) {
    Start(true, 540, 960);
    auto& loc = engine::Localization::Instance();
    for (const engine::LanguageInfo& language : loc.LanguageList()) {
        // Set before the screen opens, so its labels are built in this language.
        loc.SetLanguage(language.name);
        engine::GameObject* window = OpenGame();
        ASSERT_TRUE(window);
        // Show every tooltip, so that their texts are measured too.
        for (const char* tip : {"preFilledCellSelectedHintObj", "preFilledCellSelectedEraseObj",
                                "emptyCellSelectedEraseObj", "noVideoHintObj"})
            window->FindDeep(tip)->SetActive(true);
        // A frame for the tooltips just switched on to be laid out before they are drawn and
        // measured.
        Frames(1);
        offscreen->Render();
        if (const char* dir = ShotDir())
            offscreen->Screenshot(fs::path(dir) / ("GameScreen_" + language.code + ".png"));
        EXPECT_EQ(LabelProblems(window, language.code, fonts), "") << language.name;
        // The window is destroyed directly instead of through the back button, so its stack entry
        // has to be popped as well, or the next language would open over a leftover entry.
        engine::Destroy(window);
        stack->PopScreeen();
        Frames(2);
    }
}

TEST_F(GameScreenLook, AGameInPlayShowsItsStateOnTheBadgesAndLabels) {
    Start(true, ShotDir() ? 1080 : 540, ShotDir() ? 1920 : 960);
    engine::GameObject* window = OpenGame();
    SudokuGamePlay* game = SudokuGamePlay::Current();
    ASSERT_TRUE(game);
    // A wrong digit in one empty cell, pencil marks in another, pencil mode left on.
    std::vector<CellDetails*> empty;
    // A cellValue of 0 marks a cell the player still has to fill.
    for (CellDetails* c : game->_cellDataList)
        if (c && c->cellValue == 0) empty.push_back(c);
    ASSERT_GE(empty.size(), 2u);
    game->ManageCellSelection(&empty[0]->gameObject());
    // Gives a digit from 1 to 9 that differs from the solution: 4 becomes 5, and 9 wraps round to
    // 1.
    game->KeyPressedUI(empty[0]->cellValueOriginal % 9 + 1);
    // Comes after the wrong digit, because from here on the keys write pencil marks instead of
    // values.
    game->PencilManage(game->PencilOff);
    game->ManageCellSelection(&empty[1]->gameObject());
    game->KeyPressedUI(1);
    game->KeyPressedUI(4);
    game->KeyPressedUI(7);
    window->FindDeep("emptyCellSelectedEraseObj")->SetActive(true);
    Frames(2);
    if (const char* dir = ShotDir())
        offscreen->Screenshot(fs::path(dir) / "GameScreen_inPlay.png");
    else
        offscreen->Render();
    // The object is named PencilOff, but its text tells the current mode, so it reads ON here.
    EXPECT_EQ(TextOf(window, "PencilOff"), "ON");
    // One mistake for the wrong digit; the three pencil marks after it must not count.
    EXPECT_EQ(TextOf(window, "mistakeText"), "1/3");
    EXPECT_EQ(window->FindDeep("mistakeText")->GetComponent<engine::ui::Text>()->color,
              Theme::kLight.warning);
    EXPECT_EQ(window->FindDeep("PencilBadge")->GetComponent<engine::ui::Image>()->color,
              Theme::kLight.accent);
    EXPECT_EQ(LabelProblems(window, "en", fonts), "");
}

// What comes and goes over the game screen hides no cell and points where it speaks of: the hint
// notice (for a hint in the top row and in the bottom row), the no-video tooltip under the Hint
// button and clear of the notice, and a four-digit hint count on one line.
TEST_F(GameScreenLook, NoticesTooltipsAndBadgesHideNothingAndPointRight) {
    for (Size s : {Size{540, 960}, Size{800, 450}, Size{1366, 768}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Start(true, s.w, s.h);
        // Must come after Start, which installs fresh preferences, and before the screen opens and
        // reads them.
        engine::PlayerPrefs::SetInt(PrefKeys::HintAvailableKey, 1000);
        engine::GameObject* window = OpenGame();
        SudokuGamePlay* game = SudokuGamePlay::Current();
        ASSERT_TRUE(game);
        // True when the rectangles share more than half a pixel both ways. Touching edges do not
        // count: with one ending at x = 100 and the other starting there, 100 < 99.5 fails.
        auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
            return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f &&
                   b.y < a.y + a.h - 0.5f;
        };
        // Lists the names of the covered cells, so that a failure says which ones; an empty string
        // means none.
        auto hiddenCells = [&](const engine::Rect& over) {
            std::string hidden;
            for (CellDetails* c : game->_cellDataList)
                if (auto r = offscreen->Ui().ScreenRect(c->gameObject()); r && overlaps(*r, over))
                    hidden += " " + c->gameObject().name();
            return hidden;
        };
        // The first and last rows are the extremes, where a notice placed near the hinted cell is
        // likeliest to cover cells or leave the screen.
        for (int row : {0, 8}) {
            CellDetails* empty = nullptr;
            for (CellDetails* c : game->_cellDataList)
                if (c->cellValue == 0 && c->cellRow == row && !empty) empty = c;
            // A row dealt without an empty cell has nowhere to put a hint, so it is passed over.
            if (!empty) continue;
            game->ManageCellSelection(&empty->gameObject());
            ASSERT_TRUE(game->HintManage());
            Frames(2);
            offscreen->Render();
            auto notice = RectOf(window, "BoardNotice");
            ASSERT_TRUE(notice && window->FindDeep("BoardNotice")->activeInHierarchy());
            EXPECT_EQ(hiddenCells(*notice), "") << "a hint in row " << row + 1;
            EXPECT_GE(notice->y, -0.5f) << "on the screen";
        }

        window->FindDeep("noVideoHintObj")->SetActive(true);
        Frames(1);
        offscreen->Render();
        // The arrow is measured apart from its tooltip, as the tooltip's own centre need not lie
        // over the button.
        auto arrow = offscreen->Ui().ScreenRect(*window->FindDeep("noVideoHintObj")->Find("Arrow"));
        auto hint = RectOf(window, "BtnHintClick");
        auto tip = RectOf(window, "noVideoHintObj");
        auto notice = RectOf(window, "BoardNotice");
        ASSERT_TRUE(arrow && hint && tip && notice);
        EXPECT_NEAR(arrow->x + arrow->w / 2, hint->x + hint->w / 2, 2.0) << "the arrow points at Hint";
        EXPECT_FALSE(overlaps(*tip, *notice)) << "the tooltip stays clear of the notice";

        PowerUIManage* power = window->GetComponentInChildren<PowerUIManage>(true);
        ASSERT_TRUE(power);
        power->SetHintUI();
        Frames(1);
        offscreen->Render();
        auto* count = window->FindDeep("HintCount")->Find("Text")->GetComponent<engine::ui::Text>();
        EXPECT_EQ(count->text, "1000");
        // Checked besides Fits, since a count broken over two lines could still fit its box.
        EXPECT_EQ(count->LastLayout().lines.size(), 1u) << "the count stays on one line";
        EXPECT_TRUE(count->Fits());
        TearDown();
    }
}

// A window turned from wide to tall and back: the sections and the keys go from the column beside
// the board, the keys in a grid, to the portrait stack under it and back, placed as on a window
// opened at that size.
TEST_F(GameScreenLook, TheSectionsFollowTheWindowBetweenTheArrangements) {
    std::vector<std::string> names = {"TopBar", "InfoRow", "PowerBar", "KeyPad", "BtnHintClick"};
    for (int d = 1; d <= 9; ++d)
        names.push_back("Key_" + std::to_string(d));
    // Reads the UI system directly, because these tests start without an offscreen target. An
    // object without a rectangle yields an empty one, which keeps the indices in step with names.
    auto rects = [&](engine::GameObject* window) {
        std::vector<engine::Rect> out;
        for (const std::string& name : names)
            out.push_back(ui->ScreenRect(*window->FindDeep(name)).value_or(engine::Rect{}));
        return out;
    };
    // The first object placed otherwise than in `want`, with both rectangles.
    auto moved = [&](const std::vector<engine::Rect>& got, const std::vector<engine::Rect>& want) {
        // Cuts the numbers to whole pixels for the message, so 10.2 and 10.9 both print as 10
        // though the comparison below tells them apart.
        auto text = [](const engine::Rect& r) {
            return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " +
                   std::to_string(int(r.w)) + "x" + std::to_string(int(r.h));
        };
        for (size_t i = 0; i < got.size(); ++i)
            if (std::abs(got[i].x - want[i].x) > 0.5f || std::abs(got[i].y - want[i].y) > 0.5f ||
                std::abs(got[i].w - want[i].w) > 0.5f || std::abs(got[i].h - want[i].h) > 0.5f)
                return names[i] + " at " + text(got[i]) + ", opened at " + text(want[i]);
        return std::string();
    };
    const Size sizes[2] = {{540, 960}, {1366, 768}};
    std::vector<engine::Rect> opened[2];
    // The reference rectangles come from a separate engine for each size, so nothing in them
    // depends on an earlier arrangement.
    for (int i = 0; i < 2; ++i) {
        Start(false, sizes[i].w, sizes[i].h);
        opened[i] = rects(OpenGame());
        TearDown();
    }
    // The nine keys end the list: with 14 names key1 is 5 and key4 is 8.
    const size_t key1 = names.size() - 9, key4 = key1 + 3;
    EXPECT_NEAR(opened[0][key4].y, opened[0][key1].y, 0.5f) << "one row in the tall window";
    // Key_4 must start below the bottom of Key_1, which shows that the keys have wrapped into
    // rows.
    EXPECT_GT(opened[1][key4].y, opened[1][key1].y + opened[1][key1].h) << "a grid in the wide one";

    Start(false, 540, 960);
    engine::GameObject* window = OpenGame();
    // Starting tall, the turns go wide, tall, wide, tall. The second round catches anything the
    // first one left behind.
    for (int turn = 0; turn < 4; ++turn) {
        const Size to = sizes[(turn + 1) % 2];
        SCOPED_TRACE("turned to " + std::to_string(to.w) + "x" + std::to_string(to.h));
        // Resizes the screen under the running game; the window is not reopened, so the layout
        // itself has to follow.
        platform->SetScreen(to.w, to.h, 160.f);
        Wait(1);
        EXPECT_EQ(moved(rects(window), opened[(turn + 1) % 2]), "");
    }
}

} // namespace
