/*
 * Checks how Localization loads the language index and the translation tables, picks a language,
 * looks up texts and tells listeners of a change. Lookups fall back in steps: from the chosen
 * language to English, and from there to the key itself. One group of tests uses the shipped
 * tables; the other copies them to a scratch folder and damages one file at a time. Listeners and
 * the stderr switch are shared by the whole process rather than owned by one Localization, so
 * tests release or restore them before they end.
 */
#include "engine/core/log.h"
#include "engine/localization/localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Localization;

const fs::path kTables = fs::path(SUDOKU_SOURCE_DIR) / "assets" / "i18n";

// These names identify the languages in lookups and in the stored choice, so their spelling must
// match exactly. The order counts too, as whole lists are compared.
const std::vector<std::string> kSpecNames = {"Chinese-simplified",
                                             "Chinese-traditional",
                                             "Czech",
                                             "Danish",
                                             "Dutch",
                                             "English",
                                             "Finnish",
                                             "French",
                                             "German",
                                             "Greek",
                                             "Indonesia",
                                             "Italian",
                                             "Japanese",
                                             "Korean",
                                             "Malay",
                                             "Norwegian",
                                             "Polish",
                                             "Portuguese",
                                             "Romanian",
                                             "Russian",
                                             "Spanish",
                                             "Swedish",
                                             "Turkish",
                                             "Vietnamese"};

// The keys the game's code looks up by name; every table must have them.
const std::vector<std::string> kCodeKeys = {"ON",        "OFF",
                                            "EASY",      "MEDIUM",
                                            "HARD",      "EXPERT",
                                            "DAILY",     "You have made 3 mistakes and lost this game",
                                            "Excellent", "Challenge Completed",
                                            "Awesome",   "Version"};

// EXPECT rather than ASSERT, since a function returning a value cannot use ASSERT. After a failed
// load the calling test still goes on, with whatever fallbacks apply.
Localization LoadShipped() {
    Localization l10n;
    EXPECT_TRUE(l10n.Load(kTables)) << "the shipped tables must load without any fallback";
    return l10n;
}

// A scratch folder with copies of the shipped tables, for breaking them.
class ScratchTables : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id plus counter gives each test its own folder, even when several test processes
        // run at once.
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("sudoku-l10n-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir);
        // Copies the entries one by one as plain files, so the tables folder is expected to have
        // no subfolders.
        for (const auto& entry : fs::directory_iterator(kTables))
            fs::copy_file(entry.path(), dir / entry.path().filename());
        // The tests in this group provoke load errors on purpose. TearDown turns the output on
        // again because the switch outlives the fixture.
        engine::SetLogToStderr(false);
    }
    void TearDown() override {
        engine::SetLogToStderr(true);
        fs::remove_all(dir);
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the following Load.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << text;
    }
    fs::path dir;
};

TEST(Localization, TwentyFourNamesInTheGamesOrder) {
    Localization l10n = LoadShipped();
    EXPECT_EQ(l10n.Languages(), kSpecNames);
    ASSERT_EQ(l10n.LanguageList().size(), 24u);
    for (const auto& language : l10n.LanguageList()) {
        EXPECT_FALSE(language.code.empty()) << language.name;
        EXPECT_FALSE(language.nativeName.empty()) << language.name;
    }
}

TEST(Localization, EveryTableHasEveryEnglishKeyAndNoOther) {
    Localization l10n = LoadShipped();
    const auto& english = l10n.Table("English");
    // Guards the comparisons below: against a nearly empty English table they would pass without
    // checking much.
    ASSERT_GT(english.size(), 50u);
    for (const auto& key : kCodeKeys)
        EXPECT_TRUE(english.count(key)) << "English lacks " << key;
    for (const auto& name : l10n.Languages()) {
        const auto& table = l10n.Table(name);
        EXPECT_EQ(table.size(), english.size()) << name;
        for (const auto& [key, text] : english) {
            auto it = table.find(key);
            // Ends the test here because the following lines dereference the iterator.
            ASSERT_NE(it, table.end()) << name << " lacks \"" << key << "\"";
            EXPECT_FALSE(it->second.empty()) << name << " has an empty \"" << key << "\"";
            // A first non-blank character at position 0 means no leading space, tab or newline. A
            // text of blanks alone fails as well.
            EXPECT_EQ(it->second.find_first_not_of(" \t\n"), 0u) << name << " \"" << key << "\"";
        }
        // Equal sizes already rule out extra keys once every English key is found; this pass names
        // the culprit in the message.
        for (const auto& [key, text] : table)
            EXPECT_TRUE(english.count(key)) << name << " has \"" << key << "\" that English lacks";
    }
}

