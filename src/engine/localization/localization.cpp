/*
 * Loads the language index and one text table per language, chooses the current language and looks
 * up texts by key. Load comes first, because it fills the lists and resets the language to the
 * default; Start then picks a stored or system language, and SetLanguage changes it later, stores
 * it and notifies subscribers. Lookups go from a language name through Find to its code, and from
 * the code to a table. Subscribers live in a process-wide list outside the class, addressed by id.
 */
#include "engine/localization/localization.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace engine {
namespace {

// The list used when the index file cannot be read; the index file is the one to edit.
const std::vector<LanguageInfo>& BuiltInLanguages() {
    // Names are the identifiers that Find compares exactly, and codes name the table files, so
    // "Japanese" is read from ja.json.
    static const std::vector<LanguageInfo> list = {
        {"Chinese-simplified", "zh-Hans", "简体中文"},
        {"Chinese-traditional", "zh-Hant", "繁體中文"},
        {"Czech", "cs", "Čeština"},
        {"Danish", "da", "Dansk"},
        {"Dutch", "nl", "Nederlands"},
        {"English", "en", "English"},
        {"Finnish", "fi", "Suomi"},
        {"French", "fr", "Français"},
        {"German", "de", "Deutsch"},
        {"Greek", "el", "Ελληνικά"},
        {"Indonesia", "id", "Bahasa Indonesia"},
        {"Italian", "it", "Italiano"},
        {"Japanese", "ja", "日本語"},
        {"Korean", "ko", "한국어"},
        {"Malay", "ms", "Bahasa Melayu"},
        {"Norwegian", "nb", "Norsk"},
        {"Polish", "pl", "Polski"},
        {"Portuguese", "pt", "Português"},
        {"Romanian", "ro", "Română"},
        {"Russian", "ru", "Русский"},
        {"Spanish", "es", "Español"},
        {"Swedish", "sv", "Svenska"},
        {"Turkish", "tr", "Türkçe"},
        {"Vietnamese", "vi", "Tiếng Việt"},
    };
    return list;
}

std::string Lower(std::string_view text) {
    // The cast to unsigned char below matters because std::tolower does not accept negative values
    // other than EOF, which bytes from 0x80 up can be as plain char.
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<nlohmann::json> ReadJson(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // The false argument turns parse exceptions off, so bad input comes back as a discarded value.
    nlohmann::json json = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (json.is_discarded()) {
        error = "not valid JSON: " + file.string();
        return std::nullopt;
    }
    return json;
}

// Index: {"languages": [{"name": ..., "code": ..., "native": ...}, ...]}, names and codes unique,
// English among them. Validated whole before anything is taken from it.
std::optional<std::vector<LanguageInfo>> ParseIndex(const nlohmann::json& json, std::string& error) {
    if (!json.is_object() || !json.contains("languages") || !json["languages"].is_array() ||
        json["languages"].empty()) {
        error = "no \"languages\" array";
        return std::nullopt;
    }
    std::vector<LanguageInfo> list;
    for (const auto& entry : json["languages"]) {
        // A missing field, one of another type and an entry that is no object all read as empty,
        // so the one check below catches each case for name and code.
        auto text = [&](const char* field) -> std::string {
            if (!entry.is_object() || !entry.contains(field) || !entry[field].is_string()) return {};
            return entry[field].get<std::string>();
        };
        LanguageInfo info{text("name"), text("code"), text("native")};
        if (info.name.empty() || info.code.empty()) {
            error = "an entry lacks its name or code";
            return std::nullopt;
        }
        if (info.nativeName.empty()) info.nativeName = info.name;
        // Uniqueness matters because Find returns the first entry with a name, and the code both
        // names the table file and keys m_tables.
        for (const auto& other : list) {
            if (other.name == info.name || other.code == info.code) {
                error = "duplicate language " + info.name;
                return std::nullopt;
            }
        }
        list.push_back(std::move(info));
    }
    if (std::none_of(list.begin(), list.end(),
                     [](const LanguageInfo& l) { return l.name == Localization::kDefaultLanguage; })) {
        error = "English is missing";
        return std::nullopt;
    }
    return list;
}

// One non-string value rejects the whole table: {"a": "x", "b": 3} fails on "b", and Load then
// leaves that language to the English table.
std::optional<Localization::TextTable> ParseTable(const nlohmann::json& json, std::string& error) {
    if (!json.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    Localization::TextTable table;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            error = "the value of \"" + key + "\" is not a string";
            return std::nullopt;
        }
        table.emplace(key, value.get<std::string>());
    }
    return table;
}

struct ListenerEntry {
    std::uint64_t id;
    Localization::Listener listener;
};

// Never destroyed, so that a subscription released during exit still finds the list.
std::vector<ListenerEntry>& Listeners() {
    static auto* listeners = new std::vector<ListenerEntry>();
    return *listeners;
}

// Starts at 1 because an id of 0 marks an empty Subscription.
std::uint64_t g_nextListenerId = 1;

void RemoveListener(std::uint64_t id) {
    auto& listeners = Listeners();
    std::erase_if(listeners, [id](const ListenerEntry& e) { return e.id == id; });
}

} // namespace

