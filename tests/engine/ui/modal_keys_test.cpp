/*
 * Checks who gets a key press when full-screen views lie over the game. Each press is fed to the
 * engine as an event and followed by one frame. Handlers may take the key first; a component
 * polling Input in its Update sees it only if none did. The poller's count and each overlay's
 * count of closes together show where the back key went. The last test works on the engine's key
 * handlers directly.
 */
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/ui/modal_keys.h"
#include "ui_test_support.h"

using namespace uitest;

namespace {

// Remembers whether it saw the back key in its frame, as the game's back-key poller does.
struct BackPoller : Component {
    int seen = 0;
    void Update() override {
        if (Input::GetKeyDown(Key::Escape)) ++seen;
    }
};

// Input is tied to the frame, so a caller can still ask GetKeyDown about this key right after the
// call returns.
void Press(World& w, engine::Key k) {
    InputEvent e{InputEvent::Type::KeyDown};
    e.key = k;
    w.engine.Feed(e);
    w.Frame();
}

// The close button's callback keeps a reference to this struct, so it must stay in place for as
// long as the button can be pressed.
struct Overlay {
    GameObject* root;
    ModalKeys* keys;
    int closes = 0;
};

void MakeOverlay(World& w, Overlay& o, const std::string& name, int order, bool withClose) {
    o.root = w.Canvas(name, order);
    o.keys = o.root->AddComponent<ModalKeys>();
    // The canvas and the key handling get the same order, so the view drawn in front is also the
    // one asked first.
    o.keys->SetOrder(order);
    // closeButton stays unset here, which is the case of a view that takes the back key and does
    // nothing with it.
    if (!withClose) return;
    o.keys->closeButton = "Close";
    GameObject* b = Child(o.root, "Close", {0, 0}, {100, 100});
    AddImage(b);
    b->AddComponent<Button>()->onClick.Add([&o] { ++o.closes; });
}

} // namespace

TEST(ModalKeys, AViewInFrontTakesEveryKeyAndBackPressesOnlyItsShownCloseButton) {
    World w;
    auto* poller = w.engine.CreateObject("Game")->AddComponent<BackPoller>();
    w.Frame();
    Press(w, engine::Key::Escape);
    ASSERT_EQ(poller->seen, 1) << "nothing in front: the game sees the key";

    Overlay ad, sheet;
    MakeOverlay(w, sheet, "Sheet", 1000, true);
    MakeOverlay(w, ad, "Ad", 32000, true);
    Press(w, engine::Key::Escape);
    EXPECT_EQ(poller->seen, 1);
    EXPECT_EQ(ad.closes, 1) << "the front view (higher order) gets the back key";
    EXPECT_EQ(sheet.closes, 0);
    Press(w, engine::Key::Digit5);
    EXPECT_FALSE(Input::GetKeyDown(engine::Key::Digit5)) << "other keys are taken too";

    // A close button that is hidden or not interactable is not there for the back key.
    ad.root->Find("Close")->GetComponent<Button>()->interactable = false;
    Press(w, engine::Key::Escape);
    EXPECT_EQ(ad.closes, 1);
    ad.root->Find("Close")->SetActive(false);
    Press(w, engine::Key::Escape);
    EXPECT_EQ(ad.closes, 1);
    EXPECT_EQ(sheet.closes, 0) << "a view behind the front one sees nothing";

    ad.root->SetActive(false);
    Press(w, engine::Key::Escape);
    EXPECT_EQ(sheet.closes, 1) << "a hidden view lets go of the keys";
    Destroy(sheet.root);
    w.Frame();
    Press(w, engine::Key::Escape);
    // The ad is still there but hidden, and the sheet is destroyed. Neither may hold the keys, so
    // the count moves from 1 to 2.
    EXPECT_EQ(poller->seen, 2) << "with every view gone the game has its keys back";
}

TEST(ModalKeys, AViewWithoutCloseButtonSwallowsTheBackKey) {
    World w;
    auto* poller = w.engine.CreateObject("Game")->AddComponent<BackPoller>();
    Overlay form;
    MakeOverlay(w, form, "ConsentForm", 32000, false);
    Press(w, engine::Key::Escape);
    EXPECT_EQ(poller->seen, 0);
}

TEST(ModalKeys, AHandlerMayRemoveItselfAndOthersWhileItRuns) {
    World w;
    std::vector<int> calls;
    // Both ids are declared ahead of the handlers because the second one captures them by
    // reference and reads them when it runs, after its own id has been assigned.
    uint64_t a = 0, b = 0;
    a = w.engine.AddKeyHandler(0, [&](engine::Key) {
        calls.push_back(1);
        return false;
    });
    b = w.engine.AddKeyHandler(0, [&](engine::Key) {
        calls.push_back(2);
        w.engine.RemoveKeyHandler(b);
        w.engine.RemoveKeyHandler(a);
        return false;
    });
    Press(w, engine::Key::Escape);
    EXPECT_EQ(calls, std::vector<int>{2}) << "later first among equals; a removed one is not called";
    // The handler returned false, so the key was not taken and reaches Input.
    EXPECT_TRUE(Input::GetKeyDown(engine::Key::Escape));
}