TEST(Localization, GameOverMessageHoldsTheLimitDigitOnce) {
    // The game-over dialog replaces every "3" of this text by the mistake limit.
    Localization l10n = LoadShipped();
    for (const auto& name : l10n.Languages()) {
        std::string text = l10n.TranslateIn(name, "You have made 3 mistakes and lost this game");
        // Counting bytes is enough: in UTF-8 no byte of a multi-byte character can equal the ASCII
        // digit. With none the limit would not be shown, and with two it would appear twice.
        EXPECT_EQ(std::count(text.begin(), text.end(), '3'), 1) << name << ": " << text;
    }
}

TEST(Localization, TranslatesInTheCurrentLanguage) {
    Localization l10n = LoadShipped();
    // Start has not been called, so English is the language in force right after loading.
    EXPECT_EQ(l10n.CurrentLanguage(), "English");
    EXPECT_EQ(l10n.LanguageCode(), "en");
    EXPECT_EQ(l10n.Translate("EASY"), "Easy");
    ASSERT_TRUE(l10n.SetLanguage("German"));
    EXPECT_EQ(l10n.CurrentLanguage(), "German");
    EXPECT_EQ(l10n.LanguageCode(), "de");
    EXPECT_EQ(l10n.Translate("ON"), "AN");
    ASSERT_TRUE(l10n.SetLanguage("Chinese-traditional"));
    EXPECT_EQ(l10n.LanguageCode(), "zh-Hant");
    EXPECT_EQ(l10n.Translate("Settings"), "設定");
}

// Leaves the stderr output on, unlike tests which silence it, because the log lines themselves are
// under test. Capture begins after loading, so only the lookups are recorded.
TEST(Localization, MissingKeyReadsAsTheKeyAndIsLoggedOncePerLanguage) {
    Localization l10n = LoadShipped();
    testing::internal::CaptureStderr();
    EXPECT_EQ(l10n.Translate("No such key"), "No such key");
    EXPECT_EQ(l10n.Translate("No such key"), "No such key");
    l10n.SetLanguage("French");
    EXPECT_EQ(l10n.Translate("No such key"), "No such key");
    std::string log = testing::internal::GetCapturedStderr();
    auto count = [&](const std::string& needle) {
        std::size_t n = 0;
        // Goes on searching one character after each hit, so every occurrence in the captured text
        // is counted.
        for (auto pos = log.find(needle); pos != std::string::npos; pos = log.find(needle, pos + 1))
            ++n;
        return n;
    };
    // Three lookups must give two lines: the repeat in English adds none, and the French miss adds
    // its own line without repeating the English one.
    EXPECT_EQ(count("no English text for key \"No such key\""), 1u) << log;
    EXPECT_EQ(count("no French text for key \"No such key\""), 1u) << log;
}

TEST(Localization, SetLanguageRaisesTheChangeEventEveryTime) {
    Localization l10n = LoadShipped();
    std::vector<std::string> heard;
    // The returned object has to be kept in a variable: a discarded one would unsubscribe at once
    // and nothing would be heard.
    auto subscription =
        Localization::OnLanguageChanged([&](const std::string& name) { heard.push_back(name); });
    EXPECT_TRUE(l10n.SetLanguage("Korean"));
    EXPECT_TRUE(l10n.SetLanguage("Korean")); // choosing the current language again still announces it
    EXPECT_EQ(heard, (std::vector<std::string>{"Korean", "Korean"}));
}

TEST(Localization, UnknownLanguageChangesNothingAndRaisesNothing) {
    Localization l10n = LoadShipped();
    // Chosen before the listener is added, so the counter sees nothing but the two rejected names.
    l10n.SetLanguage("Swedish");
    int calls = 0;
    auto subscription = Localization::OnLanguageChanged([&](const std::string&) { ++calls; });
    engine::SetLogToStderr(false);
    EXPECT_FALSE(l10n.SetLanguage("Klingon"));
    EXPECT_FALSE(l10n.SetLanguage("swedish")); // names are exact
    engine::SetLogToStderr(true);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(l10n.CurrentLanguage(), "Swedish");
}

TEST(Localization, ListenersAreCalledInOrderAndRemovalDuringARaiseIsSafe) {
    Localization l10n = LoadShipped();
    std::vector<int> calls;
    // Declared before the first listener because its callback refers to both. Destruction runs in
    // reverse, so that callback is gone before the objects it uses.
    Localization::Subscription second;
    Localization::Subscription added;
    auto first = Localization::OnLanguageChanged([&](const std::string&) {
        calls.push_back(1);
        // At this point the second listener has not had its turn in the current raise, so its
        // absence from the result proves that the removal took effect at once.
        second.Reset(); // removed during the raise: not called after its removal
        added = Localization::OnLanguageChanged([&](const std::string&) { calls.push_back(4); });
    });
    second = Localization::OnLanguageChanged([&](const std::string&) { calls.push_back(2); });
    auto third = Localization::OnLanguageChanged([&](const std::string&) { calls.push_back(3); });
    l10n.SetLanguage("Dutch");
    EXPECT_EQ(calls, (std::vector<int>{1, 3})); // the listener added during the raise waits for the next
    calls.clear();
    // With the first listener gone, the next raise records no 1 and adds nobody. The listener
    // added during the earlier raise now runs, after the third, giving {3, 4}.
    first.Reset();
    l10n.SetLanguage("Dutch");
    EXPECT_EQ(calls, (std::vector<int>{3, 4}));
}

