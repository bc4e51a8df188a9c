// The desktop's colour scheme as the two helpers print it, and the override that stands in for it.
#include "engine/platform/color_scheme.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using engine::ColorScheme;

TEST(ColorScheme, ReadsThePortalsAndGsettingsAnswers) {
    struct Case {
        const char* reply;
        std::optional<ColorScheme> portal, gsettings;
    };
    const Case cases[] = {
        {"(<<uint32 1>>,)\n", ColorScheme::Dark, std::nullopt},
        {"(<<uint32 2>>,)\n", ColorScheme::Light, std::nullopt},
        {"(<uint32 0>,)\n", ColorScheme::NoPreference, std::nullopt}, // the newer ReadOne form
        {"(<<uint32 7>>,)\n", std::nullopt, std::nullopt},
        {"'prefer-dark'\n", std::nullopt, ColorScheme::Dark},
        {"'prefer-light'\n", std::nullopt, ColorScheme::Light},
        {"'default'\n", std::nullopt, ColorScheme::NoPreference},
        {"", std::nullopt, std::nullopt},
        {"No such key “color-scheme”\n", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::ParsePortalColorScheme(c.reply), c.portal) << c.reply;
        EXPECT_EQ(engine::ParseGsettingsColorScheme(c.reply), c.gsettings) << c.reply;
    }
}

TEST(ColorScheme, TheOverrideStandsInForTheDesktopAndAHeadlessRunHasNone) {
    ::unsetenv("SUDOKU_COLOR_SCHEME");
    EXPECT_EQ(engine::ColorSchemeOverride(), std::nullopt);
    EXPECT_EQ(engine::PreferredColorScheme(), ColorScheme::NoPreference); // no platform at all
    const std::pair<const char*, std::optional<ColorScheme>> cases[] = {
        {"dark", ColorScheme::Dark},
        {"light", ColorScheme::Light},
        {"none", ColorScheme::NoPreference},
        {"Dark", std::nullopt},
        {"", std::nullopt},
    };
    for (auto [value, expected] : cases) {
        ::setenv("SUDOKU_COLOR_SCHEME", value, 1);
        EXPECT_EQ(engine::ColorSchemeOverride(), expected) << value;
        EXPECT_EQ(engine::PreferredColorScheme(), expected.value_or(ColorScheme::NoPreference)) << value;
    }
    ::unsetenv("SUDOKU_COLOR_SCHEME");
}

} // namespace
