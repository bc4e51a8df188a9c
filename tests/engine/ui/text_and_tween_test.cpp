/*
 * Checks how text is broken into lines and sized to its box, and how colour and fade tweens run
 * and end. The layout tests use a measurer with fixed character widths, so each expected break and
 * pixel size can be worked out by hand without a font. LayoutText takes the box and a range of
 * sizes and returns the lines, the chosen size and whether the text fits. The tween test runs
 * frames on a real world and reads the components afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/tween.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_tweens.h"
#include "ui_test_support.h"

using namespace uitest;

namespace {

// Every character is 0.6 em wide (CJK ones a full em); lines are 1.2 em apart.
struct FakeMeasurer : TextMeasurer {
    // Walks the UTF-8 text by lead byte, which tells how many bytes a character has. Three-byte
    // characters count as a full em, the rest as 0.6, so "日a" at 10 px is 16 wide. The text must
    // be well formed, since the bytes after the lead are skipped unchecked.
    float TextWidth(const FontSpec&, int px, std::string_view s) override {
        float w = 0;
        for (size_t i = 0; i < s.size();) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            w += (n == 3 ? 1.f : 0.6f) * float(px);
            i += n;
        }
        return w;
    }
    float FontHeight(const FontSpec&, int px) override { return float(px); }
    float LineSkip(const FontSpec&, int px) override { return 1.2f * float(px); }
};

// Passing the same value for both sizes pins the size, so a test can look at line breaks without
// shrinking.
TextLayoutParams Params(std::string_view text, float w, float h, int maxPx, int minPx = 8) {
    TextLayoutParams p;
    p.text = text;
    p.boxWidth = w;
    p.boxHeight = h;
    p.maxPixelSize = maxPx;
    p.minPixelSize = minPx;
    return p;
}

std::vector<std::string> Lines(const TextLayout& l) {
    std::vector<std::string> out;
    for (auto& line : l.lines)
        out.push_back(line.text);
    return out;
}

} // namespace

TEST(UiText, WrapsAtSpacesAndKeepsTheLargestSizeThatFits) {
    FakeMeasurer m;
    // 10 px: 6 px a character; "Main menu" is 54 px wide.
    TextLayout l = LayoutText(m, Params("Main menu now", 60, 100, 10));
    EXPECT_TRUE(l.fits);
    EXPECT_EQ(l.pixelSize, 10);
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"Main menu", "now"}));
    // The first line counts with its font height of 10, and each further line adds a line skip of
    // 12.
    EXPECT_FLOAT_EQ(l.blockHeight, 10 + 12);
    // Too tall for two lines at 10 px in 15 px of height: shrinks until one line fits the width.
    l = LayoutText(m, Params("Main menu now", 60, 15, 10, 4));
    EXPECT_TRUE(l.fits);
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"Main menu now"}));
    EXPECT_LE(l.maxWidth, 60);
    EXPECT_EQ(l.pixelSize, 7); // 13 characters x 4.2 = 54.6
    // Explicit line breaks stay.
    l = LayoutText(m, Params("a\nb", 100, 100, 10));
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"a", "b"}));
}

TEST(UiText, BreaksBetweenCjkCharactersButNotBeforeClosingPunctuation) {
    FakeMeasurer m;
    // Each character is 10 px wide, so exactly four fill the 40 px; a line as wide as the box
    // still fits.
    TextLayout l = LayoutText(m, Params("日本語です。", 40, 100, 10, 10));
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"日本語で", "す。"}));
}

TEST(UiText, WithoutBestFitOrRoomWordsAreCutAndTheLabelSaysItDoesNotFit) {
    FakeMeasurer m;
    // The word has 21 characters, 126 px at the pinned size, and no space to break at.
    auto p = Params("Donaudampfschifffahrt", 60, 100, 10, 10);
    TextLayout l = LayoutText(m, p);
    EXPECT_FALSE(l.fits);
    // The word is cut into pieces that each keep to the width, even though the result is reported
    // as not fitting.
    for (auto& line : l.lines)
        EXPECT_LE(line.width, 60);
    p.bestFit = false;
    p.wrap = false;
    l = LayoutText(m, p);
    EXPECT_FALSE(l.fits);
    // Without wrapping the word stays whole on one line and runs past the box.
    EXPECT_EQ(l.lines.size(), 1u);
}

TEST(UiTweens, ColourAndFadeTweensReachTheirEndAndStopWithTheirObject) {
    World w;
    GameObject* c = w.Canvas();
    auto* img = AddImage(Child(c, "Panel", {0, 0}, {10, 10}), {0, 0, 0, 255});
    auto* label = Child(c, "Label", {0, 0}, {10, 10})->AddComponent<Text>();
    auto* group = c->AddComponent<CanvasGroup>();
    TweenColor(img, {200, 100, 50, 255}, 0.5);
    TweenFade(label, 0, 0.5);
    TweenFade(group, 0.25f, 0.5);
    // The frames must add up to more than the half second the tweens last, or the end values would
    // not be reached.
    for (int i = 0; i < 40; ++i)
        w.Frame();
    EXPECT_EQ(img->color, (Color{200, 100, 50, 255}));
    // For a label the fade works on the colour's alpha, for a group on its own alpha between 0 and
    // 1.
    EXPECT_EQ(label->color.a, 0);
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);

    // Destroying the object ends its tween without touching the freed component.
    TweenFade(img, 0, 1.0);
    // The tween has just begun, so it is still running when its target goes away. The img pointer
    // must not be used after this.
    Destroy(img->owner());
    for (int i = 0; i < 90; ++i)
        w.Frame();
    // The three finished tweens must be gone from the list as well as the one cut short.
    EXPECT_EQ(w.engine.Tweens().ActiveCount(), 0u);
}
