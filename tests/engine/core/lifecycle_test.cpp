/*
 * Pins down the order in which the engine calls components, and how events treat listeners that
 * come and go. Recorder components append each call to one global log; a test builds objects, runs
 * frames by hand and compares the log with the exact sequence it expects. The log is often cleared
 * between steps so that each comparison covers one step alone. The event tests at the end need no
 * engine and count or list the listener calls themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

// Records every call it receives, tagged with its object's name.
class Recorder : public Component {
  public:
    std::string tag() const { return gameObject().name(); }
    void Awake() override { g_log.push_back(tag() + ".Awake"); }
    void OnEnable() override { g_log.push_back(tag() + ".OnEnable"); }
    void Start() override { g_log.push_back(tag() + ".Start"); }
    void Update() override {
        g_log.push_back(tag() + ".Update");
        if (onUpdate) onUpdate();
    }
    void OnDisable() override { g_log.push_back(tag() + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(tag() + ".OnDestroy"); }
    // Runs inside Update, after the call is logged, so a test can change the world in the middle
    // of a frame. Empty unless a test sets it.
    std::function<void()> onUpdate;
};

class LifecycleTest : public ::testing::Test {
  protected:
    // The log is global and outlives each test's engine, so whatever an earlier test left in it is
    // dropped here.
    void SetUp() override { g_log.clear(); }
    Engine engine;
    void Frame() { engine.Step(1.0 / 60); }
};

TEST_F(LifecycleTest, ActivationIsParentFirstAndDeactivationChildrenFirst) {
    // Create builds a tree outside the world. Adding it to the scene root is what wakes it, and
    // the later steps use the pointer AddChild returns.
    auto tree = GameObject::Create("A");
    tree->AddComponent<Recorder>();
    tree->CreateChild("B")->AddComponent<Recorder>();
    EXPECT_TRUE(g_log.empty()) << "nothing runs before the tree is in the world";

    GameObject* a = engine.SceneRoot().AddChild(tree);
    // A is awake and enabled before B's Awake runs, so a child can rely on its parent being set
    // up.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    g_log.clear();

    Frame();
    // The Start calls of the whole tree come before the first Update, so no Update meets an object
    // that has not started.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update"}));
    g_log.clear();

    a->SetActive(false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"B.OnDisable", "A.OnDisable"}));
    g_log.clear();

    a->SetActive(true); // Awake and Start never run twice
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.OnEnable", "B.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveChildAwakesOnlyWhenFirstActivated) {
    GameObject* a = engine.CreateObject("A");
    GameObject* b = a->CreateChild("B");
    // Switched off before the component is added: on an active object in the world, AddComponent
    // would call Awake at once.
    b->SetActive(false);
    b->AddComponent<Recorder>();
    EXPECT_TRUE(g_log.empty());
    b->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"B.Awake", "B.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectsMadeDuringAFrameStartBeforeTheirFirstUpdate) {
    GameObject* a = engine.CreateObject("A");
    auto* rec = a->AddComponent<Recorder>();
    Frame();
    g_log.clear();
    // The callback runs in every frame; without this flag the second frame would make another C
    // and its calls would spoil the last comparison.
    bool made = false;
    rec->onUpdate = [&] {
        if (made) return;
        made = true;
        engine.CreateObject("C")->AddComponent<Recorder>();
    };
    Frame();
    // C wakes within A's Update and starts in the same frame, but its first Update waits for the
    // next one.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.Update", "C.Awake", "C.OnEnable", "C.Start"}));
    g_log.clear();
    Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.Update", "C.Update"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* a = engine.CreateObject("A");
    a->AddComponent<Recorder>();
    a->CreateChild("B")->AddComponent<Recorder>();
    Ref<GameObject> ref = a->SelfRef();
    Frame();
    g_log.clear();

    // Asked for between frames, so the next Step still updates both objects before taking them
    // down. The whole tree is disabled before the first OnDestroy.
    Destroy(a);
    EXPECT_TRUE(ref.Alive()) << "still answers as alive until the frame ends";
    EXPECT_EQ(engine.SceneRoot().Find("A"), a);
    EXPECT_TRUE(a->IsDestroyRequested());
    Frame();
    // The pointer a must not be followed from here on; only the Ref and a lookup by name can tell
    // that the object is gone.
    EXPECT_FALSE(ref.Alive());
    EXPECT_EQ(engine.SceneRoot().Find("A"), nullptr);
    // The frame's updates still ran, then the teardown, children first.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.Update", "B.Update", "B.OnDisable", "A.OnDisable",
                                               "B.OnDestroy", "A.OnDestroy"}));
}

TEST_F(LifecycleTest, ChildPathLookupAndSiblingOrder) {
    GameObject* root = engine.CreateObject("Screen");
    GameObject* safe = root->CreateChild("SafeArea");
    GameObject* main = safe->CreateChild("MainContent");
    GameObject* pencil = root->CreateChild("Cell_1")->CreateChild("Pencil");
    for (int d = 1; d <= 9; ++d)
        pencil->CreateChild(std::to_string(d));
    main->SetActive(false);

    // Paths start below the object searched, so its own name is not part of them, and each part
    // must match a whole name: "Pencil/10" finds nothing although a child "1" exists. A trailing
    // slash is ignored.
    EXPECT_EQ(root->Find("SafeArea/MainContent"), main) << "lookups find inactive objects too";
    EXPECT_EQ(root->Find("Cell_1/Pencil/5")->name(), "5");
    EXPECT_EQ(root->Find("Cell_1/Pencil/10"), nullptr);
    EXPECT_EQ(root->Find("SafeArea/"), safe);
    EXPECT_EQ(root->Find("Nope/MainContent"), nullptr);

    safe->SetAsLastSibling();
    EXPECT_EQ(root->Child(root->ChildCount() - 1), safe);
    // Unlike a lookup path, Path counts from the scene root and includes it.
    EXPECT_EQ(main->Path(), "Scene/Screen/SafeArea/MainContent");
}

TEST_F(LifecycleTest, SceneLoadKeepsPersistentObjects) {
    engine.RegisterScene("Launch",
                         [](GameObject& root) { root.CreateChild("Splash")->AddComponent<Recorder>(); });
    engine.RegisterScene("MainScene",
                         [](GameObject& root) { root.CreateChild("Menu")->AddComponent<Recorder>(); });
    engine.LoadScene("Launch");
    Frame();
    GameObject* keeper = engine.CreateObject("Keeper");
    keeper->AddComponent<Recorder>();
    keeper->MarkDontDestroyOnLoad();
    // Only asks for the change: the old scene stays until the next Step, which tears it down,
    // builds the new one and marks the operation done.
    auto op = engine.LoadSceneAsync("MainScene");
    EXPECT_FALSE(op->isDone);
    // Cleared after the request, so the log holds just the frame that changes the scene.
    g_log.clear();
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(engine.ActiveSceneName(), "MainScene");
    EXPECT_EQ(engine.SceneRoot().Find("Splash"), nullptr);
    EXPECT_NE(engine.SceneRoot().Find("Menu"), nullptr);
    EXPECT_TRUE(keeper->activeInHierarchy());
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "Splash.OnDestroy"), g_log.end());
    EXPECT_EQ(std::find(g_log.begin(), g_log.end(), "Keeper.OnDestroy"), g_log.end());
}

TEST_F(LifecycleTest, TemplatesBuildFreshTrees) {
    // The builder runs again for each Instantiate, so two dialogs share no objects. An unknown
    // name gives null.
    engine.RegisterTemplate("Screens/Dialog", [] {
        auto o = GameObject::Create("Dialog");
        o->CreateChild("Panel")->AddComponent<Recorder>();
        return o;
    });
    GameObject* a = engine.Instantiate("Screens/Dialog", nullptr);
    GameObject* b = engine.Instantiate("Screens/Dialog", nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a->Find("Panel"), b->Find("Panel"));
    EXPECT_EQ(engine.Instantiate("Screens/Missing", nullptr), nullptr);
}

// ---- events ----

TEST(EventTest, OrderAndChangesDuringARaise) {
    Event<int> ev;
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference; the real id is filled in
    // below, before the first raise.
    Event<int>::Id second = 0;
    ev.Add([&](int v) {
        calls.push_back("first" + std::to_string(v));
        ev.Remove(second);                                           // removed during the raise: not called
        ev.Add([&](int) { calls.push_back("added-during-raise"); }); // not called in this raise
    });
    second = ev.Add([&](int) { calls.push_back("second"); });
    ev.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1"}));
    calls.clear();
    // The first listener now removes an id that is already gone, which must be harmless, and adds
    // one more listener that this raise leaves out.
    ev.Raise(2);
    EXPECT_EQ(calls[1], "added-during-raise");

    Event<> empty;
    empty.Raise(); // no listener: nothing happens
    EXPECT_FALSE(empty.HasListeners());
}

TEST(EventTest, SubscriptionRemovesItsListener) {
    Event<> ev;
    int n = 0;
    {
        Subscription s = ev.Subscribe([&] { ++n; });
        ev.Raise();
        EXPECT_TRUE(ev.HasListeners());
    }
    // The token went out of scope with the block and took its listener along, so the count stays
    // at 1.
    ev.Raise();
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(ev.HasListeners());
}

// An event owned by an object that goes first (a screen, an advertising set): its listener's token
// kept past it drops without touching it.
TEST(EventTest, ATokenMayOutliveItsEvent) {
    Subscription kept;
    {
        Event<> ev;
        kept = ev.Subscribe([] {});
        // Destroyed before ev, being declared after it: the usual order, next to the token that
        // stays behind.
        Subscription other = ev.Subscribe([] {});
    }
    // Active says that the token has not been reset, not that its event still exists.
    EXPECT_TRUE(kept.Active());
    kept.Reset(); // under ASan a freed event would be reported here
    EXPECT_FALSE(kept.Active());
}

} // namespace