Localization::Subscription& Localization::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Releases the listener held so far before taking over the other one; leaving 0 in other
        // means a single handle is responsible for the id.
        Reset();
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void Localization::Subscription::Reset() {
    // The id is zeroed before the removal, so a second Reset does nothing.
    if (m_id != 0) RemoveListener(std::exchange(m_id, 0));
}

Localization& Localization::Instance() {
    static Localization instance;
    return instance;
}

// Returns false if the index or any table was unusable, yet the fallbacks leave the object ready
// for use. Pointers and references into the old lists, as from Find, LanguageCode or Table, do not
// survive another call.
bool Localization::Load(const std::filesystem::path& folder) {
    bool clean = true;
    std::string error;
    std::optional<std::vector<LanguageInfo>> list;
    if (auto json = ReadJson(folder / "languages.json", error)) list = ParseIndex(*json, error);
    if (!list) {
        LogWarning("localization: language index unusable (" + error + "); using the built-in list");
        list = BuiltInLanguages();
        clean = false;
    }
    m_languages = std::move(*list);
    m_names.clear();
    for (const auto& language : m_languages)
        m_names.push_back(language.name);

    m_tables.clear();
    // Each table stands alone: a bad one is skipped and leaves no entry for its code in m_tables,
    // which is what TableFor tests.
    for (const auto& language : m_languages) {
        std::optional<TextTable> table;
        if (auto json = ReadJson(folder / (language.code + ".json"), error)) table = ParseTable(*json, error);
        if (!table) {
            LogWarning("localization: table of " + language.name + " unusable (" + error +
                       "); it reads as English");
            clean = false;
            continue;
        }
        m_tables.emplace(language.code, std::move(*table));
    }
    m_current = std::string(kDefaultLanguage);
    m_reportedMissing.clear();
    return clean;
}

// Prefers the stored choice, then the locale, then the default; a stored name that the index does
// not list is ignored. Unlike SetLanguage, this neither writes the store nor notifies listeners.
void Localization::Start(std::string_view systemLocale) {
    std::string stored = m_store.read ? m_store.read() : std::string();
    if (Find(stored)) {
        m_current = stored;
    } else if (std::string fromLocale = LanguageForLocale(systemLocale); !fromLocale.empty()) {
        m_current = fromLocale;
    } else {
        m_current = std::string(kDefaultLanguage);
    }
    LogInfo("localization: language " + m_current);
}

const LanguageInfo* Localization::Find(std::string_view name) const {
    for (const auto& language : m_languages)
        if (language.name == name) return &language;
    return nullptr;
}

const std::string& Localization::LanguageCode() const {
    static const std::string english = "en";
    const LanguageInfo* language = Find(m_current);
    return language ? language->code : english;
}

bool Localization::SetLanguage(std::string_view name) {
    if (!Find(name)) {
        LogWarning("localization: unknown language \"" + std::string(name) + "\"; language unchanged");
        return false;
    }
    // The language is set before Raise, so listeners that translate in their callback already get
    // the new texts. Choosing the current language again also notifies.
    m_current = std::string(name);
    if (m_store.write) m_store.write(m_current);
    Raise(m_current);
    return true;
}

