// The game screen template drawn on phones and a tablet and in all 24 languages: the sections do
// not overlap, the board is square and inside the screen, no label overflows, and every glyph is in
// its font. With $SUDOKU_UI_SHOTS set the screenshots are written there to be looked at.
#include <optional>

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

struct Size {
    int w, h;
};

class GameScreenLook : public PopupTest {
  protected:
    DefaultRandomSource random{20240305};
    engine::FontResolver fonts;

    void SetUp() override { SudokuGamePlay::SetDefaultRandomSource(&random); }
    void TearDown() override {
        PopupTest::TearDown();
        SudokuGamePlay::SetDefaultRandomSource(nullptr);
    }

    engine::GameObject* OpenGame() {
        RegisterGameScreenTemplate(*engine);
        engine::GameObject* window = Open("SudokuGamePlay");
        Wait(1.2);
        return window;
    }

    std::optional<engine::Rect> RectOf(engine::GameObject* root, const std::string& name) {
        engine::GameObject* o = root->FindDeep(name);
        return o ? offscreen->Ui().ScreenRect(*o) : std::nullopt;
    }
};

TEST_F(GameScreenLook, SectionsStackWithoutOverlapOnPhonesAndTablets) {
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
        const std::vector<std::string> order = {"TopBar",   "InfoRow", "Board",
                                                "PowerBar", "KeyRow",  "BannerSpace"};
        float lastBottom = -1;
        for (const std::string& name : order) {
            auto r = RectOf(window, name);
            ASSERT_TRUE(r) << name;
            EXPECT_GE(r->y + 0.5f, lastBottom)
                << name << " overlaps the section above at " << s.w << "x" << s.h;
            EXPECT_GE(r->x, -0.5f) << name;
            EXPECT_LE(r->x + r->w, float(s.w) + 0.5f) << name;
            lastBottom = r->y + r->h;
        }
        EXPECT_LE(lastBottom, float(s.h) + 0.5f);
        auto board = RectOf(window, "Board");
        EXPECT_NEAR(board->w, board->h, 1.0);
        EXPECT_GT(board->w, s.w * 0.6f);
        EXPECT_EQ(LabelProblems(window, "en", fonts), "");
        TearDown();
    }
}

TEST_F(GameScreenLook, LabelsFitInEveryLanguage) {
    Start(true, 540, 960);
    auto& loc = engine::Localization::Instance();
    for (const engine::LanguageInfo& language : loc.LanguageList()) {
        loc.SetLanguage(language.name);
        engine::GameObject* window = OpenGame();
        ASSERT_TRUE(window);
        // Show every tooltip, so that their texts are measured too.
        for (const char* tip : {"preFilledCellSelectedHintObj", "preFilledCellSelectedEraseObj",
                                "emptyCellSelectedEraseObj", "noVideoHintObj"})
            window->FindDeep(tip)->SetActive(true);
        Frames(1);
        offscreen->Render();
        if (const char* dir = ShotDir())
            offscreen->Screenshot(fs::path(dir) / ("GameScreen_" + language.code + ".png"));
        EXPECT_EQ(LabelProblems(window, language.code, fonts), "") << language.name;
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
    for (CellDetails* c : game->_cellDataList)
        if (c && c->cellValue == 0) empty.push_back(c);
    ASSERT_GE(empty.size(), 2u);
    game->ManageCellSelection(&empty[0]->gameObject());
    game->KeyPressedUI(empty[0]->cellValueOriginal % 9 + 1);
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
    EXPECT_EQ(TextOf(window, "PencilOff"), "ON");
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
    for (Size s : {Size{540, 960}, Size{800, 450}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Start(true, s.w, s.h);
        engine::PlayerPrefs::SetInt(PrefKeys::HintAvailableKey, 1000);
        engine::GameObject* window = OpenGame();
        SudokuGamePlay* game = SudokuGamePlay::Current();
        ASSERT_TRUE(game);
        auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
            return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f &&
                   b.y < a.y + a.h - 0.5f;
        };
        auto hiddenCells = [&](const engine::Rect& over) {
            std::string hidden;
            for (CellDetails* c : game->_cellDataList)
                if (auto r = offscreen->Ui().ScreenRect(c->gameObject()); r && overlaps(*r, over))
                    hidden += " " + c->gameObject().name();
            return hidden;
        };
        for (int row : {0, 8}) {
            CellDetails* empty = nullptr;
            for (CellDetails* c : game->_cellDataList)
                if (c->cellValue == 0 && c->cellRow == row && !empty) empty = c;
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
        EXPECT_EQ(count->LastLayout().lines.size(), 1u) << "the count stays on one line";
        EXPECT_TRUE(count->Fits());
        TearDown();
    }
}

} // namespace
