#pragma once
#include <optional>
#include <string>

#include "engine/core/engine.h"

namespace engine {

// SUDOKU_COLOR_SCHEME=dark|light|none stands in for the desktop (tests, screenshots); without it the
// platform answers: a window asks the desktop (DesktopColorScheme), a headless run has none.
ColorScheme PreferredColorScheme();

// The override's value, when it is set to one of the three words.
std::optional<ColorScheme> ColorSchemeOverride();

// Asks the desktop: the settings portal's org.freedesktop.appearance color-scheme over D-Bus, then
// GNOME's org.gnome.desktop.interface color-scheme. Each helper runs as a child process with its
// arguments (never a shell) and a time limit; without a session bus, or when neither answers, the
// desktop has no preference.
ColorScheme DesktopColorScheme();

// The readers of the two helpers' answers, for the tests: the portal's "(<<uint32 1>>,)" (1 dark,
// 2 light, 0 none) and gsettings' "'prefer-dark'".
std::optional<ColorScheme> ParsePortalColorScheme(const std::string& reply);
std::optional<ColorScheme> ParseGsettingsColorScheme(const std::string& reply);

} // namespace engine
