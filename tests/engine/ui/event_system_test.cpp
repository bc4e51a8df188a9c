/*
 * Drives the UI through whole frames and checks which object a screen point hits and which
 * handlers react. Each test builds a small object tree in a World and runs a frame or a layout
 * pass so that rectangles exist, then either raycasts directly or feeds pointer events and runs a
 * frame to have them handled. Results are read back from click counters, recorded call strings or
 * component state, much of which accumulates over a test, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include "engine/ui/scroll_rect.h"
#include "engine/ui/toggle.h"
#include "ui_test_support.h"

using namespace uitest;

namespace {

// Records the pointer events it receives, with the object under the pointer each time.
struct Recorder : Component {
    // One entry per event in order of arrival, as "event:object", for example "drag:Cell_2", or
    // "-" for the object when the pointer is over nothing. Tests clear it between gestures.
    std::vector<std::string> calls;
    bool WantsPointer() const override { return true; }
    void Note(const char* what, PointerEventData& e) {
        // Takes the name from the current raycast, not from this component's own object, so one
        // handler's log shows the pointer moving across other objects.
        calls.push_back(std::string(what) + ":" +
                        (e.pointerCurrentRaycast ? e.pointerCurrentRaycast->name() : "-"));
    }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnDrag(PointerEventData& e) override { Note("drag", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
};

// Two stretched windows, each with a button in the middle. The 300x120 front button lies wholly
// inside the area of the 400x160 back one, so a tap at the centre could reach either, and the two
// counters tell which window got it.
struct Windows {
    World w;
    GameObject* canvas;
    GameObject* back;
    GameObject* front;
    Button* btnBack;
    Button* btnFront;
    int backClicks = 0, frontClicks = 0;

    Windows() {
        canvas = w.Canvas();
        back = Stretch(canvas, "MainMenu");
        AddImage(back, {240, 240, 240, 255});
        GameObject* b = Child(back, "BtnPlayClick", {0, 0}, {400, 160});
        AddImage(b, {40, 90, 230, 255});
        btnBack = b->AddComponent<Button>();
        // The click handlers capture this, so the fixture has to stay where it was constructed; a
        // copy's buttons would still count into the original.
        btnBack->onClick.Add([this] { ++backClicks; });
        front = Stretch(canvas, "PauseDialog");
        front->AddComponent<CanvasGroup>();
        AddImage(front, {0, 0, 0, 100}); // backdrop: hit-testable though translucent
        GameObject* f = Child(front, "BtnResumeClick", {0, 0}, {300, 120});
        AddImage(f);
        btnFront = f->AddComponent<Button>();
        btnFront->onClick.Add([this] { ++frontClicks; });
        // Lays the windows out, so that a test can raycast straight after construction.
        w.Frame();
    }
    // Runs one frame per event, so the press and the release of a Tap are handled in separate
    // frames and a test can look at the state between them.
    void Feed(InputEvent::Type t, Vec2 p) {
        InputEvent e{t};
        e.screen = p;
        w.engine.Feed(e);
        w.Frame();
    }
    void Tap(Vec2 p) {
        Feed(InputEvent::Type::PointerDown, p);
        Feed(InputEvent::Type::PointerUp, p);
    }
};

// Where a child placed at {0, 0} on the canvas is centred. Screen y grows downwards while layout y
// grows upwards, so a child at {0, 400} is centred at screen y 560.
const Vec2 kCentre{540, 960};

} // namespace

TEST(UiEvents, FrontWindowWinsUntilItsHitTestingIsSwitchedOff) {
    Windows s;
    EXPECT_EQ(s.w.ui.Raycast(kCentre).object, s.btnFront->owner());
    // Outside the front button the front window's backdrop still takes the press.
    EXPECT_EQ(s.w.ui.Raycast({100, 100}).object, s.front);
    s.Tap(kCentre);
    EXPECT_EQ(s.frontClicks, 1);
    EXPECT_EQ(s.backClicks, 0);

    // The group covers the backdrop as well as the button, so the whole front window lets the
    // pointer through while it stays active.
    s.front->GetComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(s.w.ui.Raycast(kCentre).object, s.btnBack->owner());
    s.Tap(kCentre);
    EXPECT_EQ(s.frontClicks, 1);
    EXPECT_EQ(s.backClicks, 1);
}

TEST(UiEvents, LaterCanvasesAreInFrontAndSortingOrderComesFirst) {
    World w;
    GameObject* a = w.Canvas("A");
    GameObject* b = w.Canvas("B");
    GameObject* ia = Stretch(a, "ImageA");
    AddImage(ia);
    GameObject* ib = Stretch(b, "ImageB");
    AddImage(ib);
    w.ui.LayoutNow();
    EXPECT_EQ(w.ui.Raycast(kCentre).object, ib);
    // Both images cover the point and B won by being created later. The higher order must now beat
    // that, and without another layout pass.
    a->GetComponent<Canvas>()->sortingOrder = 5;
    EXPECT_EQ(w.ui.Raycast(kCentre).object, ia);
}

TEST(UiEvents, ChildrenThatAreNotRaycastTargetsAreNotHitInTheirParentsPlace) {
    World w;
    GameObject* c = w.Canvas();
    GameObject* cell = Child(c, "Cell_1", {0, 0}, {100, 100});
    AddImage(cell);
    GameObject* label = Stretch(cell, "Text");
    label->AddComponent<Text>()->text = "5"; // labels are not targets by default
    GameObject* pencil = Stretch(cell, "Pencil");
    AddImage(pencil, {0, 0, 0, 0})->raycastTarget = false;
    w.ui.LayoutNow();
    EXPECT_EQ(w.ui.Raycast(kCentre).object, cell);
    // A child that is a target is hit in front of its parent.
    pencil->GetComponent<Image>()->raycastTarget = true;
    // The image has zero alpha and is still hit: the flag decides, not the visibility.
    EXPECT_EQ(w.ui.Raycast(kCentre).object, pencil);
    // Nothing outside.
    EXPECT_EQ(w.ui.Raycast({540 + 60, 960}).object, nullptr);
}

TEST(UiEvents, HitTestingFollowsRotationAndScale) {
    World w;
    GameObject* c = w.Canvas();
    GameObject* d = Child(c, "Diamond", {0, 0}, {100, 100});
    AddImage(d);
    d->rect().localRotation = 45;
    w.ui.LayoutNow();
    // The half diagonal of a 100 square is about 70.7, so 65 is inside the rotated shape, though
    // beyond the unrotated half width of 50.
    EXPECT_EQ(w.ui.Raycast({540 + 65, 960}).object, d);            // a corner of the diamond
    // Inside the unrotated square, but 45 + 45 = 90 exceeds 70.7, so it is outside the diamond.
    EXPECT_EQ(w.ui.Raycast({540 + 45, 960 - 45}).object, nullptr); // a corner of the square it was
    d->rect().localRotation = 0;
    d->rect().localScale = {3, 3, 1};
    w.ui.LayoutNow();
    // Three times the size gives a half width of 150, so 140 is inside.
    EXPECT_EQ(w.ui.Raycast({540 + 140, 960 + 140}).object, d);
    // Scaled to nothing (a dialog about to pop in): not hit anywhere.
    d->rect().localScale = {0, 0, 1};
    // A zero scale has no inverse to map a screen point back with; the two points check that the
    // collapsed rectangle matches neither its own centre nor a far corner.
    w.ui.LayoutNow();
    EXPECT_EQ(w.ui.Raycast({540, 960}).object, nullptr);
    EXPECT_EQ(w.ui.Raycast({10, 10}).object, nullptr);
}

TEST(UiEvents, PressDragAndReleaseGoToThePressedHandlerWithTheObjectUnderThePointer) {
    World w;
    GameObject* c = w.Canvas();
    GameObject* board = Child(c, "Board", {0, 0}, {300, 100});
    // The board has no image of its own: its cells are what the pointer hits, and the events have
    // to travel up to this component.
    auto* rec = board->AddComponent<Recorder>();
    GameObject* c1 = Child(board, "Cell_1", {-100, 0}, {100, 100});
    AddImage(c1);
    GameObject* c2 = Child(board, "Cell_2", {0, 0}, {100, 100});
    AddImage(c2);
    GameObject* outside = Child(c, "Elsewhere", {0, 400}, {100, 100});
    AddImage(outside);
    w.Frame();
    auto feed = [&](InputEvent::Type t, Vec2 p) {
        InputEvent e{t};
        e.screen = p;
        w.engine.Feed(e);
        w.Frame();
    };
    feed(InputEvent::Type::PointerDown, {440, 960});
    feed(InputEvent::Type::PointerMove, {540, 960});
    feed(InputEvent::Type::PointerMove, {540, 560}); // over an object that is not the board's
    feed(InputEvent::Type::PointerUp, {540, 560});
    // The handler is fixed at the press and keeps getting events outside the board. There is no
    // click, because the object under the release does not belong to the board.
    EXPECT_EQ(rec->calls,
              (std::vector<std::string>{"down:Cell_1", "drag:Cell_2", "drag:Elsewhere", "up:Elsewhere"}));
    // Release over the board again clicks the board.
    rec->calls.clear();
    feed(InputEvent::Type::PointerDown, {440, 960});
    feed(InputEvent::Type::PointerUp, {540, 960});
    // Press and release hit different cells, but both lead to the same handler, and that is enough
    // for a click.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"down:Cell_1", "up:Cell_2", "click:Cell_2"}));
    // Moves without a press go nowhere.
    rec->calls.clear();
    feed(InputEvent::Type::PointerMove, {440, 960});
    EXPECT_TRUE(rec->calls.empty());
}

TEST(UiEvents, ButtonClicksOnlyOnReleaseOverTheSameButton) {
    Windows s;
    s.front->SetActive(false);
    s.w.Frame();
    s.Feed(InputEvent::Type::PointerDown, kCentre);
    EXPECT_EQ(s.backClicks, 0); // not on press
    EXPECT_TRUE(s.btnBack->IsPressed());
    EXPECT_EQ(s.btnBack->targetGraphic()->tint, s.btnBack->pressedColor);
    s.Feed(InputEvent::Type::PointerUp, kCentre);
    EXPECT_EQ(s.backClicks, 1);
    EXPECT_EQ(s.btnBack->targetGraphic()->tint, s.btnBack->normalColor);

    // Pressed, dragged off and released elsewhere: no click.
    s.Feed(InputEvent::Type::PointerDown, kCentre);
    s.Feed(InputEvent::Type::PointerMove, {540, 200});
    // The press is still held here; leaving the button's area alone ends the pressed look.
    EXPECT_FALSE(s.btnBack->IsPressed());
    s.Feed(InputEvent::Type::PointerUp, {540, 200});
    EXPECT_EQ(s.backClicks, 1);
    // Pressed elsewhere and released on the button: no click either.
    s.Feed(InputEvent::Type::PointerDown, {540, 200});
    s.Feed(InputEvent::Type::PointerUp, kCentre);
    EXPECT_EQ(s.backClicks, 1);
    // Not interactable (itself or through a canvas group): no click, disabled tint.
    s.back->AddComponent<CanvasGroup>()->interactable = false;
    s.Tap(kCentre);
    EXPECT_EQ(s.backClicks, 1);
    EXPECT_EQ(s.btnBack->targetGraphic()->tint, s.btnBack->disabledColor);
}

TEST(UiEvents, TheLastClickedObjectIsSelected) {
    Windows s;
    EXPECT_EQ(EventSystem::current(), &s.w.ui.events());
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
    GameObject* seen = nullptr;
    // Copies the selection during the click itself; reading it after the tap could not show which
    // came first.
    s.btnFront->onClick.Add([&] { seen = EventSystem::current()->currentSelectedGameObject(); });
    s.Tap(kCentre);
    EXPECT_EQ(seen, s.btnFront->owner()); // already selected while its handlers run
    s.front->SetActive(false);
    s.Tap(kCentre);
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), s.btnBack->owner());
    // A destroyed selection reads as none.
    Destroy(s.btnBack->owner());
    s.w.Frame();
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
}

TEST(UiEvents, TogglesFlipAndGroupsKeepOneOn) {
    World w;
    GameObject* c = w.Canvas();
    auto* group = c->AddComponent<ToggleGroup>();
    std::vector<Toggle*> ts;
    // Centres fall at screen x 340, 540 and 740, and a width of 150 leaves gaps between them.
    for (int i = 0; i < 3; ++i) {
        GameObject* o = Child(c, "T" + std::to_string(i), {float(i * 200 - 200), 0}, {150, 150});
        AddImage(o);
        GameObject* mark = Stretch(o, "Check");
        auto* t = o->AddComponent<Toggle>();
        // The mark covers the toggle and is hit first, so taps reach the Toggle through its child.
        // Its crossFadeAlpha shows the state: 1 for on, 0 for off.
        t->SetGraphic(AddImage(mark, {0, 0, 0, 255}));
        t->SetGroup(group);
        ts.push_back(t);
    }
    std::vector<bool> changes;
    ts[1]->onValueChanged.Add([&](bool on) { changes.push_back(on); });
    w.Frame();
    auto tap = [&](Vec2 p) {
        // Both events are queued before a single frame, so a press and release within one frame
        // must still count as a tap.
        w.engine.Feed({InputEvent::Type::PointerDown, p});
        w.engine.Feed({InputEvent::Type::PointerUp, p});
        w.Frame();
    };
    tap({540, 960});
    EXPECT_TRUE(ts[1]->isOn());
    EXPECT_EQ(ts[1]->graphic()->crossFadeAlpha, 1.f);
    tap({340, 960});
    EXPECT_TRUE(ts[0]->isOn());
    EXPECT_FALSE(ts[1]->isOn());
    EXPECT_EQ(ts[1]->graphic()->crossFadeAlpha, 0.f);
    tap({340, 960}); // no switching off inside the group
    EXPECT_TRUE(ts[0]->isOn());
    // True comes from its own tap, false from the first toggle taking over; the third tap adds
    // nothing.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // Skipping the notification does not skip the group rule: the toggle that was on is still
    // switched off.
    ts[2]->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(ts[0]->isOn());
}

TEST(UiEvents, ScrollViewDragsWheelsAndTakesOverDragsFromItsButtons) {
    World w;
    GameObject* c = w.Canvas();
    GameObject* view = Child(c, "ScrollContentView", {0, 0}, {600, 400});
    AddImage(view);
    auto* sr = view->AddComponent<ScrollRect>();
    // Without inertia the content stays exactly where the drag leaves it, so positions can be
    // compared with fixed numbers.
    sr->inertia = false;
    GameObject* content = view->CreateChild("Content");
    // Anchors and pivot at the top edge make anchoredPosition.y the distance scrolled: 0 shows the
    // top, and larger values move the content up.
    content->rect().anchorMin = {0, 1};
    content->rect().anchorMax = {1, 1};
    content->rect().pivot = {0.5f, 1};
    content->rect().sizeDelta = {0, 1000};
    sr->SetContent(content);
    int clicks = 0;
    GameObject* item = Child(content, "English", {0, -50}, {600, 100});
    item->rect().anchorMin = item->rect().anchorMax = {0.5f, 1};
    AddImage(item);
    item->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    w.Frame();
    auto feed = [&](InputEvent::Type t, Vec2 p, Vec2 wheel = {}) {
        InputEvent e{t};
        e.screen = p;
        e.scroll = wheel;
        w.engine.Feed(e);
        w.Frame();
    };
    // The item sits at the top of the view: 960 - 200 + 50.
    const Vec2 onItem{540, 810};
    feed(InputEvent::Type::PointerDown, onItem);
    feed(InputEvent::Type::PointerMove, {540, 805}); // within the tap threshold
    feed(InputEvent::Type::PointerUp, {540, 805});
    EXPECT_EQ(clicks, 1);
    // The 5 unit move was left to the button as a click, so the content did not shift at all.
    EXPECT_FLOAT_EQ(content->rect().anchoredPosition.y, 0);
    // A long drag up scrolls the content up and does not click.
    feed(InputEvent::Type::PointerDown, onItem);
    feed(InputEvent::Type::PointerMove, {540, 700});
    feed(InputEvent::Type::PointerMove, {540, 610});
    feed(InputEvent::Type::PointerUp, {540, 610});
    EXPECT_EQ(clicks, 1);
    // The full distance from the press counts, 810 - 610 = 200, with nothing deducted for the tap
    // threshold.
    EXPECT_FLOAT_EQ(content->rect().anchoredPosition.y, 200);
    // Clamped to the content's extent (1000 - 400).
    feed(InputEvent::Type::PointerDown, {540, 1100});
    feed(InputEvent::Type::PointerMove, {540, 100});
    feed(InputEvent::Type::PointerUp, {540, 100});
    // Starting from 200, a drag of 1000 would lead to 1200, so the limit of 600 is what stops it.
    EXPECT_FLOAT_EQ(content->rect().anchoredPosition.y, 600);
    // The wheel scrolls back up; the game may also set the position (a tween) and it is clamped.
    feed(InputEvent::Type::Scroll, {540, 960}, {0, 1});
    EXPECT_FLOAT_EQ(content->rect().anchoredPosition.y, 600 - sr->scrollSensitivity);
    content->rect().anchoredPosition.y = -50;
    // The clamp is applied during the frame, not on assignment, so the position may be out of
    // range until then.
    w.Frame();
    EXPECT_FLOAT_EQ(content->rect().anchoredPosition.y, 0);
    // Content outside the viewport is clipped for the pointer too.
    content->rect().anchoredPosition.y = 300;
    w.Frame();
    EXPECT_NE(w.ui.Raycast(onItem).object, item);
}
