#pragma once
#include <string>
#include <string_view>

namespace engine {

class PreferencesStore;

// The stored preferences as game components reach them: a static facade over the PreferencesStore the
// engine installs. Without an installed store (headless unit tests), calls go to a private in-memory
// store: reads return their defaults until a key is written, and nothing touches the disk.
// Main thread only, like the store.
class PlayerPrefs {
  public:
    PlayerPrefs() = delete;

    // Makes store the current store (it is not owned). nullptr goes back to a fresh, empty private
    // in-memory store. A store that is destroyed while installed uninstalls itself.
    static void Install(PreferencesStore* store);
    // The installed store, or nullptr.
    static PreferencesStore* Installed();

    static int GetInt(std::string_view key, int defaultValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetInt(std::string_view key, int value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the current store now if it has unsaved changes (PreferencesStore::Flush); true on success.
    static bool Save();

  private:
    friend class PreferencesStore;
    static PreferencesStore& Current();
    static void Forget(PreferencesStore* store);
};

} // namespace engine
