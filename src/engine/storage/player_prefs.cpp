/*
 * Routes each static preference call to the installed store, or to a private one when none is
 * installed. The accessors look the store up through Current() on every call, so a change of store
 * takes effect at the next call.
 */
#include "engine/storage/player_prefs.h"

#include "engine/storage/preferences_store.h"

#include <memory>

namespace engine {
namespace {

PreferencesStore* g_installed = nullptr;

// Created on first use, so it does not depend on the initialisation order of other globals.
std::unique_ptr<PreferencesStore>& PrivateStore() {
    static std::unique_ptr<PreferencesStore> store = std::make_unique<PreferencesStore>();
    return store;
}

} // namespace

void PlayerPrefs::Install(PreferencesStore* store) {
    g_installed = store;
    // Replacing the private store discards the values written to it earlier.
    if (!store) PrivateStore() = std::make_unique<PreferencesStore>();
}

PreferencesStore* PlayerPrefs::Installed() {
    return g_installed;
}

PreferencesStore& PlayerPrefs::Current() {
    return g_installed ? *g_installed : *PrivateStore();
}

void PlayerPrefs::Forget(PreferencesStore* store) {
    // The comparison keeps a dying store from uninstalling a different one that has taken its
    // place.
    if (g_installed == store) g_installed = nullptr;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Current().GetInt(key, defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Current().GetString(key, defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Current().SetInt(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Current().SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return Current().HasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Current().DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
    Current().DeleteAll();
}

bool PlayerPrefs::Save() {
    return Current().Flush();
}

} // namespace engine
