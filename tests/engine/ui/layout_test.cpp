/*
 * Checks UI layout by building small object trees under a canvas, running a layout pass and
 * comparing the resulting rectangles with sums worked out by hand. Layout inputs are in canvas
 * units with y pointing up, while screen rectangles are in pixels from the top left with y
 * pointing down, so expected values subtract a positive y offset. Changes to a rect, a grid or the
 * window show up only after the next layout pass, which is why each change is followed by one.
 * Unless a test sets another window, one unit is one pixel and the canvas centre lies at (540,
 * 960).
 */
#include <gtest/gtest.h>

#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_layout.h"
#include "ui_test_support.h"

using namespace uitest;

namespace {

// Runs the layout first, so callers can change a rect and measure at once. The object must be
// active and under a canvas, because the optional is dereferenced unchecked.
Rect Screen(World& w, GameObject* o) {
    w.ui.LayoutNow();
    return *w.ui.ScreenRect(*o);
}

void ExpectRect(Rect r, float x, float y, float wd, float ht) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.w, wd, 0.01f);
    EXPECT_NEAR(r.h, ht, 0.01f);
}

} // namespace

TEST(UiLayout, CentreAnchorsPivotAndPositionWithYUp) {
    World w;
    GameObject* c = w.Canvas();
    // Half the size is taken off to get from the centre pivot to the corner: left is 540 + 10 -
    // 100 = 450, top is 960 - 20 - 50 = 890.
    GameObject* o = Child(c, "Box", {10, 20}, {200, 100});
    // Canvas 1080 x 1920 units at scale 1; y up, so +20 moves the box up on the screen.
    ExpectRect(Screen(w, o), 540 + 10 - 100, 960 - 20 - 50, 200, 100);
    EXPECT_EQ(o->rect().rectSize, (Vec2{200, 100}));
}

TEST(UiLayout, StretchWithMarginsAndCornerPivot) {
    World w;
    GameObject* c = w.Canvas();
    GameObject* s = c->CreateChild("Panel");
    s->rect().anchorMin = {0, 0};
    s->rect().anchorMax = {1, 1};
    // With stretched anchors sizeDelta is added to the span between them: 1080 - 40 = 1040 wide
    // and 1920 - 80 = 1840 high. The centred pivot splits the difference into margins of 20 and
    // 40.
    s->rect().sizeDelta = {-40, -80};
    ExpectRect(Screen(w, s), 20, 40, 1040, 1840);

    // Top-left anchor and pivot inside the panel: 30 units in from the left, 50 down from the top.
    GameObject* tl = s->CreateChild("TopLeft");
    tl->rect().anchorMin = tl->rect().anchorMax = {0, 1};
    tl->rect().pivot = {0, 1};
    // Offsets count from the panel's corner at (20, 40), not the screen's, giving (20 + 30, 40 +
    // 50) = (50, 90).
    tl->rect().anchoredPosition = {30, -50};
    tl->rect().sizeDelta = {100, 60};
    ExpectRect(Screen(w, tl), 50, 90, 100, 60);

    // Anchored to the bottom edge, stretched across.
    GameObject* bar = s->CreateChild("Bar");
    bar->rect().anchorMin = {0, 0};
    bar->rect().anchorMax = {1, 0};
    // A pivot on the bottom edge makes the bar grow upwards from the panel's bottom at 40 + 1840 =
    // 1880, so its top is at 1760.
    bar->rect().pivot = {0.5f, 0};
    bar->rect().sizeDelta = {0, 120};
    ExpectRect(Screen(w, bar), 20, 1880 - 120, 1040, 120);
}

TEST(UiLayout, ScaleAndRotationAboutThePivot) {
    World w;
    GameObject* c = w.Canvas();
    GameObject* o = Child(c, "Scaled", {0, 0}, {100, 50});
    o->rect().localScale = {2, 2, 1};
    ExpectRect(Screen(w, o), 540 - 100, 960 - 50, 200, 100);
    // Children inherit the scale.
    GameObject* k = Child(o, "Kid", {25, 0}, {10, 10});
    ExpectRect(Screen(w, k), 540 + 50 - 10, 960 - 10, 20, 20);

    o->rect().localScale = {1, 1, 1};
    o->rect().localRotation = 90;
    // A quarter turn about the centre swaps width and height and leaves the centre in place.
    ExpectRect(Screen(w, o), 540 - 25, 960 - 50, 50, 100);
    // Pivot at the left edge: turning 90 degrees counter-clockwise swings the box upwards.
    o->rect().pivot = {0, 0.5f};
    Rect r = Screen(w, o);
    ExpectRect(r, 540 - 25, 960 - 100, 50, 100);
}

