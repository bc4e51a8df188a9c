// The teaching line and the dead-end notice on the game screen: every wording fits in every language,
// a hint's line names the digit it placed and outlines its cells for a moment, and the dead-end
// notice comes once, only on a board that cannot be finished, with the right number of undos.
#include "engine/localization/font_resolver.h"
#include "engine/ui/text.h"
#include "game/board_notice_ui.h"
#include "game/cell_details.h"
#include "game/game_screen_template.h"
#include "game/sudoku_game_play.h"
#include "popup_test_support.h"
#include "rules/completion.h"
#include "rules/random_source.h"

using namespace popup_test;

namespace {

class BoardNoticeLook : public PopupTest {
  protected:
    DefaultRandomSource random{77};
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
    static bool Shown(engine::GameObject* window) {
        engine::GameObject* n = window->FindDeep("BoardNotice");
        return n && n->activeInHierarchy();
    }
    static std::string NoticeText(engine::GameObject* window) {
        engine::GameObject* n = window->FindDeep("BoardNotice");
        auto* t = n ? n->Find("Text")->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : "<no notice>";
    }
    static int Outlines(SudokuGamePlay& game) {
        int n = 0;
        for (CellDetails* c : game._cellDataList)
            if (c && c->gameObject().Find("HintOutline")) ++n;
        return n;
    }
};

TEST_F(BoardNoticeLook, EveryWordingFitsInEveryLanguage) {
    Start(true, 540, 960);
    engine::FontResolver fonts;
    auto& loc = engine::Localization::Instance();
    rules::HintExplanation longest;
    longest.digit = 7;
    longest.otherDigits = {1, 2, 3, 4, 5, 6, 8, 9};
    longest.firstDigit = 8;
    for (const engine::LanguageInfo& language : loc.LanguageList()) {
        loc.SetLanguage(language.name);
        engine::GameObject* window = OpenGame();
        ASSERT_TRUE(window);
        engine::GameObject* notice = window->FindDeep("BoardNotice");
        ASSERT_TRUE(notice);
        auto* text = notice->Find("Text")->GetComponent<engine::ui::Text>();
        std::vector<std::string> lines = {BoardNoticeUI::DeadEndText(-1, services),
                                          BoardNoticeUI::DeadEndText(1, services),
                                          BoardNoticeUI::DeadEndText(88, services)};
        for (int r = 0; r <= static_cast<int>(rules::HintReason::NeedsGuess); ++r) {
            longest.reason = static_cast<rules::HintReason>(r);
            lines.push_back(BoardNoticeUI::LessonText(longest, services));
        }
        notice->SetActive(true);
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find('{'), std::string::npos) << language.name << ": " << line;
            text->text = line;
            Frames(1);
            offscreen->Render();
            EXPECT_TRUE(text->Fits()) << language.name << " overflows: " << line;
            auto choice = fonts.Resolve(language.code);
            if (choice) {
                EXPECT_TRUE(engine::FontResolver::MissingGlyphs(choice->regular, line).empty()) << line;
            }
        }
        engine::Destroy(window);
        stack->PopScreeen();
        Frames(2);
    }
}

