/*
 * Breaks text into lines at a given pixel size and searches for the largest size whose lines fit
 * the box. LayoutText runs one Break per size it tries. Break takes the text paragraph by
 * paragraph, has Pieces cut each one where a line may end, and fills lines greedily with those
 * pieces. The search assumes that if a size fits, the smaller ones do too.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

// One UTF-8 code point starting at s[i]; returns its length in bytes (1 for bad bytes).
size_t Decode(std::string_view s, size_t i, char32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length; a stray continuation byte counts as a
    // single character.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the string is read as one byte, so the loop below stays
    // inside s.
    if (i + n > s.size()) n = 1;
    if (n == 1) {
        cp = c;
        return 1;
    }
    // The mask drops the length bits. For E3 81 82, n is 3 and the mask 0x0F, leaving 3; adding
    // six bits twice gives 0xC1, then U+3042.
    cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return n;
}

// Ideographs, kana and full-width forms: a line may break before and after each one.
bool BreaksAround(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Closing punctuation never starts a line.
bool NoBreakBefore(char32_t cp) {
    switch (cp) {
    case U'、':
    case U'。':
    case U'，':
    case U'．':
    case U'！':
    case U'？':
    case U'）':
    case U'」':
    case U'』':
    case U'】':
    case U'〉':
    case U'》':
    case U'：':
    case U'；':
    case U'ー':
    case U'…':
    case U'ぁ':
    case U'ぃ':
    case U'ぅ':
    case U'ぇ':
    case U'ぉ':
    case U'っ':
    case U'ゃ':
    case U'ゅ':
    case U'ょ':
    case U'ァ':
    case U'ィ':
    case U'ゥ':
    case U'ェ':
    case U'ォ':
    case U'ッ':
    case U'ャ':
    case U'ュ':
    case U'ョ':
    case U'.':
    case U',':
    case U'!':
    case U'?':
    case U')':
    case U':':
    case U';':
    case U'%':
        return true;
    default:
        return false;
    }
}

// Splits a paragraph into pieces between which a line may break. Spaces stay at the end of the
// piece before them.
std::vector<std::string_view> Pieces(std::string_view para) {
    std::vector<std::string_view> out;
    size_t start = 0, i = 0;
    char32_t prev = 0;
    bool prevSpace = false;
    while (i < para.size()) {
        char32_t cp;
        size_t n = Decode(para, i, cp);
        bool space = cp == U' ';
        // i > start rules out empty pieces, and a space never opens one. "ab cd" gives "ab " and
        // "cd"; "日本。" gives "日" and "本。", as the full stop may not start a piece there.
        bool boundary = i > start && !space &&
                        (prevSpace || ((BreaksAround(cp) || BreaksAround(prev)) && !NoBreakBefore(cp)));
        if (boundary) {
            out.push_back(para.substr(start, i - start));
            start = i;
        }
        prev = cp;
        prevSpace = space;
        i += n;
    }
    if (start < para.size()) out.push_back(para.substr(start));
    return out;
}

// Spaces at a line's end count neither towards its width nor in the stored text.
std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

struct Attempt {
    std::vector<TextLayoutLine> lines;
    float maxWidth = 0;
    bool widthOk = true;
};

// With breakWords off, a piece wider than the box stays whole and clears widthOk, which tells
// LayoutText that this size does not fit.
Attempt Break(TextMeasurer& m, const TextLayoutParams& p, int px, bool wrap, bool breakWords) {
    Attempt a;
    auto width = [&](std::string_view s) { return s.empty() ? 0.f : m.TextWidth(p.font, px, s); };
    auto emit = [&](std::string_view s) {
        s = TrimRight(s);
        float w = width(s);
        a.lines.push_back({std::string(s), w});
        a.maxWidth = std::max(a.maxWidth, w);
        if (w > p.boxWidth + 0.5f) a.widthOk = false;
    };
    std::string_view text = p.text;
    size_t pos = 0;
    for (;;) {
        size_t nl = text.find('\n', pos);
        std::string_view para =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        if (!wrap) {
            emit(para);
        } else {
            std::string line;
            for (std::string_view piece : Pieces(para)) {
                std::string candidate = line + std::string(piece);
                // An empty line takes its piece whatever the width; otherwise a too wide piece
                // would first emit a blank line.
                if (line.empty() || width(TrimRight(candidate)) <= p.boxWidth + 0.5f) {
                    line = std::move(candidate);
                } else {
                    emit(line);
                    line = std::string(piece);
                }
                // A piece wider than the box on its own: cut it between characters if allowed.
                while (breakWords && width(TrimRight(line)) > p.boxWidth + 0.5f) {
                    // cut moves on by whole characters and takes at least one, so the text gets
                    // shorter with each pass. With 10 px characters and a 25 px box, "abcde"
                    // becomes "ab", "cd" and a remaining "e", which the next piece may join.
                    size_t cut = 0, i = 0;
                    while (i < line.size()) {
                        char32_t cp;
                        size_t n = Decode(line, i, cp);
                        if (cut > 0 && width(std::string_view(line).substr(0, i + n)) > p.boxWidth + 0.5f)
                            break;
                        i += n;
                        cut = i;
                    }
                    // A single character wider than the box cannot be cut further and is left as
                    // it is.
                    if (cut == 0 || cut >= line.size()) break;
                    emit(std::string_view(line).substr(0, cut));
                    line.erase(0, cut);
                }
            }
            // Also runs for an empty paragraph, so blank lines keep their height and "a\n" gives
            // two lines.
            emit(line);
        }
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return a;
}

} // namespace

TextLayout LayoutText(TextMeasurer& m, const TextLayoutParams& p) {
    const int maxPx = std::max(1, p.maxPixelSize);
    const int minPx = std::clamp(p.minPixelSize, 1, maxPx);
    auto build = [&](int px, bool breakWords) {
        TextLayout out;
        Attempt a = Break(m, p, px, p.wrap, breakWords);
        out.pixelSize = px;
        out.lines = std::move(a.lines);
        out.maxWidth = a.maxWidth;
        out.fontHeight = m.FontHeight(p.font, px);
        out.lineStep = m.LineSkip(p.font, px) * p.lineSpacing;
        // The last line adds its font height rather than a full step: three lines of height 20 and
        // step 24 make 68.
        out.blockHeight = out.lines.empty() ? 0 : out.fontHeight + out.lineStep * float(out.lines.size() - 1);
        out.fits = a.widthOk && out.blockHeight <= p.boxHeight + 0.5f;
        return out;
    };
    // Empty text has no lines, counts as fitting and never reaches the measurer.
    if (p.text.empty()) {
        TextLayout out;
        out.pixelSize = maxPx;
        return out;
    }
    TextLayout best = build(maxPx, false);
    if (best.fits || !p.bestFit || minPx == maxPx) {
        if (!best.fits && p.wrap) {
            TextLayout broken = build(maxPx, true);
            broken.fits = false; // words had to be cut
            return broken;
        }
        return best;
    }
    // The largest size that fits, by bisection between a size that fits and one that does not.
    TextLayout low = build(minPx, false);
    // Establishes the lower bound of the search; if even the minimum fails, there is nothing to
    // bisect.
    if (!low.fits) {
        if (!p.wrap) return low;
        TextLayout broken = build(minPx, true);
        broken.fits = false; // words had to be cut
        return broken;
    }
    int lo = minPx, hi = maxPx; // lo fits, hi does not
    // From 14 and 40, with 31 the largest fit, it tries 27, 33, 30, 31 and 32. low always holds
    // the layout for lo, so the answer needs no rebuild.
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        TextLayout t = build(mid, false);
        if (t.fits) {
            lo = mid;
            low = std::move(t);
        } else {
            hi = mid;
        }
    }
    return low;
}

} // namespace engine::ui