TEST(Localization, SubscriptionLeavesTheEventWhenItGoesOutOfScope) {
    // Counts are compared with this starting value, since other listeners in the process may
    // already be registered.
    std::size_t before = Localization::ListenerCount();
    {
        auto subscription = Localization::OnLanguageChanged([](const std::string&) {});
        EXPECT_EQ(Localization::ListenerCount(), before + 1);
        // Moving hands over the one registration: the count stays the same, and the emptied source
        // removes nothing when it is destroyed.
        Localization::Subscription moved = std::move(subscription);
        EXPECT_FALSE(subscription.Active());
        EXPECT_EQ(Localization::ListenerCount(), before + 1);
    }
    EXPECT_EQ(Localization::ListenerCount(), before);
}

TEST(Localization, StoresTheChoiceAndRestoresItAtStart) {
    std::string stored;
    // A pair of functions, one reading and one writing, both on the local string. It stands in for
    // real settings and lets the test see or alter what is stored.
    Localization::Store store{[&] { return stored; }, [&](const std::string& name) { stored = name; }};
    {
        Localization l10n = LoadShipped();
        l10n.SetStore(store);
        // Nothing is stored yet and the "C" locale names no language, so English stays.
        l10n.Start("C");
        EXPECT_EQ(l10n.CurrentLanguage(), "English");
        l10n.SetLanguage("Polish");
        EXPECT_EQ(stored, "Polish");
    }
    // A second instance shares nothing with the first but the store, as after a restart of the
    // game. The store is set before Start, which reads it.
    Localization next = LoadShipped();
    next.SetStore(store);
    next.Start("ja_JP.UTF-8"); // a stored choice wins over the locale
    EXPECT_EQ(next.CurrentLanguage(), "Polish");
    stored = "Elvish";
    // With the stored name rejected, the locale decides, as it would on a first start.
    next.Start("ja_JP.UTF-8"); // an unknown stored name is ignored
    EXPECT_EQ(next.CurrentLanguage(), "Japanese");
}

TEST(Localization, MatchesSystemLocales) {
    Localization l10n = LoadShipped();
    // Territory and encoding are ignored for most languages: Austrian German has no table of its
    // own and gets the German one.
    EXPECT_EQ(l10n.LanguageForLocale("de_AT.UTF-8"), "German");
    EXPECT_EQ(l10n.LanguageForLocale("pt_BR"), "Portuguese");
    // For Chinese the territory decides the script, unless the locale names the script itself, as
    // "zh-Hant-HK" does with hyphens in place of underscores.
    EXPECT_EQ(l10n.LanguageForLocale("zh_CN.UTF-8"), "Chinese-simplified");
    EXPECT_EQ(l10n.LanguageForLocale("zh_TW.UTF-8"), "Chinese-traditional");
    EXPECT_EQ(l10n.LanguageForLocale("zh-Hant-HK"), "Chinese-traditional");
    EXPECT_EQ(l10n.LanguageForLocale("zh_SG"), "Chinese-simplified");
    // The codes "nn" and "no" both lead to the single Norwegian table.
    EXPECT_EQ(l10n.LanguageForLocale("nn_NO.UTF-8"), "Norwegian");
    EXPECT_EQ(l10n.LanguageForLocale("no"), "Norwegian");
    EXPECT_EQ(l10n.LanguageForLocale("id_ID"), "Indonesia");
    EXPECT_EQ(l10n.LanguageForLocale("ms_MY"), "Malay");
    EXPECT_EQ(l10n.LanguageForLocale("el_GR.UTF-8"), "Greek");
    // An empty result means no match and leaves the choice to the caller. That covers the neutral
    // locales as well as a real language without a table, such as Thai.
    EXPECT_EQ(l10n.LanguageForLocale("C.UTF-8"), "");
    EXPECT_EQ(l10n.LanguageForLocale("POSIX"), "");
    EXPECT_EQ(l10n.LanguageForLocale("th_TH"), "");
    EXPECT_EQ(l10n.LanguageForLocale(""), "");
}

