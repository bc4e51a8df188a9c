/*
 * Picks an installed font face for a language through fontconfig and tells which characters a face
 * lacks. Resolve maps the code to a preferred family, tries that family, then any face covering
 * the language, and caches the answer it accepts. Fontconfig answers a match request with its
 * nearest font, so the helpers check the family, weight or languages of the result before turning
 * it into a FontFace. MissingGlyphs and FamiliesOf instead look up a known face by file and index.
 */
#include "engine/localization/font_resolver.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <memory>

namespace engine {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
// Destroying a set also destroys the patterns in it, so strings and character sets read from those
// patterns die with it.
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSet = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

const FcChar8* U8(const char* s) {
    return reinterpret_cast<const FcChar8*>(s);
}

// Loads fontconfig's configuration once. It is released at exit, so that leak checkers see fontconfig's
// memory freed (they cannot follow the pointers it keeps).
bool FontconfigReady() {
    // The static initialiser runs once, so a failed FcInit is remembered and not retried.
    static const bool ready = [] {
        if (FcInit() != FcTrue) return false;
        std::atexit(FcFini);
        return true;
    }();
    return ready;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The pattern owns the strings it hands out, hence the copies. A font can carry several family
// names; the loop ends at the first index without a value.
std::vector<std::string> Families(const FcPattern* pattern) {
    std::vector<std::string> names;
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        names.emplace_back(reinterpret_cast<const char*>(name));
    return names;
}

bool HasFamily(const FcPattern* pattern, std::string_view family) {
    std::string wanted = Lower(family);
    for (const auto& name : Families(pattern))
        if (Lower(name) == wanted) return true;
    return false;
}

std::optional<FontFace> FaceOf(const FcPattern* match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    std::vector<std::string> families = Families(match);
    return FontFace{reinterpret_cast<const char*>(file), index, families.empty() ? "" : families.front()};
}

// The best installed match for the request; the caller judges whether it is acceptable.
Pattern Match(const char* family, const char* lang, int weight) {
    Pattern request(FcPatternCreate());
    if (family) FcPatternAddString(request.get(), FC_FAMILY, U8(family));
    if (lang) {
        // FcPatternAddLangSet stores its own copy, so the set made here must still be destroyed.
        FcLangSet* langs = FcLangSetCreate();
        FcLangSetAdd(langs, U8(lang));
        FcPatternAddLangSet(request.get(), FC_LANG, langs);
        FcLangSetDestroy(langs);
    }
    FcPatternAddInteger(request.get(), FC_WEIGHT, weight);
    FcPatternAddInteger(request.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(request.get(), FC_WIDTH, FC_WIDTH_NORMAL);
    // Fontconfig expects both substitutions before FcFontMatch: the first applies the configured
    // rules, the second fills in properties the request left unset.
    FcConfigSubstitute(nullptr, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(nullptr, request.get(), &result));
}

// The language set stays owned by the pattern. A font that differs only in territory still counts
// as covering the language.
bool CoversLanguage(const FcPattern* match, const char* lang) {
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(match, FC_LANG, 0, &langs) != FcResultMatch) return false;
    return FcLangSetHasLang(langs, U8(lang)) != FcLangDifferentLang;
}

int WeightOf(const FcPattern* match) {
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    return weight;
}

// The regular or bold face of the family, or nothing when the family (in that weight) is not installed.
std::optional<FontFace> FamilyFace(const std::string& family, bool bold) {
    Pattern match = Match(family.c_str(), nullptr, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    if (!match || !HasFamily(match.get(), family)) return std::nullopt;
    int weight = WeightOf(match.get());
    // Rejects a nearest match of the wrong weight. If only a regular face is installed, a bold
    // request comes back with weight 80, below the demibold 180, and yields nothing.
    if (bold ? weight < FC_WEIGHT_DEMIBOLD : weight >= FC_WEIGHT_DEMIBOLD) return std::nullopt;
    auto face = FaceOf(match.get());
    if (face) face->family = family;
    return face;
}

// Any installed face that covers the language, in the weight asked for when there is one.
std::optional<FontFace> LanguageFace(const std::string& lang, bool bold) {
    Pattern match = Match(nullptr, lang.c_str(), bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    if (!match || !CoversLanguage(match.get(), lang.c_str())) return std::nullopt;
    // Only bold is checked: a regular request takes whatever weight covers the language, because
    // it is the last resort before Resolve fails.
    if (bold && WeightOf(match.get()) < FC_WEIGHT_DEMIBOLD) return std::nullopt;
    return FaceOf(match.get());
}

// Decodes one UTF-8 sequence at text[pos]; advances pos. Malformed input yields U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    // An invalid lead byte or a cut-off sequence consumes one byte, so decoding resumes at the
    // next byte and the caller's loop keeps moving.
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return 0xFFFD;
    }
    // The mask strips the length bits from the lead byte: for C3 A9, 0xC3 & 0x1F is 3, and (3 <<
    // 6) | 0x29 gives U+00E9. A one-byte lead is taken whole, since the shifted mask would cut bit
    // 6.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Smallest value each length may encode, indexed by length. C0 AF decodes to 0x2F, below 0x80,
    // so this overlong form is refused, as are surrogates and values past 0x10FFFF.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    pos += length;
    if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

// The face's own record in fontconfig's list, with the requested objects.
FontSet ListFace(const FontFace& face, const char* object) {
    // File and index together single out one face, even inside a collection; the object set
    // decides which property the returned patterns carry.
    Pattern query(FcPatternCreate());
    FcPatternAddString(query.get(), FC_FILE, U8(face.file.c_str()));
    FcPatternAddInteger(query.get(), FC_INDEX, face.index);
    ObjectSet objects(FcObjectSetCreate());
    FcObjectSetAdd(objects.get(), object);
    return FontSet(FcFontList(nullptr, query.get(), objects.get()));
}

} // namespace

std::string FontResolver::FamilyFor(std::string_view languageCode) {
    std::string code = Lower(languageCode);
    if (code == "zh-hans" || code == "zh-cn" || code == "zh-sg" || code == "zh") return "Noto Sans CJK SC";
    if (code == "zh-hant" || code == "zh-tw" || code == "zh-hk" || code == "zh-mo") return "Noto Sans CJK TC";
    if (code == "ja") return "Noto Sans CJK JP";
    if (code == "ko") return "Noto Sans CJK KR";
    return "DejaVu Sans";
}

std::string FontResolver::FontconfigLanguage(std::string_view languageCode) {
    std::string code = Lower(languageCode);
    if (code == "zh-hans" || code == "zh") return "zh-cn";
    if (code == "zh-hant") return "zh-tw";
    return code;
}

// Answers are keyed by the code as spelled. Failures are not cached, so asking again searches and
// logs again.
std::optional<FontChoice> FontResolver::Resolve(std::string_view languageCode, std::string* error) {
    if (auto it = m_cache.find(languageCode); it != m_cache.end()) return it->second;
    auto fail = [&](std::string message) -> std::optional<FontChoice> {
        // Logging comes first because the message is moved into error afterwards.
        LogError("fonts: " + message);
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (!FontconfigReady()) return fail("fontconfig could not be initialised");

    std::string family = FamilyFor(languageCode);
    std::string lang = FontconfigLanguage(languageCode);
    FontChoice choice;
    if (auto regular = FamilyFace(family, false)) {
        choice.regular = *regular;
        choice.bold = FamilyFace(family, true);
    } else if (auto covering = LanguageFace(lang, false)) {
        LogWarning("fonts: " + family + " is not installed; " + std::string(languageCode) + " uses " +
                   covering->family + " (" + covering->file.string() + ")");
        choice.regular = *covering;
        choice.bold = LanguageFace(lang, true);
        // The bold lookup runs on its own and can land on another family; such a face is dropped
        // so that regular and bold stay one design.
        if (choice.bold && choice.bold->family != choice.regular.family) choice.bold.reset();
    } else {
        std::string package = family.starts_with("Noto") ? "fonts-noto-cjk" : "fonts-dejavu-core";
        return fail("no font for language " + std::string(languageCode) + ": " + family +
                    " is not installed and no installed font covers \"" + lang + "\" (install " + package +
                    ")");
    }
    m_cache.emplace(std::string(languageCode), choice);
    return choice;
}

std::vector<char32_t> FontResolver::MissingGlyphs(const FontFace& face, std::string_view utf8) {
    std::vector<char32_t> missing;
    auto note = [&](char32_t cp) {
        if (std::find(missing.begin(), missing.end(), cp) == missing.end()) missing.push_back(cp);
    };
    FcCharSet* charset = nullptr;
    // Declared outside the block because charset points into a pattern this set owns and must stay
    // valid through the loop.
    FontSet set;
    if (FontconfigReady()) {
        set = ListFace(face, FC_CHARSET);
        if (set && set->nfont > 0) FcPatternGetCharSet(set->fonts[0], FC_CHARSET, 0, &charset);
    }
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, pos);
        // Skips U+0000 to U+001F and U+007F to U+009F; the no-break space U+00A0 is checked again.
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue;
        // U+FFFD is noted even if the face has a glyph for it, and without a character set every
        // code point that gets here is noted.
        if (cp == 0xFFFD || !charset || !FcCharSetHasChar(charset, cp)) note(cp);
    }
    return missing;
}

std::vector<std::string> FontResolver::FamiliesOf(const FontFace& face) {
    if (!FontconfigReady()) return {};
    FontSet set = ListFace(face, FC_FAMILY);
    std::vector<std::string> names;
    if (!set) return names;
    // A face that fontconfig does not list leaves the set empty, and so the result.
    for (int i = 0; i < set->nfont; ++i)
        for (auto& name : Families(set->fonts[i]))
            names.push_back(std::move(name));
    return names;
}

} // namespace engine
