/*
 * Checks menu, game and effects audio by stepping the engine at 60 frames a second over a silent
 * backend and reading the clip, volume and play time of two sources. SetUp writes short WAV files
 * and builds the audio system; a test then calls MakeController, which puts the controller in the
 * scene and steps one frame. The stored number MainMenuBGSound, called k below, picks the tracks:
 * the game plays MainMenuBG[k] and the menus the other one. The stored switches run against their
 * names: 1 means off.
 */
#include "controllers/controllers_test_support.h"

#include "audio/ui_audio_controller.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_test_support.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/ui/button.h"

using namespace controllers_test;
using Orchardline::Controllers::AudioManager;

namespace {

// The engine owns the controller and both sources; ctl, music and effects just point at them, are
// null until MakeController runs, and are replaced when a test calls it again.
class UIAudioControllerTest : public ScreenFlowTest {
  protected:
    audio_test::AssetDir assets;
    // Borrowed: audio owns the backend, so this pointer is good until TearDown resets audio.
    engine::SilentAudioBackend* silent = nullptr;
    std::unique_ptr<engine::AudioSystem> audio;
    UIAudioController* ctl = nullptr;
    engine::AudioSource* music = nullptr;
    engine::AudioSource* effects = nullptr;

    void SetUp() override {
        ScreenFlowTest::SetUp();
        // The lengths matter to the waits below: no test plays a track to its end, a wait of 6 s
        // outlasts the piece of 5 s, and a wait of 0.3 s outlasts a tap of 0.25 s.
        audio_test::WriteWav(assets.sounds() / "track0.wav", 20);
        audio_test::WriteWav(assets.sounds() / "track1.wav", 30);
        audio_test::WriteWav(assets.sounds() / "piece.wav", 5);
        audio_test::WriteWav(assets.sounds() / "tap.wav", 0.25);
        audio_test::WriteWav(assets.sounds() / "close.wav", 0.25);
        auto backend = std::make_unique<engine::SilentAudioBackend>();
        // Taken before the move below, which leaves backend empty.
        silent = backend.get();
        audio = std::make_unique<engine::AudioSystem>(std::move(backend), engine.get());
        audio->SetAssetRoot(assets.root());
    }
    void TearDown() override {
        ScreenFlowTest::TearDown(); // the engine goes first: its sources let go of their voices
        audio.reset();
    }
    // The controller as the main scene holds it; Start runs on the next frame.
    void MakeController() {
        engine::GameObject* host = engine->CreateObject("UIAudioController");
        // Added to the controller's own object, because that is where the controller looks for its
        // effects source.
        effects = host->AddComponent<engine::AudioSource>();
        ctl = host->AddComponent<UIAudioController>();
        // The music source sits on a child object, so destroying the controller's object takes it
        // along too.
        music = engine->CreateObject("BGAudioSource", host)->AddComponent<engine::AudioSource>();
        ctl->BGAudioSource = music->SelfRef<engine::AudioSource>();
        ctl->MainMenuBG = {engine::AudioClip::Load("track0"), engine::AudioClip::Load("track1")};
        ctl->LevelCompleteBG = engine::AudioClip::Load("piece");
        ctl->ButtonTapSound = engine::AudioClip::Load("tap");
        ctl->Close_Button = engine::AudioClip::Load("close");
        // The clips and the music source are set before this frame, because Start runs in it.
        Frames(1);
    }
    // Gives an empty name when there is no clip, so a failed expectation reports a mismatch
    // instead of reading through null.
    std::string MusicClip() const { return music->clip() ? music->clip()->name() : std::string(); }
    engine::GameObject* MakeButton(const std::string& name) {
        engine::GameObject* b = engine->CreateObject(name, uiCanvas);
        b->AddComponent<engine::ui::Button>();
        return b;
    }
};

// A stored 1 for sound loads as SoundStatus false. The vibration switch had no stored value, and
// creation writes its default, 1, which is off.
TEST_F(UIAudioControllerTest, CreationLoadsTheSwitchesAndTakesItsOwnEffectsSource) {
    engine::PlayerPrefs::SetInt("isSoundEnabled", 1);
    MakeController();
    EXPECT_FALSE(AudioManager::SoundStatus);
    EXPECT_EQ(ctl->thisAudioSource, effects);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isVibrateEnabled", -1), 1);
    EXPECT_FALSE(music->isPlaying()) << "loading announces the switches before the listeners are added";
}

// k goes 0, 1, 0 over three starts. The preferences live outside the controller, so the value
// carries over when its object is destroyed and built again.
TEST_F(UIAudioControllerTest, TheMenuTrackAlternatesAtEveryStart) {
    MakeController();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MainMenuBGSound", -1), 0) << "fresh installation";
    for (int expected : {1, 0}) {
        engine::Destroy(&ctl->gameObject());
        // Lets the destroyed controller go before the next one is created.
        Frames(1);
        MakeController();
        EXPECT_EQ(engine::PlayerPrefs::GetInt("MainMenuBGSound", -1), expected);
    }
}

// The fade is linear: 0.5 s into 1 s gives half of 0.03, which is 0.015. Switching off stops the
// music without a fade, while switching on starts the same track from 0 with a new fade.
TEST_F(UIAudioControllerTest, MusicOffAndOnAgainRestartsTheMenusTrackFromTheBeginning) {
    MakeController(); // k = 0
    ctl->EnableBGSoundForMainMenu();
    EXPECT_EQ(MusicClip(), "track1") << "the menus play MainMenuBG[1 - k]";
    EXPECT_TRUE(music->loop());
    EXPECT_EQ(music->volume(), 0.f);
    Wait(0.5);
    EXPECT_NEAR(music->volume(), 0.015f, 0.001f) << "fading in to 0.03 over 1 s";
    Wait(1.5);
    EXPECT_NEAR(music->volume(), UIAudioController::kMusicVolume, 1e-4);
    EXPECT_NEAR(music->time(), 2.0, 0.02);

    AudioManager::SetMusicStatus(false);
    EXPECT_FALSE(music->isPlaying()) << "stops at once";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isMusicEnabled", -1), 1);
    Wait(0.5);
    AudioManager::SetMusicStatus(true);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(MusicClip(), "track1") << "the menu's track again";
    // Exactly 0 for both time and volume, because no frame has been stepped since the switch.
    EXPECT_EQ(music->time(), 0.0);
    EXPECT_EQ(music->volume(), 0.f);
    Wait(1.0);
    EXPECT_NEAR(music->volume(), UIAudioController::kMusicVolume, 1e-4);
    EXPECT_NEAR(music->time(), 1.0, 0.02);
}

// The menus and the game play different tracks, and the two change roles from one launch to the
// next. Going back and forth fades one into the other; a track asked for while it plays goes on.
TEST_F(UIAudioControllerTest, MenuAndGameTracksDifferAndChangeRolesAtEveryLaunch) {
    struct Launch {
        const char* menu;
        const char* game;
    };
    // Each row is one launch, with k = 0, 1, 0: the menu has track 1 - k and the game track k.
    const Launch launches[] = {{"track1", "track0"}, {"track0", "track1"}, {"track1", "track0"}};
    for (const Launch& l : launches) {
        SCOPED_TRACE(std::string("menu ") + l.menu);
        // The first pass has no controller yet; later passes remove the previous one, as a new
        // launch would.
        if (ctl) {
            engine::Destroy(&ctl->gameObject());
            Frames(1);
        }
        MakeController();
        ctl->EnableBGSoundForMainMenu();
        Wait(1.5);
        EXPECT_EQ(MusicClip(), l.menu);
        ctl->EnableBGSoundForGamePlay(0);
        // Covers 1 s of fading out, 1 s of fading in and a small margin.
        Wait(2.1);
        EXPECT_EQ(MusicClip(), l.game) << "the game's track, faded over";
        EXPECT_NEAR(music->volume(), UIAudioController::kMusicVolume, 1e-4);
        const double at = music->time();
        ctl->EnableBGSoundForGamePlay(0); // the next game
        Wait(0.5);
        EXPECT_NEAR(music->time(), at + 0.5, 0.02) << "goes on, not restarted";
        // Off and on without a frame between them: the controller has to remember which track was
        // asked for last, since the music starts anew.
        AudioManager::SetMusicStatus(false);
        AudioManager::SetMusicStatus(true);
        EXPECT_EQ(MusicClip(), l.game) << "switched on in the game: the game's track";
        // Three requests in the same frame. Earlier ones must not leave a clip change behind that
        // wins over the last.
        ctl->EnableBGSoundForMainMenu();  // back to the menu
        ctl->EnableBGSoundForGamePlay(0); // and straight into a game: the fade ends on the game's
        ctl->EnableBGSoundForMainMenu();  // ... then the menu's track, the last asked for
        Wait(2.1);
        EXPECT_EQ(MusicClip(), l.menu);
        EXPECT_TRUE(music->loop());
    }
}

TEST_F(UIAudioControllerTest, ReturningToTheMenuWhileMusicPlaysDoesNotRestartIt) {
    MakeController();
    ctl->EnableBGSoundForMainMenu();
    Wait(1.0);
    ctl->EnableBGSoundForMainMenu();
    EXPECT_NEAR(music->time(), 1.0, 0.02);
    // Sets the field directly, so no change is announced and the music is stopped by hand. That
    // leaves the switch to be checked by EnableBGSoundForMainMenu itself.
    AudioManager::MusicStatus = false;
    music->Stop();
    ctl->EnableBGSoundForMainMenu();
    EXPECT_FALSE(music->isPlaying()) << "music off: nothing starts";
}

// With k = 1 the menu has track0 and the game track1. The first second fades track0 out and the
// next fades track1 in, so the clip changes at the quiet point between them.
TEST_F(UIAudioControllerTest, GamePlayMusicFadesTheMenuOutThenTrackKIn) {
    engine::PlayerPrefs::SetInt("MainMenuBGSound", 0); // this start makes it 1: k = 1
    MakeController();
    // Gives the effects source a looping clip beforehand, so that the clearing done by the menu
    // call can be seen.
    ctl->thisAudioSource->SetClip(engine::AudioClip::Load("tap"));
    ctl->thisAudioSource->SetLoop(true);
    ctl->EnableBGSoundForMainMenu();
    EXPECT_EQ(ctl->thisAudioSource->clip(), nullptr) << "the effects source's clip is cleared";
    EXPECT_FALSE(ctl->thisAudioSource->loop());
    Wait(1.0);
    ctl->EnableBGSoundForGamePlay(0);
    Wait(0.5);
    EXPECT_EQ(MusicClip(), "track0");
    // Half way through the fade out: still the menu's clip, at half of 0.03.
    EXPECT_NEAR(music->volume(), 0.015f, 0.001f);
    Wait(0.5);
    Frames(1);
    EXPECT_EQ(MusicClip(), "track1");
    EXPECT_TRUE(music->loop());
    // Just after the change of clip the new fade has hardly begun; one frame of it adds 0.03 / 60
    // = 0.0005.
    EXPECT_LT(music->volume(), 0.002f);
    Wait(1.0);
    EXPECT_NEAR(music->volume(), UIAudioController::kMusicVolume, 1e-4);
}

// The piece lasts 5 s and does not loop, so it has ended by 6 s. The fade out lasts 1 s and stops
// the source at its end, not at the call: still playing after 0.5 s, stopped after 1 s.
TEST_F(UIAudioControllerTest, LevelCompleteMusicPlaysOnceAndTheFadeOutStopsTheMusic) {
    MakeController();
    ctl->EnableBGSoundForLevelComplete();
    EXPECT_EQ(MusicClip(), "piece");
    EXPECT_FALSE(music->loop());
    Wait(6);
    EXPECT_FALSE(music->isPlaying()) << "played once";

    ctl->EnableBGSoundForUI();
    Wait(0.5);
    ctl->DisableBGSoundForUI(true);
    Wait(0.5);
    EXPECT_TRUE(music->isPlaying());
    Wait(0.5);
    EXPECT_FALSE(music->isPlaying()) << "stopped at the end of the 1 s fade";
}

// The fade out would stop the music 1 s after it began. Switching on at 0.5 s has to cancel that
// stop, and the check at 1.5 s comes after the moment it was due.
TEST_F(UIAudioControllerTest, MusicSwitchedOnDuringAFadeOutIsNotStoppedByIt) {
    MakeController();
    ctl->EnableBGSoundForMainMenu();
    Wait(1.0);
    ctl->DisableBGSoundForUI(true);
    Wait(0.5);
    AudioManager::SetMusicStatus(true);
    Wait(1.0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->volume(), UIAudioController::kMusicVolume, 1e-4);
}

// The press animation does not depend on the sound switch: 0.1 s down to 0.9 and 0.1 s back to 1.
// Two presses in one frame, one through each overload, end at the same scales as a single press.
TEST_F(UIAudioControllerTest, TapsAreSilentWithSoundOffButButtonsStillShrinkAndGrowBack) {
    MakeController();
    engine::GameObject* button = MakeButton("BtnPlayClick");
    ctl->OnButtonTap(button, true);
    EXPECT_EQ(effects->oneShotsPlaying(), 1);
    // Long enough for both the tap sound (0.25 s) and the first animation (0.2 s) to finish.
    Wait(0.3);

    AudioManager::SetSoundStatus(false);
    ctl->OnButtonTap(button, true);
    ctl->OnButtonTap(button->GetComponent<engine::ui::Button>());
    ctl->PlayButtonCloseSound();
    EXPECT_EQ(effects->oneShotsPlaying(), 0);
    Wait(0.1);
    EXPECT_NEAR(button->rect().localScale.x, 0.9f, 1e-3);
    EXPECT_NEAR(button->rect().localScale.y, 0.9f, 1e-3);
    Wait(0.1);
    Frames(1);
    EXPECT_NEAR(button->rect().localScale.x, 1.f, 1e-4)
        << "a second press starts again from the resting scale";
}

TEST_F(UIAudioControllerTest, TheNoArgumentTapAnimatesOnlyASelectedButton) {
    MakeController();
    ctl->OnButtonTap(); // no UI system, nothing selected: the sound only
    EXPECT_EQ(effects->oneShotsPlaying(), 1);
    ctl->OnButtonTap(nullptr, false);
    // Still the one from the first call, since no frame has passed; with false no sound is added.
    EXPECT_EQ(effects->oneShotsPlaying(), 1);
}

// The switch is looked at twice for a delayed sound: when it is asked for and again when the wait
// is over.
TEST_F(UIAudioControllerTest, SoundSwitchedOffCutsAnEffectAndADelayedOneShotChecksAgain) {
    MakeController();
    ctl->OnPlayAudioOneShot(ctl->ButtonTapSound, 0);
    EXPECT_EQ(effects->oneShotsPlaying(), 1);
    AudioManager::SetSoundStatus(false);
    EXPECT_EQ(effects->oneShotsPlaying(), 0);

    AudioManager::SetSoundStatus(true);
    ctl->OnPlayAudioOneShot(ctl->ButtonTapSound, 0.1f);
    Frames(3);
    AudioManager::SetSoundStatus(false);
    // A repeated off must leave the sound off, where a toggle would turn it on again.
    AudioManager::SetSoundStatus(false);
    Wait(0.2);
    EXPECT_EQ(effects->oneShotsPlaying(), 0) << "switched off during the wait: nothing plays";

    AudioManager::SetSoundStatus(true);
    ctl->OnPlayAudioOneShot(ctl->ButtonTapSound, 0.1f);
    // 0.1 s is 6 frames of 1/60 s: silent after five, playing after the sixth.
    Frames(5);
    EXPECT_EQ(effects->oneShotsPlaying(), 0);
    Frames(1);
    EXPECT_EQ(effects->oneShotsPlaying(), 1);
}

TEST_F(UIAudioControllerTest, SetSoundVolumeSetsBothSources) {
    MakeController();
    ctl->SetSoundVolume(0.4f);
    EXPECT_FLOAT_EQ(effects->volume(), 0.4f);
    EXPECT_FLOAT_EQ(music->volume(), 0.4f);
}

// The reference is emptied but the source stays in the scene, so music can still be asked whether
// anything started it. The switch changes reach the controller as well and must cope with the
// empty reference.
TEST_F(UIAudioControllerTest, WithoutAMusicSourceTheMusicOperationsDoNothing) {
    MakeController();
    ctl->BGAudioSource.Reset();
    ctl->EnableBGSoundForMainMenu();
    ctl->EnableBGSoundForUI();
    ctl->EnableBGSoundForGamePlay(0);
    ctl->EnableBGSoundForLevelComplete();
    ctl->DisableBGSoundForUI(true);
    AudioManager::SetMusicStatus(false);
    AudioManager::SetMusicStatus(true);
    EXPECT_FALSE(music->isPlaying());
}

// The music fade takes 1 s, and the count is read after 3 + 1 + 30 frames, about 0.57 s. A count
// of zero therefore means the fade ended with its object and did not simply run out.
TEST_F(UIAudioControllerTest, TweensWhoseObjectIsDestroyedMidFlightEndQuietly) {
    MakeController();
    engine::GameObject* button = MakeButton("BtnHintClick");
    ctl->OnButtonTap(button, true);
    ctl->EnableBGSoundForMainMenu();
    Frames(3);
    engine::Destroy(button);
    engine::Destroy(&music->gameObject()); // the music source goes in the middle of its fade
    // The objects go in this frame; button and music must not be used after it.
    Frames(1);
    Wait(0.5);
    EXPECT_EQ(engine->Tweens().ActiveCount(), 0u);
    ctl->EnableBGSoundForUI(); // its music source is gone: nothing, no crash
    ctl->OnButtonTap(nullptr, true);
    Wait(0.3);
}

// Play time carries on across the loss: 1 s before and 1 s after make 2.0, with a wider tolerance
// for the change. New effects and the music switch must work afterwards too.
TEST_F(UIAudioControllerTest, MusicAndEffectsGoOnWhenTheSoundDeviceDisappears) {
    MakeController();
    ctl->EnableBGSoundForMainMenu();
    Wait(1.0);
    silent->SimulateDeviceLost();
    Frames(1);
    Wait(1.0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 2.0, 0.05);
    ctl->OnButtonTap(nullptr, true);
    EXPECT_EQ(effects->oneShotsPlaying(), 1);
    AudioManager::SetMusicStatus(false);
    EXPECT_FALSE(music->isPlaying());
    AudioManager::SetMusicStatus(true);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->time(), 0.0);
}

} // namespace
