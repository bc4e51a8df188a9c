/*
 * Drives buttons bound through ButtonAction and checks what follows a tap: the input gate closes,
 * a sound and a shrink play, and the action runs later as a named invocation. The fixture adds a
 * silent audio system, an audio controller and one button to the shared screen-flow fixture. Time
 * moves only when a test steps frames of 1/60 s, so the delays are checked to the exact frame. The
 * later tests cover what cancels a waiting action and which options change the default course.
 */
#include "controllers_test_support.h"

#include "audio/ui_audio_controller.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_test_support.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/ui/button.h"
#include "widgets/button_action.h"

using namespace controllers_test;
using Orchardline::Controllers::AudioManager;

namespace {

class ButtonActionTest : public ScreenFlowTest {
  protected:
    audio_test::AssetDir assets;
    std::unique_ptr<engine::AudioSystem> audio;
    UIAudioController* ctl = nullptr;
    engine::ui::Button* button = nullptr;
    int actions = 0;

    void SetUp() override {
        ScreenFlowTest::SetUp();
        audio = std::make_unique<engine::AudioSystem>(std::make_unique<engine::SilentAudioBackend>(),
                                                      engine.get());
        audio->SetAssetRoot(assets.root());
        ctl = engine->CreateObject("UIAudioController")->AddComponent<UIAudioController>();
        // Both slots hold the same clip, so these tests can tell that a sound plays but not which
        // of the two it was.
        ctl->ButtonTapSound = engine::AudioClip::Load("quarter");
        ctl->Close_Button = engine::AudioClip::Load("quarter");
        button = engine->CreateObject("Button", uiCanvas)->AddComponent<engine::ui::Button>();
        Frames(1);
    }
    void TearDown() override {
        // The base resets the engine first; the audio system is let go after that, so it is still
        // there while the engine comes down.
        ScreenFlowTest::TearDown();
        audio.reset();
    }
    void Click() {
        engine::PointerEventData e;
        // Calls the handler directly, past any hit-testing, so the input gate alone decides
        // whether the tap counts.
        button->OnPointerClick(e);
    }
};

TEST_F(ButtonActionTest, ATapBlocksInputPlaysTheTapAndActsAfterTheDelay) {
    ButtonActionOptions onButton;
    onButton.feedback = ButtonFeedback::TapOnButton;
    ButtonAction::BindButton(
        button, "BtnPlayClick", [this] { ++actions; }, onButton);
    EXPECT_EQ(button->gameObject().name(), "BtnPlayClick") << "named after its handler";

    Click();
    EXPECT_FALSE(InputController::canInput());
    EXPECT_EQ(ctl->thisAudioSource->oneShotsPlaying(), 1);
    EXPECT_TRUE(button->IsInvoking("BtnPlayClick")) << "an invocation by the handler's name";
    // 17 frames are 0.283 s and the 18th reaches 0.3 s, when the action is due. The gate runs on:
    // 18 + 11 = 29 frames are 0.483 s, and the 30th reaches 0.5 s.
    Frames(17);
    EXPECT_EQ(actions, 0);
    Frames(1); // 0.3 s
    EXPECT_EQ(actions, 1);
    EXPECT_NEAR(button->gameObject().rect().localScale.x, 1.f, 1e-3) << "the press animation is over";
    Frames(11);
    EXPECT_FALSE(InputController::canInput());
    Frames(1); // 0.5 s
    EXPECT_TRUE(InputController::canInput());
}

TEST_F(ButtonActionTest, ASecondTapWhileInputIsBlockedIsIgnored) {
    ButtonAction::BindButton(button, "BtnHintClick", [this] { ++actions; });
    Click();
    // The second tap lands at 0.1 s, inside the block. The full second that follows would let a
    // wrongly accepted action run too, so a count of 1 is conclusive.
    Frames(6);
    Click();
    Wait(1.0);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(ctl->thisAudioSource->oneShotsPlaying(), 0);
}

TEST_F(ButtonActionTest, WithSoundOffTheButtonStillShrinks) {
    AudioManager::SetSoundStatus(false);
    ButtonActionOptions onButton;
    onButton.feedback = ButtonFeedback::TapOnButton;
    ButtonAction::BindButton(
        button, "BtnCloseClick", [this] { ++actions; }, onButton);
    Click();
    EXPECT_EQ(ctl->thisAudioSource->oneShotsPlaying(), 0);
    // At 0.1 s, six frames in, the button is at its smallest checked scale of 0.9; the first test
    // finds it back at 1 by 0.3 s.
    Wait(0.1);
    EXPECT_NEAR(button->gameObject().rect().localScale.x, 0.9f, 1e-3);
}

// The tap was made on the front window; a window that comes over it before the action is due (an
// error popup answering an earlier tap, say) takes the tap away.
TEST_F(ButtonActionTest, ATapOnAWindowCoveredBeforeItsActionIsDueIsVoid) {
    RegisterWindow("SettingsDialog");
    RegisterWindow("ConsentError");
    engine::GameObject* settings = stack->SpawnUIScreen("SettingsDialog");
    auto* privacy = engine->CreateObject("Privacy", settings)->AddComponent<engine::ui::Button>();
    ButtonAction::BindButton(privacy, "BtnPersonalizeAdsClick", [this] { ++actions; });
    engine::PointerEventData e;
    privacy->OnPointerClick(e);
    // 0.6 s is past both the action and the 0.5 s block, so the next tap is accepted.
    Wait(0.6);
    EXPECT_EQ(actions, 1) << "still in front";

    privacy->OnPointerClick(e);
    // Only 0.1 s has gone by, so the action is still waiting when the new window covers this one.
    Frames(6);
    stack->SpawnUIScreen("ConsentError");
    Wait(0.6);
    EXPECT_EQ(actions, 1) << "covered before its action";
}

TEST_F(ButtonActionTest, TheActionEndsWithItsInvokerAndTheNamedDeviationsAreOptions) {
    struct Dialog : engine::Component {};
    engine::GameObject* window = engine->CreateObject("HintPurchase", uiCanvas);
    auto* dialog = window->AddComponent<Dialog>();
    ButtonActionOptions onDialog;
    // The invocation is held by the dialog instead of the button, so destroying the dialog's
    // window drops it although the button lives on.
    onDialog.invoker = dialog;
    onDialog.actionName = "VideoClick";
    ButtonAction::BindButton(
        button, "BtnVideoClick", [this] { ++actions; }, onDialog);
    Click();
    EXPECT_TRUE(dialog->IsInvoking("VideoClick"));
    engine::Destroy(window); // the screen closes during the wait
    Wait(0.5);
    EXPECT_EQ(actions, 0);

    // BtnShowGameHelp: does not consult the gate.
    InputController::DisableInput();
    // With the gate shut, Perform returns false and drops the action. The count of 1 further down
    // comes from the ungated call alone.
    EXPECT_FALSE(ButtonAction::Perform(*button, "Refused", [this] { ++actions; }));
    ButtonActionOptions ungated;
    ungated.checkInput = false;
    EXPECT_TRUE(ButtonAction::Perform(
        *button, "LoadGamePlay", [this] { ++actions; }, ungated));
    Wait(0.3);
    EXPECT_EQ(actions, 1);
    // The keypad: its own sound, acting at once.
    InputController::EnableInput();
    ButtonActionOptions atOnce;
    atOnce.feedback = ButtonFeedback::None;
    atOnce.blockSeconds = 0;
    // With no delay the action runs inside Perform, before any frame is stepped, and zero block
    // seconds leave the gate open.
    atOnce.delay = 0;
    EXPECT_TRUE(ButtonAction::Perform(
        *button, "", [this] { ++actions; }, atOnce));
    EXPECT_EQ(actions, 2);
    EXPECT_TRUE(InputController::canInput());
}

} // namespace
