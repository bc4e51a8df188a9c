#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// One interface language: the name the game and its screens use ("Chinese-traditional"), its code
// (the table's file name, BCP 47: "zh-Hant") and its own name for display in a language list ("繁體中文").
struct LanguageInfo {
    std::string name;
    std::string code;
    std::string nativeName;
};

// The localisation package: the language list, the current language and the translation of text keys.
//
// The folder holds "languages.json" (the languages in the order of the language list) and one flat JSON
// object per language, "<code>.json", mapping text keys to translations. Keys are the English texts or
// short upper-case words ("ON", "EASY"); see docs/text-keys.md.
//
// Failures never reach the caller: a missing or unreadable index falls back to the built-in list of the
// 24 languages, a missing or unreadable table makes its language read the English table, and a key
// without a translation reads as the key itself. Each failure is logged once.
class Localization {
  public:
    using Listener = std::function<void(const std::string& languageName)>;

    using TextTable = std::map<std::string, std::string, std::less<>>;

    // Scoped membership of the static change event; leaving the scope removes the listener.
    class Subscription {
      public:
        Subscription() = default;
        explicit Subscription(std::uint64_t id) : m_id(id) {}
        Subscription(Subscription&& other) noexcept : m_id(std::exchange(other.m_id, 0)) {}
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { Reset(); }
        void Reset();
        bool Active() const { return m_id != 0; }

      private:
        std::uint64_t m_id = 0;
    };

    // Where the chosen language is kept between runs. The package stores the language name under
    // kPreferenceKey through these two functions; the app wires them to the engine's preferences.
    struct Store {
        std::function<std::string()> read; // "" when nothing is stored
        std::function<void(const std::string& name)> write;
    };
    static constexpr std::string_view kPreferenceKey = "Localization.Language";
    static constexpr std::string_view kDefaultLanguage = "English";

    // The package the game's labels use; tests make their own instances.
    static Localization& Instance();

    // Reads the index and every table from the folder. Returns false when anything had to fall back.
    // The current language becomes English until Start or SetLanguage chooses another.
    bool Load(const std::filesystem::path& folder);

    // Chooses the language at start-up: the stored choice if it names a language, else the one matching
    // the system locale (as in LANG, "pt_BR.UTF-8"), else English. Raises no event and writes nothing.
    void Start(std::string_view systemLocale);
    void SetStore(Store store) { m_store = std::move(store); }

    // The language names in the order of the language list.
    const std::vector<std::string>& Languages() const { return m_names; }
    const std::vector<LanguageInfo>& LanguageList() const { return m_languages; }
    const LanguageInfo* Find(std::string_view name) const;

    const std::string& CurrentLanguage() const { return m_current; }
    // Code of the current language, for the font lookup (FontResolver).
    const std::string& LanguageCode() const;

    // Makes name the current language for every localisation: stores it, then raises the change event,
    // also when it was already current. An unknown name changes nothing, raises nothing, returns false.
    bool SetLanguage(std::string_view name);

    // The translation of key in the current language; the key itself when there is none.
    std::string Translate(std::string_view key) const;
    // The translation of key in the named language (used by tests and tools); same fallbacks.
    std::string TranslateIn(std::string_view languageName, std::string_view key) const;
    // Every key and text of a language's table as loaded (empty when the language has none).
    const TextTable& Table(std::string_view languageName) const;

    // The language whose code or locale matches ("de", "de_AT.UTF-8", "zh_TW", "nb_NO"); "" when none.
    std::string LanguageForLocale(std::string_view locale) const;

    // The static change event: listeners are called with the new language name, in the order added.
    // A listener added during a raise is not called in it; one removed during a raise is not called after.
    // FIXME: This is a minimal callback list of its own; move it to the engine's static event type.
    [[nodiscard]] static Subscription OnLanguageChanged(Listener listener);
    static std::size_t ListenerCount();

  private:
    const TextTable* TableFor(const LanguageInfo* language) const;
    std::string Lookup(const LanguageInfo* language, std::string_view key) const;
    static void Raise(std::string name);

    std::vector<LanguageInfo> m_languages;
    std::vector<std::string> m_names;
    std::map<std::string, TextTable, std::less<>> m_tables; // by code; absent when the file failed
    std::string m_current{kDefaultLanguage};
    Store m_store;
    mutable std::set<std::pair<std::string, std::string>> m_reportedMissing; // (language, key)
};

} // namespace engine