TEST_F(BoardNoticeLook, AHintTeachesItsDigitAndOutlinesForAMoment) {
    Start(true, 540, 960);
    engine::GameObject* window = OpenGame();
    SudokuGamePlay* game = SudokuGamePlay::Current();
    ASSERT_TRUE(game);
    CellDetails* target = nullptr;
    for (CellDetails* c : game->_cellDataList)
        if (c && c->cellValue == 0) target = c;
    ASSERT_TRUE(target);
    game->ManageCellSelection(&target->gameObject());
    ASSERT_TRUE(game->HintManage());
    Frames(1);
    ASSERT_TRUE(Shown(window));
    const std::string line = NoticeText(window);
    const std::string guess =
        engine::Localization::Instance().Translate("This one needs a guess: here is the answer");
    // Either a reason naming the placed digit first, or the honest guess line.
    if (line != guess) {
        EXPECT_NE(line.find(std::to_string(target->cellValueOriginal)), std::string::npos) << line;
        EXPECT_GE(Outlines(*game), 2);
    } else {
        EXPECT_EQ(Outlines(*game), 1);
    }
    EXPECT_TRUE(target->gameObject().Find("HintOutline"));
    if (const char* dir = ShotDir()) offscreen->Screenshot(fs::path(dir) / "GameScreen_hintLesson.png");
    Wait(BoardNoticeUI::kOutlineSeconds + 0.1);
    EXPECT_EQ(Outlines(*game), 0);
    EXPECT_TRUE(Shown(window));
    Wait(BoardNoticeUI::kLessonSeconds - BoardNoticeUI::kOutlineSeconds);
    EXPECT_FALSE(Shown(window));
    EXPECT_EQ(target->cellValue, target->cellValueOriginal); // the hint itself is as before
}

// Random conflict-free presses until the board is a dead end: the notice never shows before, shows
// at once when it happens, not again on the next press, and its undo count is right.
TEST_F(BoardNoticeLook, TheDeadEndNoticeComesOnceWithTheUndosBack) {
    Start(true, 540, 960);
    engine::GameObject* window = OpenGame();
    SudokuGamePlay* game = SudokuGamePlay::Current();
    ASSERT_TRUE(game);
    std::vector<int> undosTold;
    engine::Subscription told = game->Events().OnDeadEndUI.Subscribe([&](int n) { undosTold.push_back(n); });
    DefaultRandomSource play(5);
    bool deadEnd = false;
    for (int move = 0; move < 81 && !deadEnd; ++move) {
        std::vector<std::pair<CellDetails*, int>> options;
        for (CellDetails* c : game->_cellDataList) {
            if (!c || c->cellValue != 0) continue;
            for (int d = 1; d <= 9; ++d) {
                SudokuGrid probe = game->ShownDigits();
                probe[static_cast<std::size_t>(c->cellRow)][static_cast<std::size_t>(c->cellColumn)] = d;
                if (rules::WithoutClashes(probe) == probe) options.push_back({c, d});
            }
        }
        if (options.empty()) break;
        const auto [cell, digit] =
            options[static_cast<std::size_t>(play.Range(0, static_cast<int>(options.size())))];
        game->ManageCellSelection(&cell->gameObject());
        game->KeyPressedUI(digit);
        deadEnd = rules::CheckCompletion(game->ShownDigits(), 10'000'000) == rules::Completion::Impossible;
        EXPECT_EQ(undosTold.size(), deadEnd ? 1u : 0u) << "move " << move;
    }
    ASSERT_TRUE(deadEnd) << "random play finished the board";
    Frames(1);
    EXPECT_TRUE(Shown(window));
    if (const char* dir = ShotDir()) offscreen->Screenshot(fs::path(dir) / "GameScreen_deadEnd.png");
    const int undos = undosTold.front();
    ASSERT_GT(undos, 0);
    EXPECT_EQ(NoticeText(window), BoardNoticeUI::DeadEndText(undos, services));
    // Pressing on (a pencil press counts as a record too) does not tell it again.
    game->PencilManage(game->PencilOff);
    game->KeyPressedUI(1);
    game->PencilManage(game->PencilOff);
    EXPECT_EQ(undosTold.size(), 1u);
    // The told number of undos (plus the pencil press) is the first that can be finished again.
    for (int i = 0; i < undos + 1; ++i) {
        EXPECT_EQ(rules::CheckCompletion(rules::WithoutClashes(game->ShownDigits()), 10'000'000),
                  rules::Completion::Impossible)
            << i;
        game->UndoManage();
    }
    EXPECT_EQ(rules::CheckCompletion(rules::WithoutClashes(game->ShownDigits()), 10'000'000),
              rules::Completion::Possible);
    EXPECT_FALSE(game->DeadEndNoticed());
}

} // namespace
