/*
 * Drives an audio source through whole engine frames on the silent backend, so playing, looping,
 * fading and stopping can be checked without a sound device. The fixture gives the backend to an
 * audio system tied to the engine; a test then changes the source, steps frames of 1/60 s and
 * reads back the clip position, the one-shot count or the backend's voices. Clips are loaded by
 * name from a scratch folder, so the system must exist and know its asset root first. The last
 * tests take the system away or lose its device while sources live on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "audio_test_support.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

// Sixty steps make one second, so a frame count divided by 60 is clip time: 30 frames are 0.5 s
// and 15 are 0.25 s.
constexpr double kFrame = 1.0 / 60;

// Members are destroyed in reverse order: the audio system goes before the engine it points to,
// and the asset folder is removed last.
class AudioSourceTest : public ::testing::Test {
  protected:
    audio_test::AssetDir assets;
    Engine engine;
    SilentAudioBackend* silent = nullptr; // valid until a device loss replaces it
    std::unique_ptr<AudioSystem> audio;
    AudioSource* source = nullptr;

    void SetUp() override {
        auto backend = std::make_unique<SilentAudioBackend>();
        // Must be read before the move below, which leaves `backend` empty and gives the object to
        // the system.
        silent = backend.get();
        audio = std::make_unique<AudioSystem>(std::move(backend), &engine);
        audio->SetAssetRoot(assets.root());
        source = engine.CreateObject("Music")->AddComponent<AudioSource>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step(kFrame);
    }
    size_t Voices() { return audio->Backend().Voices().size(); }
    // Gives -1 when there is no voice or more than one, so an equality check against a real volume
    // fails on a wrong voice count too.
    float HeardVolume() { // of the source's only voice
        auto voices = audio->Backend().Voices();
        return voices.size() == 1 ? voices[0].volume : -1.f;
    }
};

TEST_F(AudioSourceTest, ClipPlaysOnRealTimeAndEndsAtItsEnd) {
    source->SetClip(AudioClip::Load("second"));
    EXPECT_DOUBLE_EQ(source->clip()->length(), 1.0);
    // At this scale 30 frames are only 0.125 s of game time, so the 0.5 s expected below can only
    // come from unscaled time.
    engine.timeScale = 0.25; // sound runs on real time
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);
    Frames(30);
    EXPECT_NEAR(source->time(), 0.5, 1e-9);
    // Frame 59 leaves the clip at 59/60 s, just short of its one second. Frame 60 reaches the end,
    // which frees the voice and puts the time back to 0.
    Frames(29);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);
    EXPECT_EQ(Voices(), 0u);
}

TEST_F(AudioSourceTest, PlayedDuringAFrameStartsCountingWithTheNextFrame) {
    struct Starter : Component {
        AudioSource* target;
        void Update() override {
            if (!target->isPlaying()) target->Play();
        }
    };
    source->SetClip(AudioClip::Load("second"));
    // The target has to be set before the first frame, because Update uses it without a null
    // check.
    engine.CreateObject("Starter")->AddComponent<Starter>()->target = source;
    Frames(1); // started within this frame
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);
    // Six more frames give 6/60 = 0.1 s. Had the starting frame counted as well, the time would be
    // 7/60, about 0.117 s.
    Frames(6);
    EXPECT_NEAR(source->time(), 0.1, 1e-9);
}

TEST_F(AudioSourceTest, LoopWrapsAndTurningItOffEndsAtTheClipEnd) {
    source->SetClip(AudioClip::Load("second"));
    source->SetLoop(true);
    source->Play();
    // 150 frames are 2.5 s: two full rounds of the one-second clip and half of the third, hence
    // 0.5.
    Frames(150);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5, 1e-6);
    source->SetLoop(false); // the current round plays out
    // From 0.5 s, 29 frames lead to about 0.983 s, still inside the round. The next two go one
    // frame past the end, so a small rounding error from the wraps does not decide the result.
    Frames(29);
    EXPECT_TRUE(source->isPlaying());
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StopThenPlayRestartsFromTheBeginning) {
    source->SetClip(AudioClip::Load("second"));
    source->SetLoop(true);
    source->Play();
    Frames(30);
    // Stopping gives up the position at once instead of keeping it for a later resume.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);
    Frames(10);
    source->Play();
    EXPECT_EQ(source->time(), 0.0);
    Frames(15);
    EXPECT_NEAR(source->time(), 0.25, 1e-9);
    source->Play(); // while playing: from the beginning again
    EXPECT_EQ(source->time(), 0.0);
    // The restart replaces the running voice; a second voice here would mean the clip sounds
    // twice.
    EXPECT_EQ(Voices(), 1u);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndStopCutsThem) {
    auto tap = AudioClip::Load("quarter");
    source->PlayOneShot(tap);
    source->PlayOneShot(tap, 0.5f);
    EXPECT_EQ(source->oneShotsPlaying(), 2);
    EXPECT_FALSE(source->isPlaying()) << "one-shots are not the source's clip";
    // The clip lasts 15 frames, so both one-shots are over by the 16th.
    Frames(16);
    EXPECT_EQ(source->oneShotsPlaying(), 0);

    source->SetClip(AudioClip::Load("second"));
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(tap);
    source->SetClip(nullptr); // a cleared clip stops the clip, not the one-shot
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 1);
    source->PlayOneShot(nullptr); // an empty slot plays nothing
    EXPECT_EQ(source->oneShotsPlaying(), 1);
    source->Stop();
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    EXPECT_EQ(Voices(), 0u);
}

TEST_F(AudioSourceTest, PlayDelayedWaitsForGameTime) {
    source->SetClip(AudioClip::Load("second"));
    engine.timeScale = 0.5;
    source->PlayDelayed(0.5); // 60 frames of 1/120 s game time
    // The wait uses up its 0.5 s on frame 60, and the clip starts there at 0 without counting that
    // frame.
    Frames(59);
    EXPECT_FALSE(source->isPlaying());
    Frames(1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);

    source->PlayDelayed(0.2); // stops the clip and waits again
    EXPECT_FALSE(source->isPlaying());
    source->Stop(); // cancels the pending play
    Frames(120);
    EXPECT_FALSE(source->isPlaying());

    source->PlayDelayed(0.2);
    source->gameObject().SetActive(false); // so does disabling
    source->gameObject().SetActive(true);
    Frames(120);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumeTweenFadesWhatPlays) {
    source->SetClip(AudioClip::Load("second"));
    source->SetLoop(true);
    // A source at volume 0 still plays and keeps its voice, which gives the fade below something
    // to raise.
    source->SetVolume(0);
    source->Play();
    TweenVolume(source, 0.03f, 1.0);
    // Halfway through the fade only the bounds are checked, so the test does not depend on the
    // shape of the tween's curve.
    Frames(30);
    EXPECT_GT(HeardVolume(), 0.f);
    EXPECT_LT(HeardVolume(), 0.03f);
    Frames(30);
    EXPECT_FLOAT_EQ(source->volume(), 0.03f);
    EXPECT_FLOAT_EQ(HeardVolume(), 0.03f);

    // Muting silences the voice but leaves the source's own volume alone, so unmuting brings back
    // 0.03.
    source->SetMute(true);
    EXPECT_EQ(HeardVolume(), 0.f);
    EXPECT_FLOAT_EQ(source->volume(), 0.03f);
    source->SetMute(false);
    EXPECT_FLOAT_EQ(HeardVolume(), 0.03f);

    // Fade out, then stop at the end of the fade.
    bool done = false;
    TweenVolume(source, 0.f, 1.0)->OnComplete([&] {
        source->Stop();
        done = true;
    });
    // At frame 59 the clip still plays although it is almost silent. What ends it is the callback
    // on frame 60, not the low volume.
    Frames(59);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->volume(), 0.f);
}

TEST_F(AudioSourceTest, OneShotVolumeIsScaledAndFollowsTheSource) {
    source->SetVolume(0.8f);
    // The heard volume is the source's volume times the one-shot's scale: 0.8 * 0.5 = 0.4, and
    // after the change 0.2 * 0.5 = 0.1, for a sound that was already playing.
    source->PlayOneShot(AudioClip::Load("quarter"), 0.5f);
    EXPECT_FLOAT_EQ(HeardVolume(), 0.4f);
    source->SetVolume(0.2f);
    EXPECT_FLOAT_EQ(HeardVolume(), 0.1f);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsEverything) {
    source->SetClip(AudioClip::Load("second"));
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(AudioClip::Load("quarter"));
    // Both the clip and the one-shot end inside this call; no frame has to pass first.
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Voices(), 0u);
    source->Play(); // a disabled source does not play
    EXPECT_EQ(Voices(), 0u);
    source->gameObject().SetActive(true);
    EXPECT_EQ(Voices(), 0u) << "enabling does not resume";

    source->Play();
    auto tween = TweenVolume(source, 0.f, 1.0);
    Destroy(&source->gameObject());
    // Destruction waits for the end of a frame. The voices must be gone after this one, and the
    // tween, whose handle is kept to ask it, after the next.
    Frames(1);
    EXPECT_EQ(Voices(), 0u);
    Frames(1);
    EXPECT_FALSE(tween->IsActive()) << "the fade ends with its source";
}

TEST_F(AudioSourceTest, ClipThatCannotLoadIsLoggedOncePerNameAndPlaysNothing) {
    const auto logFile = assets.root() / "log.txt";
    SetLogFile(logFile);
    SetLogToStderr(false);
    auto missing = AudioClip::Load("missing");
    EXPECT_FALSE(missing->loaded());
    // A failed load still gives a clip object, not null, and the same name gives the same object
    // again.
    EXPECT_EQ(AudioClip::Load("missing"), missing);
    EXPECT_FALSE(AudioClip::Load("broken")->loaded());
    source->SetClip(missing);
    source->Play();
    source->Play();
    source->PlayOneShot(missing);
    source->PlayOneShot(AudioClip::Load("broken"));
    Frames(2);
    // The log settings outlive the test, so they are put back before the log is read and checked.
    SetLogFile({});
    SetLogToStderr(true);

    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    EXPECT_EQ(Voices(), 0u);
    std::ifstream in(logFile);
    std::string line;
    int missingLines = 0, brokenLines = 0;
    while (std::getline(in, line)) {
        // The comparison adds 1 or 0. The missing clip was loaded twice, set, and played three
        // times, yet one line is expected for it.
        missingLines += line.find("clip missing") != std::string::npos;
        brokenLines += line.find("clip broken") != std::string::npos;
    }
    EXPECT_EQ(missingLines, 1);
    EXPECT_EQ(brokenLines, 1);
}

TEST_F(AudioSourceTest, ClipNamedBeforeTheSystemExistsLoadsWhenPlayed) {
    // The backend goes with its system, so `silent` must not be used from here on.
    audio.reset();
    auto early = AudioClip::Load("second");
    EXPECT_FALSE(early->loaded());
    source->SetClip(early);
    source->Play(); // no audio system: nothing plays, nothing breaks
    EXPECT_FALSE(source->isPlaying());

    audio = std::make_unique<AudioSystem>(std::make_unique<SilentAudioBackend>(), &engine);
    // The new system knows nothing of the old one's asset root. Once it is set, the clip the
    // source still holds can load by its name.
    audio->SetAssetRoot(assets.root());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, LostDeviceCarriesEveryVoiceOnSilently) {
    auto music = engine.CreateObject("Music2")->AddComponent<AudioSource>();
    music->SetClip(AudioClip::Load("second"));
    music->SetLoop(true);
    music->SetVolume(0);
    music->Play();
    TweenVolume(music, 0.03f, 1.0);
    Frames(30);
    source->PlayOneShot(AudioClip::Load("quarter"));
    const double before = music->time();

    silent->SimulateDeviceLost();
    silent = nullptr; // replaced at the end of the next frame
    Frames(1);
    EXPECT_EQ(audio->BackendName(), "silent");
    EXPECT_TRUE(music->isPlaying());
    // The swap costs no time and adds none: 30 frames before it, 31 after.
    EXPECT_NEAR(music->time(), before + kFrame, 1e-9);
    EXPECT_EQ(source->oneShotsPlaying(), 1);

    // The fade has 31 frames behind it, so 30 more take it past its 60. The one-shot needs only 15
    // and ends on the way.
    Frames(30); // the fade goes on, the one-shot ends, new sounds play
    EXPECT_FLOAT_EQ(music->volume(), 0.03f);
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    source->SetClip(AudioClip::Load("quarter"));
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(AudioClip::Load("quarter")->length(), 0.25, 1e-12);
    Frames(16);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(music->isPlaying());
}

} // namespace
