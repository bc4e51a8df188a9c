// Requests made while the stack is busy: from a frame's handlers and from the listeners of its own
// announcements. Whatever the order, the stack ends as the requests, applied one after another,
// say, and every window on it exists.
#include "controllers_test_support.h"

#include <functional>

using namespace controllers_test;

namespace {

// Runs `act` in its first Update: a handler of the frame, as a tap or a timed step is.
class OnceInAFrame : public engine::Component {
  public:
    std::function<void()> act;
    void Update() override {
        if (auto run = std::exchange(act, {})) run();
    }
};

class StackRequestsTest : public ScreenFlowTest {
  protected:
    void InAFrame(std::function<void()> act) {
        engine->CreateObject("Handler")->AddComponent<OnceInAFrame>()->act = std::move(act);
        Frames(1);
    }
    void ExpectEveryWindowOnTheStackIsLive() {
        for (auto& ref : stack->GameWindowStack) {
            ASSERT_TRUE(ref.Alive());
            EXPECT_FALSE(ref->IsDestroyRequested()) << ref->name();
            EXPECT_TRUE(ref->activeSelf()) << ref->name();
        }
    }
};

TEST_F(StackRequestsTest, TwoClosesInOneFrameCloseTheTwoFrontWindowsInOrder) {
    engine::GameObject* menu = StartMainMenu();
    RegisterWindow("SettingsDialog");
    RegisterWindow("LanguageDialog");
    stack->SpawnUIScreen("SettingsDialog", false, 0, true, true);
    stack->SpawnUIScreen("LanguageDialog", false, 0, true, true);
    announced.clear();

    InAFrame([this] {
        stack->OnBackButtonPressed(true);
        stack->OnBackButtonPressed(true);
        EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu", "SettingsDialog", "LanguageDialog"}))
            << "a handler never sees the stack change under it";
    });

    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(announced, (Announcements{{false, "LanguageDialog"}, {false, "SettingsDialog"}}));
    EXPECT_EQ(ChildrenNamed("SettingsDialog") + ChildrenNamed("LanguageDialog"), 0u);
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_TRUE(HitTesting(menu));
    ExpectEveryWindowOnTheStackIsLive();
}

// A listener that closes a window as soon as it is announced (a notice that dismisses itself)
// closes that window, not the one that was in front while the opening was announced.
TEST_F(StackRequestsTest, ACloseFromAnOpeningsListenerClosesTheWindowJustOpened) {
    engine::GameObject* menu = StartMainMenu();
    RegisterWindow("CommonPopup");
    engine::Subscription closer =
        StackManager::OnScreenStatusChangedEvent.Subscribe([this](bool spawned, const std::string& name) {
            if (spawned && name == "CommonPopup") stack->OnBackButtonPressed(true);
        });

    engine::GameObject* popup = nullptr;
    InAFrame([&] { popup = stack->SpawnUIScreen("CommonPopup", false, 0, true, true); });

    ASSERT_TRUE(popup);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(announced, (Announcements{{true, "CommonPopup"}, {false, "CommonPopup"}}));
    EXPECT_TRUE(menu->activeSelf()) << "the main menu beneath stays";
    EXPECT_EQ(ChildrenNamed("CommonPopup"), 0u);
    ExpectEveryWindowOnTheStackIsLive();
}

// Listeners that open and close windows while a closing is announced: each request waits for the
// one being applied, so the announcements come in the order of the changes.
TEST_F(StackRequestsTest, RequestsFromAClosingsListenerFollowThatClosing) {
    StartMainMenu();
    RegisterWindow("SettingsDialog");
    RegisterWindow("LanguageDialog");
    RegisterWindow("HelpDialog");
    stack->SpawnUIScreen("SettingsDialog", false, 0, true, true);
    stack->SpawnUIScreen("LanguageDialog", false, 0, true, true);
    announced.clear();
    std::vector<std::string> frontSeen;
    engine::Subscription chain =
        StackManager::OnScreenStatusChangedEvent.Subscribe([&](bool spawned, const std::string& name) {
            frontSeen.push_back(stack->PeekScreenName());
            if (!spawned && name == "LanguageDialog") {
                stack->OnBackButtonPressed(true);                         // the settings dialog goes too ...
                stack->SpawnUIScreen("HelpDialog", false, 0, true, true); // ... and help opens
            }
        });

    InAFrame([this] { stack->OnBackButtonPressed(true); });

    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu", "HelpDialog"}));
    EXPECT_EQ(announced,
              (Announcements{{false, "LanguageDialog"}, {false, "SettingsDialog"}, {true, "HelpDialog"}}));
    EXPECT_EQ(frontSeen, (std::vector<std::string>{"SettingsDialog", "MainMenu", "MainMenu"}));
    EXPECT_EQ(ChildrenNamed("SettingsDialog") + ChildrenNamed("LanguageDialog"), 0u);
    ExpectEveryWindowOnTheStackIsLive();
}

} // namespace
