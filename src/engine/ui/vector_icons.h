#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine::ui {

// Built-in icons, drawn from simple vector paths in a 24 x 24 box (y down) with 2-unit round strokes.
enum class Icon {
    None,
    Back,
    ChevronLeft,
    ChevronRight,
    Pause,
    Play,
    Undo,
    Eraser,
    Pencil,
    Lightbulb,
    Gear,
    Close,
    Check,
    Home,
    Star,
    Sound,
    SoundOff,
    Music,
    Bell,
    Vibrate,
    Globe,
    Share,
    Shield,
    Trophy,
    Calendar,
    Restart,
    Lock,
    Info,
    Plus,
    Minus,
    Menu,
    Video,
    VideoOff,
    Moon,
};

// "back", "pause", "undo", "eraser", "pencil", "lightbulb", "gear", "close", "check", ...; Icon::None if
// unknown.
Icon IconFromName(std::string_view name);
std::string_view IconName(Icon icon);
const std::vector<Icon>& AllIcons();

// Writes the icon's coverage (0..255) into a width x height buffer. pixelToIcon maps pixel centres
// (x + 0.5, y + 0.5) to icon units; unitsPerPixel is the size of one pixel in icon units.
void RasterizeIcon(Icon icon, int width, int height, const Affine& pixelToIcon, float unitsPerPixel,
                   uint8_t* out);

} // namespace engine::ui