TEST(UiLayout, CanvasScalerMatchesWidthHeightOrBlend) {
    CanvasScaler s;
    EXPECT_FLOAT_EQ(s.ScaleFor(540, 960), 0.5f);
    EXPECT_FLOAT_EQ(s.ScaleFor(1080, 1080), 1.f);
    s.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(s.ScaleFor(1080, 1080), 1080.f / 1920.f);
    s.matchWidthOrHeight = 0.5f;
    // The blend is geometric: width ratio 1 and height ratio 0.5625 give a scale of 0.75, where a
    // plain average would give 0.78125.
    EXPECT_NEAR(s.ScaleFor(1080, 1080), std::sqrt(1080.f / 1920.f), 1e-5f);
    s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    s.scaleFactor = 2;
    EXPECT_FLOAT_EQ(s.ScaleFor(100, 100), 2.f);

    // A 540 x 960 window shows the 1080 x 1920 canvas at half size.
    World w(540, 960);
    GameObject* c = w.Canvas();
    GameObject* o = Child(c, "Box", {0, 0}, {200, 200});
    w.ui.LayoutNow();
    EXPECT_EQ(c->rect().rectSize, (Vec2{1080, 1920}));
    EXPECT_FLOAT_EQ(c->GetComponent<Canvas>()->scaleFactor(), 0.5f);
    ExpectRect(*w.ui.ScreenRect(*o), 270 - 50, 480 - 50, 100, 100);
    // A wide window with width matching keeps 1080 units across.
    w.platform.SetScreen(1920, 1080, 160);
    w.ui.LayoutNow();
    // The scale is now 1920 / 1080, so the height in units is 1080 * 1080 / 1920 = 607.5.
    EXPECT_EQ(c->rect().rectSize, (Vec2{1080, 607.5f}));
}

TEST(UiLayout, GridPlacesActiveChildrenRowByRowFromUpperLeft) {
    World w;
    GameObject* c = w.Canvas();
    // A box of the normal style: cells 64, spacing 2, three columns: 196 x 196.
    GameObject* box = Child(c, "Box", {0, 0}, {196, 196});
    auto* g = box->AddComponent<GridLayoutGroup>();
    g->cellSize = {64, 64};
    g->spacing = {2, 2};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    std::vector<GameObject*> cells;
    for (int i = 0; i < 9; ++i)
        cells.push_back(box->CreateChild("Cell_" + std::to_string(i + 1)));
    EXPECT_EQ(g->PreferredSize(9), (Vec2{196, 196}));
    w.ui.LayoutNow();
    float left = 540 - 98, top = 960 - 98;
    ExpectRect(*w.ui.ScreenRect(*cells[0]), left, top, 64, 64);
    // Index 4 is the second column of the second row, one step of 64 + 2 = 66 from the corner each
    // way.
    ExpectRect(*w.ui.ScreenRect(*cells[4]), left + 66, top + 66, 64, 64);
    ExpectRect(*w.ui.ScreenRect(*cells[8]), left + 132, top + 132, 64, 64);

    // Inactive children take no cell; negative spacing overlaps the cells.
    cells[0]->SetActive(false);
    // The step shrinks to 63. With cell 0 hidden, cells 1 to 3 fill the first row and cell 4
    // starts the second.
    g->spacing = {-1, -1};
    w.ui.LayoutNow();
    ExpectRect(*w.ui.ScreenRect(*cells[1]), left, top, 64, 64);
    ExpectRect(*w.ui.ScreenRect(*cells[2]), left + 63, top, 64, 64);
    ExpectRect(*w.ui.ScreenRect(*cells[4]), left, top + 63, 64, 64);
}