// Falls back to the English table for an unknown language or one without a table; null means
// English has none either.
const Localization::TextTable* Localization::TableFor(const LanguageInfo* language) const {
    if (language) {
        if (auto it = m_tables.find(language->code); it != m_tables.end()) return &it->second;
    }
    const LanguageInfo* english = Find(kDefaultLanguage);
    if (english) {
        if (auto it = m_tables.find(english->code); it != m_tables.end()) return &it->second;
    }
    return nullptr;
}

// The fallback works per table, not per key: a key absent from a loaded table returns the key
// itself, even if English has it.
std::string Localization::Lookup(const LanguageInfo* language, std::string_view key) const {
    if (const TextTable* table = TableFor(language)) {
        if (auto it = table->find(key); it != table->end()) return it->second;
    }
    std::string languageName = language ? language->name : std::string(kDefaultLanguage);
    // emplace reports true only for a new pair, so each language and key is logged once until Load
    // clears the set.
    if (m_reportedMissing.emplace(languageName, std::string(key)).second)
        LogWarning("localization: no " + languageName + " text for key \"" + std::string(key) + "\"");
    return std::string(key);
}

std::string Localization::Translate(std::string_view key) const {
    return Lookup(Find(m_current), key);
}

std::string Localization::TranslateIn(std::string_view languageName, std::string_view key) const {
    return Lookup(Find(languageName), key);
}

// Gives the language's own table without the English fallback; the static empty table keeps the
// returned reference valid when there is none.
const Localization::TextTable& Localization::Table(std::string_view languageName) const {
    static const TextTable empty;
    const LanguageInfo* language = Find(languageName);
    if (!language) return empty;
    auto it = m_tables.find(language->code);
    return it == m_tables.end() ? empty : it->second;
}

std::string Localization::LanguageForLocale(std::string_view locale) const {
    // "pt_BR.UTF-8@euro" -> "pt-br"; "C" and "POSIX" name no language.
    std::string tag = Lower(locale.substr(0, locale.find_first_of(".@")));
    std::replace(tag.begin(), tag.end(), '_', '-');
    if (tag.empty() || tag == "c" || tag == "posix") return {};
    std::string primary = tag.substr(0, tag.find('-'));

    std::string code;
    if (primary == "zh") {
        // "zh_TW.UTF-8" has become "zh-tw" here and selects zh-hant, while "zh_SG" or a plain "zh"
        // selects zh-hans. "hant" is searched for anywhere because a region may follow it, as in
        // "zh-hant-hk".
        bool traditional = tag.find("hant") != std::string::npos || tag.ends_with("-tw") ||
                           tag.ends_with("-hk") || tag.ends_with("-mo");
        code = traditional ? "zh-hant" : "zh-hans";
    } else if (primary == "no" || primary == "nn" || primary == "nb") {
        code = "nb";
    } else if (primary == "in") {
        code = "id"; // the old code of Indonesian
    } else {
        code = primary;
    }
    // Index codes may contain capitals, as in zh-Hans, so they are lowered to compare. A code the
    // index does not list gives an empty name, and Start then uses the default.
    for (const auto& language : m_languages)
        if (Lower(language.code) == code) return language.name;
    return {};
}

Localization::Subscription Localization::OnLanguageChanged(Listener listener) {
    std::uint64_t id = g_nextListenerId++;
    Listeners().push_back({id, std::move(listener)});
    return Subscription(id);
}

std::size_t Localization::ListenerCount() {
    return Listeners().size();
}

// Takes the name by value because a listener may call SetLanguage, which overwrites m_current
// while this loop is still passing the name on.
void Localization::Raise(std::string name) {
    // Work on a snapshot, and skip entries removed since it was taken.
    std::vector<ListenerEntry> snapshot = Listeners();
    // A listener may subscribe or unsubscribe while it runs, which would invalidate iterators into
    // the live list. Listeners added meanwhile are not called in this round.
    for (const auto& entry : snapshot) {
        const auto& live = Listeners();
        bool present =
            std::any_of(live.begin(), live.end(), [&](const ListenerEntry& e) { return e.id == entry.id; });
        if (present && entry.listener) entry.listener(name);
    }
}

} // namespace engine
