/*
 * Checks that FontResolver finds, for each language code, a font face able to draw the game's
 * texts. A face is a file plus an index, as one collection file can hold several faces; Resolve
 * picks the regular and bold ones, and MissingGlyphs and FamiliesOf then inspect what was picked.
 * The tests run against fonts installed on the machine, so DejaVu Sans and Noto Sans CJK must be
 * present, and against the translation tables in the source tree.
 */
#include "engine/localization/font_resolver.h"
#include "engine/localization/localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::FontResolver;
using engine::Localization;

// Taken from the source tree, so a newly added translation is checked without being copied
// anywhere first.
const fs::path kTables = fs::path(SUDOKU_SOURCE_DIR) / "assets" / "i18n";

// Texts every screen may show whatever the language: digits, counts, times, the English month names of
// the date labels and the version number.
const char* kSharedTexts = "0123456789 / : . 0/3 00:16:40 January February March April May June July "
                           "August September October November December Version 1.0.0";

// Lists code points for failure messages, such as " U+6570 U+72EC", since the characters
// themselves may not be drawable where the log is read. Sixteen bytes hold the prefix, up to eight
// hex digits and the terminator.
std::string Describe(const std::vector<char32_t>& missing) {
    std::string out;
    for (char32_t cp : missing) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, " U+%04X", static_cast<unsigned>(cp));
        out += buffer;
    }
    return out;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(FontResolver, FamiliesByLanguage) {
    EXPECT_EQ(FontResolver::FamilyFor("zh-Hans"), "Noto Sans CJK SC");
    EXPECT_EQ(FontResolver::FamilyFor("zh-Hant"), "Noto Sans CJK TC");
    EXPECT_EQ(FontResolver::FamilyFor("ja"), "Noto Sans CJK JP");
    EXPECT_EQ(FontResolver::FamilyFor("ko"), "Noto Sans CJK KR");
    for (const char* code : {"en", "cs", "el", "ru", "tr", "vi", "ro", "pl"})
        EXPECT_EQ(FontResolver::FamilyFor(code), "DejaVu Sans") << code;
    // Fontconfig tells the two Chinese scripts apart by territory, so the script codes used by the
    // game have to be translated.
    EXPECT_EQ(FontResolver::FontconfigLanguage("zh-Hant"), "zh-tw");
    EXPECT_EQ(FontResolver::FontconfigLanguage("zh-Hans"), "zh-cn");
}

// The "no missing glyphs" guarantee: in each of the 24 languages, every character of every translation,
// of the language's own name in the language list and of the shared texts has a glyph in the face that
// the resolver picks for that language, regular and bold.
TEST(FontResolver, EveryTranslationHasItsGlyphsInTheResolvedFont) {
    Localization l10n;
    ASSERT_TRUE(l10n.Load(kTables));
    FontResolver fonts;
    for (const auto& language : l10n.LanguageList()) {
        std::string error;
        auto choice = fonts.Resolve(language.code, &error);
        // Must stop the test on failure, because the choice is dereferenced right after; the error
        // text says why no face was found.
        ASSERT_TRUE(choice) << language.name << ": " << error;
        std::vector<engine::FontFace> faces{choice->regular};
        // Bold is optional in a choice. Here a missing one is passed over, while the tests of
        // families below require it.
        if (choice->bold) faces.push_back(*choice->bold);
        for (const auto& face : faces) {
            // The index belongs in the message because the file name alone does not identify a
            // face within a collection.
            std::string where =
                language.name + " in " + face.file.string() + "#" + std::to_string(face.index);
            // Tables are looked up by the language's name, whereas fonts are resolved by its code.
            for (const auto& [key, text] : l10n.Table(language.name)) {
                auto missing = FontResolver::MissingGlyphs(face, text);
                EXPECT_TRUE(missing.empty())
                    << where << " lacks" << Describe(missing) << " for \"" << key << "\": " << text;
            }
            auto missing = FontResolver::MissingGlyphs(face, language.nativeName);
            EXPECT_TRUE(missing.empty()) << where << " lacks" << Describe(missing) << " of its own name";
            missing = FontResolver::MissingGlyphs(face, kSharedTexts);
            EXPECT_TRUE(missing.empty()) << where << " lacks" << Describe(missing) << " of the shared texts";
        }
    }
}

