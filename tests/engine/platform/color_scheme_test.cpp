// The desktop's colour scheme as the two helpers print it, and the override that stands in for it.
#include "engine/platform/color_scheme.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using engine::ColorScheme;

TEST(ColorScheme, ReadsThePortalsAndGsettingsAnswers) {
    struct Case {
        const char* reply;
        // Both parsers get every reply, so each must also turn down the other helper's format. An
        // empty optional means no usable answer, unlike NoPreference, which is an answer in
        // itself.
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
    // The match is exact: "Dark" with a capital and the empty string count as no override, and the
    // preference then falls back to NoPreference, as with the variable unset.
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

// The desktop is asked through its two helpers, found on PATH: stand-ins for them answer here. A
// helper that hangs is given up on, a failing one is passed over, and without a session bus neither
// is run.
TEST(ColorScheme, AsksThePortalThenGsettingsAndGivesUpOnAHelperThatHangs) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's helpers.
    const fs::path bin = fs::temp_directory_path() / ("sudoku_scheme_" + std::to_string(::getpid()));
    fs::create_directories(bin);
    auto helper = [&](const char* name, const std::string& body) {
        const fs::path p = bin / name;
        // The temporary stream closes at the end of this statement, so the script is complete and
        // no longer open for writing when it is run. It also needs the execute permission set
        // next.
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(p, fs::perms::owner_all);
    };
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string savedBus = bus ? bus : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    struct Case {
        const char *portal, *gsettings;
        ColorScheme expected;
    };
    // The first row shows that the portal wins when the two disagree. In the hanging row, exec
    // puts sleep in the shell's place, so the helper process itself hangs and not a child of it.
    const Case cases[] = {
        {"echo '(<<uint32 1>>,)'", "echo \"'prefer-light'\"", ColorScheme::Dark},
        {"exit 1", "echo \"'prefer-dark'\"", ColorScheme::Dark},
        {"echo '(<<uint32 2>>,)'", "exit 1", ColorScheme::Light},
        {"exec sleep 20", "echo \"'prefer-light'\"", ColorScheme::Light}, // the portal hangs
        {"exit 1", "exit 1", ColorScheme::NoPreference},
    };
    for (const Case& c : cases) {
        helper("gdbus", c.portal);
        helper("gsettings", c.gsettings);
        EXPECT_EQ(engine::DesktopColorScheme(), c.expected) << c.portal << " / " << c.gsettings;
    }
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = runtime ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", bin.c_str(), 1); // no "bus" in it
    // This would answer Dark if its reply were used, so NoPreference below comes from the missing
    // bus.
    helper("gdbus", "echo '(<<uint32 1>>,)'");
    EXPECT_EQ(engine::DesktopColorScheme(), ColorScheme::NoPreference) << "no session bus";

    ::setenv("PATH", path.c_str(), 1);
    // When nothing was saved, the variable simply stays unset from above.
    if (!savedBus.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
    if (savedRuntime.empty())
        ::unsetenv("XDG_RUNTIME_DIR");
    else
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    // With an error code, a failed cleanup does not throw and fail the test.
    std::error_code ec;
    fs::remove_all(bin, ec);
}

} // namespace