TEST_F(ScratchTables, CorruptTableReadsAsEnglish) {
    // The JSON breaks off after one complete pair, so the test can tell whether a half-read table
    // is kept.
    Write("de.json", "{\"ON\": \"AN\", ");
    Localization l10n;
    EXPECT_FALSE(l10n.Load(dir));
    EXPECT_EQ(l10n.Languages().size(), 24u);
    ASSERT_TRUE(l10n.SetLanguage("German")); // the language can still be chosen
    // "Easy" is the English text, not the key "EASY", so the fallback went to the English table
    // and not straight to the key.
    EXPECT_EQ(l10n.Translate("EASY"), "Easy");
    // Would read "AN" if the readable part of the broken file had been used.
    EXPECT_EQ(l10n.Translate("ON"), "ON");
    l10n.SetLanguage("French");
    // Damage to one table must leave the others as they were.
    EXPECT_EQ(l10n.Translate("EASY"), "Facile");
}

TEST_F(ScratchTables, TableWithANonTextValueIsRejectedWhole) {
    // One number among the values spoils the table: even the sound "ON" entry is dropped, and the
    // lookup gives the English text.
    Write("fr.json", "{\"ON\": \"OUI\", \"OFF\": 7}");
    Localization l10n;
    EXPECT_FALSE(l10n.Load(dir));
    l10n.SetLanguage("French");
    EXPECT_EQ(l10n.Translate("ON"), "ON");
}

TEST_F(ScratchTables, MissingTableReadsAsEnglish) {
    fs::remove(dir / "ja.json");
    Localization l10n;
    EXPECT_FALSE(l10n.Load(dir));
    l10n.SetLanguage("Japanese");
    EXPECT_EQ(l10n.LanguageCode(), "ja"); // the font still follows the chosen language
    EXPECT_EQ(l10n.Translate("Hint"), "Hint");
}

TEST_F(ScratchTables, MissingOrBrokenIndexFallsBackToTheBuiltInList) {
    // Four ways to spoil the index: no file at all, an array where an object is expected, an entry
    // with only a name, and a list that lacks English as well as native names.
    for (const std::string broken : {"", "[1, 2]", "{\"languages\": [{\"name\": \"English\"}]}",
                                     "{\"languages\": [{\"name\": \"German\", \"code\": \"de\"}]}"}) {
        if (broken.empty())
            fs::remove(dir / "languages.json");
        else
            Write("languages.json", broken);
        Localization l10n;
        // Load reports the failure but still reads the tables through the built-in list, which is
        // why Russian text comes out below.
        EXPECT_FALSE(l10n.Load(dir)) << broken;
        EXPECT_EQ(l10n.Languages(), kSpecNames) << broken;
        l10n.SetLanguage("Russian");
        EXPECT_EQ(l10n.Translate("Play"), "Играть") << broken;
    }
}

// Points at a folder that does not exist, so neither index nor tables are found. The language list
// and the choice of language must work all the same.
TEST(Localization, EmptyFolderNeverCrashes) {
    engine::SetLogToStderr(false);
    Localization l10n;
    EXPECT_FALSE(l10n.Load(fs::temp_directory_path() / "sudoku-l10n-no-such-folder"));
    EXPECT_EQ(l10n.Languages().size(), 24u);
    EXPECT_EQ(l10n.CurrentLanguage(), "English");
    // With the English table absent too, the last step of the fallback applies and the key itself
    // is returned, not "Easy".
    EXPECT_EQ(l10n.Translate("EASY"), "EASY");
    EXPECT_TRUE(l10n.SetLanguage("Greek"));
    EXPECT_EQ(l10n.Translate("Hint"), "Hint");
    engine::SetLogToStderr(true);
}

TEST(Localization, IndexMatchesTheBuiltInList) {
    // The built-in list is the fallback of the index file; they must not drift apart.
    Localization shipped = LoadShipped();
    engine::SetLogToStderr(false);
    Localization builtIn;
    // The result is ignored, since loading from a missing folder is bound to fail. The call serves
    // to fill the list with the built-in languages.
    builtIn.Load(fs::temp_directory_path() / "sudoku-l10n-no-such-folder");
    engine::SetLogToStderr(true);
    // Must end the test when the sizes differ, because the loop indexes both lists by the same
    // position.
    ASSERT_EQ(shipped.LanguageList().size(), builtIn.LanguageList().size());
    for (std::size_t i = 0; i < shipped.LanguageList().size(); ++i) {
        EXPECT_EQ(shipped.LanguageList()[i].name, builtIn.LanguageList()[i].name);
        EXPECT_EQ(shipped.LanguageList()[i].code, builtIn.LanguageList()[i].code);
        EXPECT_EQ(shipped.LanguageList()[i].nativeName, builtIn.LanguageList()[i].nativeName);
    }
}

} // namespace
