/*
 * Works out where the window opens, and turns its placement into file text and back. PlaceWindow
 * keeps a saved placement that passes TitleBarOn and sends it through FitInto; otherwise it takes
 * FirstWindow. Positions refer to the frame but sizes to the client area, so the decorations are
 * added or subtracted wherever a size meets a usable area.
 */
#include "engine/platform/window_placement.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kShareOfUsable = 0.9;
constexpr int kMinSide = 64;
constexpr int kGrabWidth = 100; // of the title bar that must stay on a display

bool TitleBarOn(const WindowRect& w, const WindowFrame& f, const WindowRect& area) {
    // Counts at least 24 for the bar, so a frame with top 0 still needs a strip on the display.
    const int barTop = w.y, barBottom = w.y + std::max(f.top, 24);
    const int left = std::max(w.x, area.x), right = std::min(w.x + w.w, area.x + area.w);
    return barTop >= area.y && barBottom <= area.y + area.h && right - left >= std::min(kGrabWidth, w.w);
}

WindowRect FitInto(WindowRect w, const WindowFrame& f, const WindowRect& area) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; on a tiny area the side stays at 64.
    w.w = std::clamp(w.w, kMinSide, std::max(kMinSide, area.w - f.left - f.right));
    w.h = std::clamp(w.h, kMinSide, std::max(kMinSide, area.h - f.top - f.bottom));
    const int outerW = w.w + f.left + f.right, outerH = w.h + f.top + f.bottom;
    w.x = std::clamp(w.x, area.x, std::max(area.x, area.x + area.w - outerW));
    w.y = std::clamp(w.y, area.y, std::max(area.y, area.y + area.h - outerH));
    return w;
}

} // namespace

WindowRect FirstWindow(const WindowRect& usable, const WindowFrame& f) {
    const double maxH = std::floor(usable.h * kShareOfUsable) - f.top - f.bottom;
    const double maxW = std::floor(usable.w * kShareOfUsable) - f.left - f.right;
    double h = std::max(double(kMinSide), maxH);
    // On 1920 x 1080 with a title bar of 30, h is 972 - 30 = 942 and w rounds 529.875 to 530.
    double w = std::round(h * 9 / 16);
    // On 500 x 1000 without decorations, h = 900 gives w = 506, above 450, so the width decides
    // and h becomes 800.
    if (w > maxW && maxW >= kMinSide) {
        w = maxW;
        h = std::round(w * 16 / 9);
    }
    WindowRect r;
    r.w = int(w);
    r.h = int(h);
    r.x = usable.x + (usable.w - (r.w + f.left + f.right)) / 2;
    r.y = usable.y + (usable.h - (r.h + f.top + f.bottom)) / 2;
    return r;
}

WindowRect PlaceWindow(const std::optional<WindowRect>& saved, const std::vector<WindowRect>& usable,
                       const WindowFrame& frame) {
    if (usable.empty()) return saved.value_or(WindowRect{0, 0, 540, 960});
    if (saved)
        for (const WindowRect& area : usable)
            if (TitleBarOn(*saved, frame, area)) return FitInto(*saved, frame, area);
    return FirstWindow(usable.front(), frame);
}

std::string FormatWindowRect(const WindowRect& r) {
    return nlohmann::json{{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}}.dump() + "\n";
}

std::optional<WindowRect> ParseWindowRect(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // ends as nullopt.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto field = [&](const char* name) -> std::optional<int> {
        auto it = j.find(name);
        if (it == j.end() || !it->is_number_integer()) return std::nullopt;
        const auto v = it->get<long long>();
        if (v < -100000 || v > 100000) return std::nullopt;
        return int(v);
    };
    auto x = field("x"), y = field("y"), w = field("w"), h = field("h");
    if (!x || !y || !w || !h || *w < kMinSide || *h < kMinSide) return std::nullopt;
    return WindowRect{*x, *y, *w, *h};
}

} // namespace engine
