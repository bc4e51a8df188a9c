/*
 * Checks the SDL mixer backend alone and behind an audio system, on SDL's dummy driver or on one
 * that does not exist. The driver is chosen by an environment variable, which must be set before a
 * backend opens. The mixer plays in real time, so the playback test sleeps and then calls Update
 * before asking whether a voice has ended. The last test removes the device during play and
 * expects the silent backend to take over.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "audio_test_support.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/backend/sdl/sdl_audio_backend.h"
#include "engine/core/engine.h"

using namespace engine;

namespace {

// Sets SDL's audio driver for one test and puts the old value back.
class AudioDriver {
  public:
    explicit AudioDriver(const char* name) {
        // The old value is copied into a string first, because setenv may invalidate the pointer
        // that getenv returned.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_)
            ::setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else
            ::unsetenv("SDL_AUDIODRIVER");
    }

  private:
    // Empty means the variable was not set at all, which differs from being set to an empty
    // string; the destructor then unsets it.
    std::optional<std::string> old_;
};

TEST(SdlAudioBackendTest, NoDeviceFallsBackToSilence) {
    AudioDriver driver("no-such-driver");
    auto backend = CreateSdlAudioBackend();
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->Name(), "silent");
}

// SDL's dummy driver consumes sound in real time without a device: the real mixer path.
class SdlMixerTest : public ::testing::Test {
  protected:
    // Declared first, so the variable is set before SetUp opens the mixer and restored only after
    // the mixer is destroyed.
    AudioDriver driver{"dummy"};
    audio_test::AssetDir assets;
    std::unique_ptr<SdlMixerAudioBackend> mixer;
    void SetUp() override {
        std::string error;
        mixer = SdlMixerAudioBackend::Open(error);
        // A skip in SetUp keeps the test body from running, so the tests can use `mixer` without a
        // null check.
        if (!mixer) GTEST_SKIP() << "SDL's dummy audio driver is not available: " << error;
    }
};

// Decoded whole and streamed from its file, a clip plays the same way.
class SdlMixerPlayTest : public SdlMixerTest, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(DecodedAndStreamed, SdlMixerPlayTest, ::testing::Bool());

TEST_P(SdlMixerPlayTest, PlaysAClipToItsEnd) {
    const bool streamed = GetParam();
    // A threshold of 0 makes even this 0.25 s clip stream, so one short file covers both ways of
    // playing.
    if (streamed) mixer->SetStreamAbove(0);
    double length = 0;
    std::string error;
    ClipId clip = mixer->LoadClip(assets.sounds() / "quarter.wav", length, error);
    ASSERT_NE(clip, 0) << error;
    EXPECT_NEAR(length, 0.25, 0.001);
    EXPECT_EQ(mixer->IsStreamed(clip), streamed);
    EXPECT_EQ(mixer->LoadClip(assets.sounds() / "absent.wav", length, error), 0);
    EXPECT_FALSE(error.empty());

    ASSERT_TRUE(mixer->Play(1, clip, 0.5f, false));
    ASSERT_TRUE(mixer->Play(2, clip, 0.5f, true));
    mixer->Update(0.1);
    EXPECT_TRUE(mixer->IsPlaying(1));
    // The two Update calls add up to 0.2 s, less than the clip's 0.25 s, so the end of voice 1 has
    // to come from the mixer's own playback during the sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    mixer->Update(0.1);
    EXPECT_FALSE(mixer->IsPlaying(1)) << "the mixer has played it out";
    EXPECT_TRUE(mixer->IsPlaying(2)) << "the looping voice goes on";
    mixer->SetLoop(2, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    mixer->Update(0.1);
    EXPECT_FALSE(mixer->IsPlaying(2)) << "looping off: it ends after its round";
    EXPECT_FALSE(mixer->Play(3, 99, 1.f, false));
}

TEST_F(SdlMixerTest, RemovedDeviceSwitchesTheSystemToSilence) {
    Engine engine;
    // The system takes over the mixer and the fixture's pointer is null afterwards. Being declared
    // after the engine, the system is also destroyed before it.
    AudioSystem audio(std::move(mixer), &engine);
    audio.SetAssetRoot(assets.root());
    auto* music = engine.CreateObject("Music")->AddComponent<AudioSource>();
    music->SetClip(AudioClip::Load("second"));
    music->SetLoop(true);
    music->SetVolume(0.03f);
    music->Play();
    for (int i = 0; i < 6; ++i)
        engine.Step(1.0 / 60);
    EXPECT_EQ(audio.BackendName(), "sdl-mixer");
    EXPECT_NEAR(music->time(), 0.1, 1e-9);

    SdlMixerAudioBackend::SimulateDeviceRemoved();
    // One step is enough for the swap and counts like any other: 6 + 1 frames make 7/60 s.
    engine.Step(1.0 / 60);
    EXPECT_EQ(audio.BackendName(), "silent");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 7.0 / 60, 1e-9);
    EXPECT_FLOAT_EQ(audio.Backend().Voices().at(0).volume, 0.03f);
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
}

} // namespace
