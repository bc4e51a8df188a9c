#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One face of a font file: collection files (.ttc) hold several, told apart by their index.
struct FontFace {
    std::filesystem::path file;
    int index = 0;
    std::string family; // the family that was found, as fontconfig names it
};

struct FontChoice {
    FontFace regular;
    std::optional<FontFace> bold; // absent when the family has no bold face; draw the regular one bolder
};

// Finds the font file and face for a language code through fontconfig.
//
// Chinese, Japanese and Korean use the region's face of Noto Sans CJK ("Noto Sans CJK SC" for zh-Hans,
// "TC" for zh-Hant, "JP" for ja, "KR" for ko); every other language uses DejaVu Sans. When the wanted
// family is not installed, any installed font that fontconfig says covers the language is taken instead;
// when there is none, the lookup fails with a message naming what to install.
class FontResolver {
  public:
    // The family a language is meant to be drawn in.
    static std::string FamilyFor(std::string_view languageCode);
    // The language tag fontconfig knows the language by ("zh-tw" for zh-Hant, "nb" for nb).
    static std::string FontconfigLanguage(std::string_view languageCode);

    // The faces for the language; std::nullopt, with the reason in error, when no font fits.
    // Answers are kept, so asking again is cheap.
    std::optional<FontChoice> Resolve(std::string_view languageCode, std::string* error = nullptr);

    // The code points of utf8 that the face has no glyph for, each once, in order of appearance
    // (by the face's fontconfig character set). Control characters such as line breaks are layout and
    // are not checked; a byte sequence that is not UTF-8 is reported as U+FFFD.
    static std::vector<char32_t> MissingGlyphs(const FontFace& face, std::string_view utf8);
    // Every family name fontconfig records for the face.
    static std::vector<std::string> FamiliesOf(const FontFace& face);

  private:
    std::map<std::string, FontChoice, std::less<>> m_cache;
};

} // namespace engine
