/*
 * Checks the switches for sound, music and vibration: their value in memory, the number stored for
 * them and the announcement to listeners. The stored numbers are inverted, with 0 for on and 1 for
 * off. The switches and their events are static and outlive a test, so the fixture resets values
 * and storage before each one and records what is announced from then on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/audio_manager.h"
#include "engine/storage/player_prefs.h"

using engine::PlayerPrefs;
using Orchardline::Controllers::AudioManager;

namespace {

class AudioManagerTest : public ::testing::Test {
  protected:
    std::vector<bool> sound, music, vibrate;
    engine::Subscription s1, s2, s3;
    void SetUp() override {
        // From here on no key exists, which the fresh installation test relies on.
        PlayerPrefs::Install(nullptr);
        AudioManager::SoundStatus = true;
        AudioManager::MusicStatus = true;
        AudioManager::VibrateStatus = false;
        s1 = AudioManager::OnSoundStatusChangedEvent.Subscribe([this](bool v) { sound.push_back(v); });
        s2 = AudioManager::OnMusicStatusChangedEvent.Subscribe([this](bool v) { music.push_back(v); });
        s3 = AudioManager::OnVibrateStatusChangedEvent.Subscribe([this](bool v) { vibrate.push_back(v); });
    }
    void TearDown() override { PlayerPrefs::Install(nullptr); }
};

TEST_F(AudioManagerTest, AFreshInstallationStoresTheDefaultsAndAnnouncesThem) {
    EXPECT_FALSE(PlayerPrefs::HasKey("isSoundEnabled"));
    AudioManager::initAudioStatus();
    // The fallback of -1 is neither stored value, so a missing key cannot pass for on or off.
    EXPECT_EQ(PlayerPrefs::GetInt("isSoundEnabled", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("isMusicEnabled", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("isVibrateEnabled", -1), 1);
    EXPECT_TRUE(AudioManager::isSoundEnabled());
    EXPECT_TRUE(AudioManager::isMusicEnabled());
    EXPECT_FALSE(AudioManager::isVibrateEnabled());
    EXPECT_EQ(sound, (std::vector<bool>{true}));
    EXPECT_EQ(music, (std::vector<bool>{true}));
    EXPECT_EQ(vibrate, (std::vector<bool>{false}));
}

TEST_F(AudioManagerTest, TogglingStoresTheInverseAndAnnouncesEveryTime) {
    AudioManager::initAudioStatus();
    // Loading has already announced the switch once; only the two toggles should be in the list.
    sound.clear();
    AudioManager::ToggleSoundStatus();
    EXPECT_EQ(PlayerPrefs::GetInt("isSoundEnabled", -1), 1);
    AudioManager::ToggleSoundStatus();
    EXPECT_EQ(PlayerPrefs::GetInt("isSoundEnabled", -1), 0);
    EXPECT_EQ(sound, (std::vector<bool>{false, true}));

    AudioManager::SetMusicStatus(true); // unchanged, still stored and announced
    // The first entry comes from loading and the second from the call above, because this list was
    // not cleared.
    EXPECT_EQ(music, (std::vector<bool>{true, true}));
    AudioManager::ToggleVibrateStatus();
    EXPECT_EQ(PlayerPrefs::GetInt("isVibrateEnabled", -1), 0);
    EXPECT_EQ(vibrate.back(), true);
}

TEST_F(AudioManagerTest, AnyStoredValueOtherThanZeroReadsAsOffAndIsRewritten) {
    // The value 2 reads as off and is stored again as 1. The 0 for vibration reads as on, although
    // vibration is off on a fresh installation.
    PlayerPrefs::SetInt("isMusicEnabled", 2);
    PlayerPrefs::SetInt("isVibrateEnabled", 0);
    AudioManager::initAudioStatus();
    EXPECT_FALSE(AudioManager::MusicStatus);
    EXPECT_EQ(PlayerPrefs::GetInt("isMusicEnabled", -1), 1);
    EXPECT_TRUE(AudioManager::VibrateStatus);
}

TEST_F(AudioManagerTest, TheAddAndRemoveOperations) {
    int calls = 0;
    auto id = AudioManager::AddSoundStatusListener([&](bool) { ++calls; });
    AudioManager::SetSoundStatus(false);
    // The listener holds a reference to the local counter while the event is static, so it must be
    // removed before the test returns. The change after the removal leaves the count at 1.
    AudioManager::RemoveSoundStatusListener(id);
    AudioManager::SetSoundStatus(true);
    EXPECT_EQ(calls, 1);
}

} // namespace
