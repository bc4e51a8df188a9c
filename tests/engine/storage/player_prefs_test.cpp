/*
 * Checks the static preference calls that game code makes without holding a store. Calls go to the
 * installed PreferencesStore, or to a store in memory while none is installed. That choice is
 * shared by the whole process, so the order of installing, writing and destroying stores decides
 * where a value ends up.
 */
#include "engine/storage/player_prefs.h"

#include "engine/storage/data_folder.h"
#include "engine/storage/preferences_store.h"
#include "engine/storage/storage_test_support.h"

#include <gtest/gtest.h>
#include <memory>

using engine::DataFolder;
using engine::PlayerPrefs;
using engine::PreferencesStore;
using namespace storage_test;

// Installing nullptr before and after each test clears the shared state, so no test sees values or
// a store left by another.
class PlayerPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override { PlayerPrefs::Install(nullptr); }
    void TearDown() override { PlayerPrefs::Install(nullptr); }
};

TEST_F(PlayerPrefsTest, WithoutAStoreReadsDefaultsAndWritesStayInMemory) {
    EXPECT_EQ(PlayerPrefs::Installed(), nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("PrivacyPolicy", 0), 0);
    EXPECT_EQ(PlayerPrefs::GetString("SessionLastOpenedTime", "x"), "x");
    EXPECT_FALSE(PlayerPrefs::HasKey("PrivacyPolicy"));
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    PlayerPrefs::SetString("SessionLastOpenedTime", "123");
    EXPECT_EQ(PlayerPrefs::GetInt("PrivacyPolicy", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetString("SessionLastOpenedTime", ""), "123");
    // A value of the other type reads as the default and is not converted.
    EXPECT_EQ(PlayerPrefs::GetString("PrivacyPolicy", "wrong type"), "wrong type");
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteKey("PrivacyPolicy");
    EXPECT_FALSE(PlayerPrefs::HasKey("PrivacyPolicy"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("SessionLastOpenedTime"));
}

TEST_F(PlayerPrefsTest, InstallingNothingStartsAFreshMemoryStore) {
    PlayerPrefs::SetInt("a", 1);
    // No store was installed before either, yet this call still discards the values held in
    // memory.
    PlayerPrefs::Install(nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
}

TEST_F(PlayerPrefsTest, CallsGoToTheInstalledStore) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    // Set before the store is installed: it must not be carried over into the store or its file.
    PlayerPrefs::SetInt("memory only", 1);
    {
        PreferencesStore store(folder);
        PlayerPrefs::Install(&store);
        EXPECT_EQ(PlayerPrefs::Installed(), &store);
        EXPECT_FALSE(PlayerPrefs::HasKey("memory only"));
        PlayerPrefs::SetInt("isSoundEnabled", 1);
        PlayerPrefs::SetString("SessionPauseTime", "638412345678901234");
        EXPECT_EQ(store.GetInt("isSoundEnabled", 0), 1);
        EXPECT_TRUE(store.IsDirty());
        EXPECT_TRUE(PlayerPrefs::Save());
        EXPECT_FALSE(store.IsDirty());
        EXPECT_EQ(store.WriteCount(), 1u);
        // Deleting after Save leaves an unsaved change, which the store's destructor has to flush
        // at the end of the block.
        PlayerPrefs::DeleteKey("SessionPauseTime");
        EXPECT_FALSE(store.HasKey("SessionPauseTime"));
    }
    // The destroyed store uninstalled itself; its last change was flushed.
    EXPECT_EQ(PlayerPrefs::Installed(), nullptr);
    PreferencesStore reloaded(folder);
    EXPECT_EQ(reloaded.GetInt("isSoundEnabled", 0), 1);
    EXPECT_FALSE(reloaded.HasKey("SessionPauseTime"));
}

TEST_F(PlayerPrefsTest, DestroyingAStoreThatIsNotInstalledLeavesTheInstalledOne) {
    auto installed = std::make_unique<PreferencesStore>();
    PlayerPrefs::Install(installed.get());
    { PreferencesStore other; }
    // A store that goes away may uninstall itself alone; clearing the pointer regardless would cut
    // off the one still in use.
    EXPECT_EQ(PlayerPrefs::Installed(), installed.get());
    PlayerPrefs::Install(nullptr);
}