TEST(UiLayout, GridOfBoxesWithPaddingMatchesTheBoardSize) {
    World w;
    GameObject* c = w.Canvas();
    GameObject* board = Child(c, "Board", {0, 0}, {600, 600});
    auto* g = board->AddComponent<GridLayoutGroup>();
    g->cellSize = {196, 196};
    g->spacing = {3, 3};
    g->padding = {3, 3, 3, 3};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 9; ++i)
        boxes.push_back(board->CreateChild("Box_" + std::to_string(i)));
    // Three boxes, two gaps and padding on both sides: 3 * 196 + 2 * 3 + 2 * 3 = 600.
    EXPECT_EQ(g->PreferredSize(9), (Vec2{600, 600}));
    w.ui.LayoutNow();
    // The middle box starts after the padding and one step: 3 + 196 + 3 = 202.
    ExpectRect(*w.ui.ScreenRect(*boxes[4]), 540 - 300 + 202, 960 - 300 + 202, 196, 196);
    // Scaling the board (BoardViewBuilder::FitToSpace) scales every box about the board's centre.
    board->rect().localScale = {1.5f, 1.5f, 1};
    w.ui.LayoutNow();
    // The board is now 900 wide, so its left edge is at 540 - 450 = 90. The padding grows to 4.5
    // and the box to 294.
    ExpectRect(*w.ui.ScreenRect(*boxes[0]), 540 - 450 + 4.5f, 960 - 450 + 4.5f, 294, 294);
}

TEST(UiLayout, GridCanFitItsHeightToItsRows) {
    World w;
    GameObject* c = w.Canvas();
    GameObject* list = c->CreateChild("List");
    list->rect().anchorMin = {0, 1};
    list->rect().anchorMax = {1, 1};
    list->rect().pivot = {0.5f, 1};
    // The height of 10 is deliberately wrong: fitting must replace it with 580. The pivot on the
    // top edge keeps the first row in place while the list grows downwards.
    list->rect().sizeDelta = {0, 10};
    auto* g = list->AddComponent<GridLayoutGroup>();
    g->cellSize = {1080, 100};
    g->spacing = {0, 20};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 1;
    g->fitHeightToContent = true;
    for (int i = 0; i < 5; ++i)
        list->CreateChild("Item" + std::to_string(i));
    w.ui.LayoutNow();
    EXPECT_FLOAT_EQ(list->rect().rectSize.y, 5 * 100 + 4 * 20);
    ExpectRect(*w.ui.ScreenRect(*list->Child(4)), 0, 4 * 120, 1080, 100);
}

TEST(UiLayout, InactiveObjectsAndThingsOutsideCanvasesAreNotLaidOut) {
    World w;
    GameObject* loose = w.engine.CreateObject("Loose");
    EXPECT_FALSE(w.ui.ScreenRect(*loose));
    GameObject* c = w.Canvas();
    GameObject* o = Child(c, "Hidden", {0, 0}, {10, 10});
    // Hidden before the first layout, so a rectSize still at zero proves the pass skipped it.
    // Otherwise it would be 10 x 10.
    o->SetActive(false);
    w.ui.LayoutNow();
    EXPECT_EQ(o->rect().rectSize, (Vec2{0, 0}));
}

TEST(UiLayout, LayoutRunsEachFrameAndCallsOnLayoutBeforeChildren) {
    // Records the width seen inside OnLayout, which shows that an object's own size is already
    // resolved when the call arrives.
    struct Probe : Component {
        std::vector<std::string>* log;
        explicit Probe(std::vector<std::string>* l) : log(l) {}
        void OnLayout() override {
            log->push_back(gameObject().name() + ":" + std::to_string(int(gameObject().rect().rectSize.x)));
        }
    };
    World w;
    std::vector<std::string> log;
    GameObject* c = w.Canvas();
    GameObject* a = Child(c, "A", {0, 0}, {300, 10});
    a->AddComponent<Probe>(&log);
    GameObject* b = Child(a, "B", {0, 0}, {20, 10});
    b->AddComponent<Probe>(&log);
    // Uses a whole frame instead of LayoutNow, to show that the frame runs the layout itself. The
    // exact log also proves one call per object, parent first.
    w.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"A:300", "B:20"}));
}