TEST(FontResolver, CjkLanguagesGetTheFaceOfTheirRegion) {
    FontResolver fonts;
    struct Case {
        const char* code;
        const char* family;
    };
    // Collects the four regular indices, to show at the end that no two regions ended up with the
    // same face.
    std::vector<int> indices;
    for (Case c : {Case{"zh-Hans", "Noto Sans CJK SC"}, Case{"zh-Hant", "Noto Sans CJK TC"},
                   Case{"ja", "Noto Sans CJK JP"}, Case{"ko", "Noto Sans CJK KR"}}) {
        std::string error;
        auto choice = fonts.Resolve(c.code, &error);
        ASSERT_TRUE(choice) << c.code << ": " << error;
        EXPECT_EQ(choice->regular.family, c.family) << c.code;
        // The face at that index of the collection is the region's own, not merely one of the collection.
        EXPECT_TRUE(Has(FontResolver::FamiliesOf(choice->regular), c.family))
            << c.code << " resolved to " << choice->regular.file << "#" << choice->regular.index;
        ASSERT_TRUE(choice->bold) << c.code;
        EXPECT_TRUE(Has(FontResolver::FamiliesOf(*choice->bold), c.family)) << c.code;
        // The bold face has to come from a file of its own, not from another index of the regular
        // one.
        EXPECT_NE(choice->bold->file, choice->regular.file) << c.code;
        indices.push_back(choice->regular.index);
    }
    std::sort(indices.begin(), indices.end());
    // std::unique only finds neighbouring duplicates, hence the sort; it returns the end when
    // there are none. With {1, 1, 2, 3} it would return one position earlier. Only indices are
    // compared, so the test relies on the regional faces sharing one collection: four separate
    // files each at index 0 would fail.
    EXPECT_EQ(std::unique(indices.begin(), indices.end()), indices.end()) << "two regions share a face";
}

// Covers Latin, Greek, Cyrillic and Vietnamese text, which all share one family. Both the family
// name read from the face and the file name are checked, so a substitute font would fail.
TEST(FontResolver, OtherLanguagesGetDejaVuSansWithItsBoldFace) {
    FontResolver fonts;
    for (const char* code : {"en", "el", "ru", "vi"}) {
        auto choice = fonts.Resolve(code);
        ASSERT_TRUE(choice) << code;
        EXPECT_TRUE(Has(FontResolver::FamiliesOf(choice->regular), "DejaVu Sans")) << code;
        EXPECT_EQ(choice->regular.file.filename(), "DejaVuSans.ttf") << code;
        ASSERT_TRUE(choice->bold) << code;
        EXPECT_EQ(choice->bold->file.filename(), "DejaVuSans-Bold.ttf") << code;
    }
}

TEST(FontResolver, ResolvingAgainGivesTheSameAnswer) {
    FontResolver fonts;
    auto first = fonts.Resolve("ko");
    // Asks the same resolver again, so a remembered answer and a fresh lookup must agree on both
    // file and index.
    auto second = fonts.Resolve("ko");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->regular.file, second->regular.file);
    EXPECT_EQ(first->regular.index, second->regular.index);
}

TEST(FontResolver, MissingGlyphsReportsWhatTheFaceLacks) {
    FontResolver fonts;
    auto latin = fonts.Resolve("en");
    ASSERT_TRUE(latin);
    // The trailing newline has no visible glyph and must not count as missing.
    EXPECT_TRUE(FontResolver::MissingGlyphs(latin->regular, "Tiếng Việt, Ελληνικά, Русский, ș ț\n").empty());
    auto missing = FontResolver::MissingGlyphs(latin->regular, "数独 数");
    // The first character occurs twice in the text but is reported once, and the space between is
    // not reported because the face has it.
    EXPECT_EQ(missing, (std::vector<char32_t>{0x6570, 0x72EC}));
    // Bytes that are not UTF-8 are reported, not skipped.
    missing = FontResolver::MissingGlyphs(latin->regular, std::string("a\xC3", 2));
    // 0xC3 opens a two-byte sequence that never continues, so it is reported as U+FFFD, the
    // replacement character, while the "a" before it is found.
    EXPECT_EQ(missing, (std::vector<char32_t>{0xFFFD}));
    // A face that does not exist has no glyphs at all.
    missing = FontResolver::MissingGlyphs({"/nonexistent/font.ttf", 0, "None"}, "A");
    // A file that cannot be opened shows up as missing characters in the result, not as an
    // exception.
    EXPECT_EQ(missing, (std::vector<char32_t>{U'A'}));
}

} // namespace
