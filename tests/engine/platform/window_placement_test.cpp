// Where the desktop window opens: a first size that fits the display's usable area with its title
// bar, and the player's placement kept across launches while it can still be reached.
#include <gtest/gtest.h>

#include "engine/platform/window_placement.h"

using engine::WindowFrame;
using engine::WindowRect;

namespace {

constexpr WindowFrame kFrame{37, 0, 0, 0};

bool Inside(const WindowRect& w, const WindowFrame& f, const WindowRect& area) {
    return w.x >= area.x && w.y >= area.y && w.x + w.w + f.left + f.right <= area.x + area.w &&
           w.y + w.h + f.top + f.bottom <= area.y + area.h;
}

TEST(WindowPlacement, TheFirstWindowIsPortraitWithinNinetyPercentOfTheUsableArea) {
    const WindowRect areas[] = {
        {0, 27, 1366, 741},                       // a laptop with a top panel
        {0, 0, 1920, 1040},                       // full HD with a bottom panel
        {0, 0, 3840, 2160},                       // 4K
        {1920, 0, 1080, 1920},                    // a portrait monitor right of another
        {0, 0, 800, 600},      {0, 0, 600, 1400}, // narrow: the width limits
    };
    for (const WindowRect& a : areas) {
        SCOPED_TRACE(std::to_string(a.w) + "x" + std::to_string(a.h));
        const WindowRect w = engine::FirstWindow(a, kFrame);
        EXPECT_TRUE(Inside(w, kFrame, a));
        EXPECT_LE(w.h + kFrame.top, a.h * 0.9 + 1);
        EXPECT_LE(w.w, a.w * 0.9 + 1);
        EXPECT_NEAR(double(w.w) / w.h, 9.0 / 16.0, 0.01);
        // Centred in the usable area, frame included.
        EXPECT_NEAR(w.x + w.w / 2.0, a.x + a.w / 2.0, 1);
        EXPECT_NEAR(w.y + (w.h + kFrame.top) / 2.0, a.y + a.h / 2.0, 1);
    }
}

TEST(WindowPlacement, ASavedPlacementIsKeptWhileItsTitleBarCanBeReached) {
    const std::vector<WindowRect> one = {{0, 27, 1366, 741}};
    const std::vector<WindowRect> two = {{0, 0, 1920, 1040}, {1920, 0, 1080, 1920}};
    struct Case {
        const char* what;
        std::vector<WindowRect> areas;
        WindowRect saved;
        bool kept;
    };
    const Case cases[] = {
        {"on the display", one, {300, 100, 400, 600}, true},
        {"frame at the top of the usable area", one, {300, 27, 400, 600}, true},
        {"on the second display", two, {2100, 200, 800, 1400}, true},
        {"title bar above the screen", one, {300, 20, 400, 600}, false},
        {"title bar under the top panel", one, {300, 10, 400, 600}, false},
        {"the display it was on is gone", one, {2100, 200, 800, 1400}, false},
        {"far off to the left", one, {-900, 100, 400, 600}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowRect w = engine::PlaceWindow(c.saved, c.areas, kFrame);
        if (c.kept)
            EXPECT_EQ(w, c.saved);
        else
            EXPECT_EQ(w, engine::FirstWindow(c.areas.front(), kFrame));
    }
    // Too tall for its display now (a lower resolution): kept in place, shrunk to fit.
    const WindowRect tall = engine::PlaceWindow(WindowRect{100, 70, 500, 960}, one, kFrame);
    EXPECT_EQ(tall.x, 100);
    EXPECT_TRUE(Inside(tall, kFrame, one.front()));
    // Nothing saved: the first window.
    EXPECT_EQ(engine::PlaceWindow(std::nullopt, one, kFrame), engine::FirstWindow(one.front(), kFrame));
}

TEST(WindowPlacement, TheSavedFileReadsBackAndDamageIsIgnored) {
    const WindowRect r{-20, 40, 500, 900};
    EXPECT_EQ(engine::ParseWindowRect(engine::FormatWindowRect(r)), r);
    for (const char* bad :
         {"", "{}", "[1,2,3,4]", R"({"x":0,"y":0,"w":10,"h":900})", R"({"x":0,"y":0,"w":"500","h":900})",
          R"({"x":1e12,"y":0,"w":500,"h":900})", "{\"x\":"})
        EXPECT_FALSE(engine::ParseWindowRect(bad)) << bad;
}

} // namespace
