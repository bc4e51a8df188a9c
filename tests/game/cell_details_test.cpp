// The cell view on its own: values, locks, label colours, background colours and its subscriptions.
// Built from the game's cell template, with no game unless a test makes one.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board_events.h"
#include "game/cell_details.h"
#include "game/fake_services.h"
#include "game/game_board_template.h"
#include "game/key_pad_ui_manage.h"
#include "game/sudoku_game_play.h"

namespace {

using engine::Color;

class CellView : public ::testing::Test {
  protected:
    // Declared before the engine and so destroyed after it: the scene that the services are
    // installed in goes first.
    FakeServices services;
    engine::Engine engine;
    bool mistakeAllow = false;

    void SetUp() override {
        // The lambda reads the field on each call, so a test can switch the mode after SetUp. The
        // tables below call this mode solutionMode.
        services.isMistakeAllow = [this] { return mistakeAllow; };
        services.Install(engine.SceneRoot());
    }

    // A cell at (row, col) in box `box`, holding `value`, given `initial`, solution `original`.
    CellDetails* Make(int row, int col, int box, int value, int initial = 0, int original = 0) {
        engine::GameObject* o = engine.SceneRoot().AddChild(GameBoardTemplate::BuildCell(0));
        o->SetActive(true);
        auto* c = o->GetComponent<CellDetails>();
        c->cellRow = row, c->cellColumn = col, c->cellBox = box;
        c->cellValue = value, c->cellInitialValue = initial, c->cellValueOriginal = original;
        return c;
    }
    // The events the cells follow: they sit in no game screen, so those of their tree.
    BoardEvents& Events() { return BoardEvents::Of(engine.SceneRoot()); }
};

TEST_F(CellView, UpdateValueTable) {
    struct Case {
        bool solutionMode;
        int value;
        bool wrong;
        bool locked;
        const char* label;
        std::optional<Color> color;
    };
    // A right digit locks the cell only in solution mode, and a wrong one leaves it open in both
    // modes. Values of 0 and below empty the label and keep the colour it had, which the table
    // writes as nullopt.
    const Case cases[] = {
        {false, 5, false, false, "5", CellDetails::kRightDigit},
        {true, 5, false, true, "5", CellDetails::kRightDigit},
        {false, 5, true, false, "5", CellDetails::kWrongDigit},
        {true, 5, true, false, "5", CellDetails::kWrongDigit},
        {true, 0, false, false, "", std::nullopt},
        {true, -1, false, false, "", std::nullopt},
    };
    for (const Case& c : cases) {
        mistakeAllow = c.solutionMode;
        CellDetails* cell = Make(0, 0, 1, 0);
        // Starts each case from a right 7, which in solution mode locks the cell. The second call
        // therefore also has to undo a lock: in the fourth case the wrong 5 turns a locked cell
        // into an open one.
        cell->UpdateValue(7, false, false);
        ASSERT_EQ(cell->IsNotChangable(), c.solutionMode);
        const Color before = cell->LabelColor();
        cell->UpdateValue(c.value, c.wrong, false);
        EXPECT_EQ(cell->cellValue, c.value);
        EXPECT_EQ(cell->IsNotChangable(), c.locked) << c.value << c.wrong << c.solutionMode;
        EXPECT_EQ(cell->LabelText(), c.label);
        EXPECT_EQ(cell->LabelColor(), c.color.value_or(before));
    }
}

TEST_F(CellView, DisplayValueTable) {
    struct Case {
        bool solutionMode;
        int value, initial, original;
        bool wrongFlag;
        bool locked;
        std::optional<Color> color; // nullopt: the template's colour stays
    };
    const Color given = Theme::kLight.givenDigit;
    const Case cases[] = {
        {false, 4, 0, 9, true, false, CellDetails::kWrongDigit},
        {false, 4, 0, 9, false, false, CellDetails::kRightDigit},
        {false, 4, 4, 4, false, true, std::nullopt},
        {true, 4, 0, 4, false, false, CellDetails::kRightDigit}, // coloured, not locked
        {true, 4, 0, 9, false, false, CellDetails::kWrongDigit},
        {true, 4, 4, 4, true, true, std::nullopt},
        {true, 0, 0, 4, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        mistakeAllow = c.solutionMode;
        CellDetails* cell = Make(0, 0, 1, c.value, c.initial, c.original);
        cell->DisplayValue(c.wrongFlag);
        EXPECT_EQ(cell->IsNotChangable(), c.locked);
        EXPECT_EQ(cell->LabelText(), c.value > 0 ? std::to_string(c.value) : "");
        EXPECT_EQ(cell->LabelColor(), c.color.value_or(given));
    }
}

TEST_F(CellView, ResetGameUI) {
    CellDetails* given = Make(0, 0, 1, 3, 3, 3);
    CellDetails* open = Make(0, 1, 1, 0, 0, 5);
    given->UpdateValue(0, false, false);
    open->UpdateValue(8, true, false);
    Events().OnResetGameUI.Raise();
    EXPECT_TRUE(given->IsNotChangable());
    EXPECT_EQ(given->LabelText(), "3");
    EXPECT_FALSE(open->IsNotChangable());
    EXPECT_EQ(open->cellValue, 0);
    EXPECT_EQ(open->LabelText(), "");
}

TEST_F(CellView, SelectionColours) {
    // The selected cell (4,4) in box 5, and one cell of each relation.
    CellDetails* self = Make(4, 4, 5, 0);
    CellDetails* row = Make(4, 0, 4, 0);
    CellDetails* col = Make(0, 4, 2, 0);
    CellDetails* box = Make(3, 3, 5, 0);
    CellDetails* other = Make(0, 0, 1, 0);
    other->cellColor = {1, 2, 3, 255};
    Events().CellDeselectUI.Raise();
    EXPECT_EQ(other->BackgroundColor(), (Color{1, 2, 3, 255}));
    Events().CellSelectUI.Raise(4, 4, 5);
    EXPECT_EQ(self->BackgroundColor(), CellDetails::kSelected);
    for (CellDetails* c : {row, col, box})
        EXPECT_EQ(c->BackgroundColor(), (Color{239, 250, 255, 255}));
    EXPECT_EQ(other->BackgroundColor(), (Color{1, 2, 3, 255}));
}

TEST_F(CellView, WrongCellSelectTable) {
    // The wrong number 6 at (4,4), box 5. Each cell: position, value → background after the event.
    struct Case {
        int row, col, box, value;
        Color expected;
    };
    const Color base{9, 9, 9, 255}, path{239, 250, 255, 255};
    const Case cases[] = {
        {4, 4, 5, 6, base},                              // the wrong cell holding it: unchanged
        {4, 4, 5, 2, CellDetails::kWrongCellOtherDigit}, // the wrong cell holding another digit
        {4, 0, 4, 6, CellDetails::kConflict},            // same row, same digit
        {0, 4, 2, 6, CellDetails::kConflict},            // same column
        {3, 3, 5, 6, CellDetails::kConflict},            // same box
        {4, 0, 4, 1, path},                              // same row, other digit
        {0, 0, 1, 6, base},                              // elsewhere, same digit
    };
    for (const Case& c : cases) {
        CellDetails* cell = Make(c.row, c.col, c.box, c.value);
        // A colour used nowhere else makes an untouched cell easy to tell from one that was
        // repainted.
        cell->SetBackgroundColor(base);
        // Called directly and not raised as an event, so only the cell made in this round reacts,
        // not those left in the scene by earlier rounds.
        cell->WrongCellSelect(4, 4, 5, 6);
        EXPECT_EQ(cell->BackgroundColor(), c.expected) << c.row << "," << c.col << " holding " << c.value;
    }
}

TEST_F(CellView, HighlightPaintsOnlyMatchingCells) {
    CellDetails* empty = Make(0, 0, 1, 0);
    CellDetails* five = Make(0, 1, 1, 5);
    Events().HighlightCellUI.Raise(0);
    EXPECT_EQ(empty->BackgroundColor(), CellDetails::kHighlight) << "digit 0 paints the empty cells";
    EXPECT_EQ(five->BackgroundColor(), (Color{255, 255, 255, 255}));
}

TEST_F(CellView, ListensOnlyWhileEnabled) {
    CellDetails* cell = Make(0, 0, 1, 0);
    cell->gameObject().SetActive(false);
    Events().CellSelectUI.Raise(0, 0, 1);
    EXPECT_EQ(cell->BackgroundColor(), (Color{255, 255, 255, 255}));
    cell->gameObject().SetActive(true);
    Events().CellSelectUI.Raise(0, 0, 1);
    EXPECT_EQ(cell->BackgroundColor(), CellDetails::kSelected);
    EXPECT_EQ(cell->BackgroundColor(), cell->gameObject().GetComponent<engine::ui::Image>()->color)
        << "the background is the cell object's image";
}

TEST_F(CellView, PencilMarksAreTheTextsOfThePencilLayer) {
    CellDetails* cell = Make(0, 0, 1, 0);
    // Mark 4 is the child named 4 of the Pencil layer, and being on means that its Text is
    // enabled.
    cell->SetMark(4, true);
    EXPECT_TRUE(cell->gameObject().Find("Pencil/4")->GetComponent<engine::ui::Text>()->enabled());
    EXPECT_TRUE(cell->IsMarkOn(4));
    cell->ClearMarks();
    EXPECT_FALSE(cell->IsMarkOn(4));
    // Marks run from 1 to 9; 0 and 10 lie just outside and have to read as off.
    EXPECT_FALSE(cell->IsMarkOn(0));
    EXPECT_FALSE(cell->IsMarkOn(10));
}

// The selected digit lights its marks on every cell (colour, bold and a ring); a new selection
// puts them out, a mark switched on later is lit at once, and a mark that is off shows no ring.
TEST_F(CellView, TheHighlightedDigitLightsItsMarks) {
    CellDetails* a = Make(0, 0, 1, 0);
    CellDetails* b = Make(4, 4, 5, 0);
    a->SetMark(5, true);
    a->SetMark(3, true);
    auto ring = [](CellDetails* c, int d) {
        return c->gameObject().Find("Pencil/" + std::to_string(d) + "/Ring")->activeSelf();
    };
    auto text = [](CellDetails* c, int d) {
        return c->gameObject().Find("Pencil/" + std::to_string(d))->GetComponent<engine::ui::Text>();
    };
    const Color plain = text(a, 5)->color;
    Events().HighlightCellUI.Raise(5);
    EXPECT_TRUE(ring(a, 5));
    EXPECT_TRUE(text(a, 5)->bold);
    EXPECT_NE(text(a, 5)->color, plain);
    EXPECT_FALSE(ring(a, 3)) << "another digit's mark stays plain";
    EXPECT_EQ(text(a, 3)->color, plain);
    EXPECT_FALSE(ring(b, 5)) << "no ring where the mark is off";
    b->SetMark(5, true);
    EXPECT_TRUE(ring(b, 5)) << "a mark switched on while its digit is lit";
    a->SetMark(5, false);
    EXPECT_FALSE(ring(a, 5));
    a->SetMark(5, true);
    // A keypad key held down lights its digit over the selection's, until it is let go.
    Events().KeyHeld.Raise(3);
    EXPECT_TRUE(ring(a, 3));
    EXPECT_FALSE(ring(a, 5));
    Events().KeyHeld.Raise(0);
    EXPECT_FALSE(ring(a, 3));
    EXPECT_TRUE(ring(a, 5)) << "back to the selected digit";
    Events().CellDeselectUI.Raise();
    EXPECT_FALSE(ring(a, 5));
    EXPECT_FALSE(ring(b, 5));
    EXPECT_FALSE(text(a, 5)->bold);
    EXPECT_EQ(text(a, 5)->color, plain);
}

} // namespace
