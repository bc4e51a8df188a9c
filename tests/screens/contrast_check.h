#pragma once
// Contrast of every shown text against what is drawn under it, from the UI dump: the dump gives
// each object's window rectangle and colour; the live tree beside it gives what the dump leaves
// out (canvas-group opacity, a button's tint, an image's sprite, the canvas drawing order).
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace contrast {

using Rgb = std::array<double, 3>;

inline double Linear(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
inline double Luminance(const Rgb& c) {
    return 0.2126 * Linear(c[0]) + 0.7152 * Linear(c[1]) + 0.0722 * Linear(c[2]);
}
// The WCAG contrast ratio, 1 to 21.
inline double Contrast(const Rgb& a, const Rgb& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
inline Rgb Of(engine::Color c) {
    return {double(c.r), double(c.g), double(c.b)};
}
inline Rgb Over(const Rgb& top, double alpha, const Rgb& under) {
    Rgb out{};
    for (std::size_t k = 0; k < 3; ++k)
        out[k] = under[k] * (1 - alpha) + top[k] * alpha;
    return out;
}

// A label below the minimum: the colours as seen (rounded) and their ratio.
struct Finding {
    std::string path, text;
    Rgb fg{}, bg{};
    double ratio = 0;
    // "(r,g,b) on (r,g,b)", the key of an exception.
    std::string Pair() const {
        char s[96];
        std::snprintf(s, sizeof s, "(%.0f,%.0f,%.0f) on (%.0f,%.0f,%.0f)", fg[0], fg[1], fg[2], bg[0], bg[1],
                      bg[2]);
        return s;
    }
    std::string Describe() const {
        char r[16];
        std::snprintf(r, sizeof r, "%.2f", ratio);
        return path + " '" + text + "' " + Pair() + " = " + r;
    }
};

// Every label drawn now whose worst ratio over its rectangle is below `minimum`. A label is
// sampled at its centre and halfway to each side; at each point its colour is composited in
// drawing order over the clear colour with every plain or round image under that point (icons
// are strokes, not backgrounds). A label an image drawn later covers at half opacity or more (a
// dialog's backdrop) over its whole rectangle is behind that image and not read; nor is the label
// of a disabled button.
inline std::vector<Finding> LowContrast(engine::Engine& engine, engine::ui::UiSystem& ui,
                                        double minimum = 4.5) {
    const nlohmann::json doc = nlohmann::json::parse(ui.DumpJson());
    const auto& objects = doc["objects"];
    // The live object of each entry, visited in the dump's order.
    struct Entry {
        engine::GameObject* object;
        int canvasOrder;
        const nlohmann::json* json;
    };
    std::vector<Entry> entries;
    std::function<void(engine::GameObject&, int)> visit = [&](engine::GameObject& o, int order) {
        if (o.IsDestroyed()) return;
        if (auto* c = o.GetComponent<engine::ui::Canvas>();
            c && c->isActiveAndEnabled() && order == INT32_MIN)
            order = c->sortingOrder;
        entries.push_back({&o, order, nullptr});
        if (!o.activeInHierarchy()) return;
        for (std::size_t i = 0; i < o.children().size(); ++i)
            visit(*o.children()[i], order);
    };
    for (std::size_t i = 0; i < engine.World().children().size(); ++i)
        visit(*engine.World().children()[i], INT32_MIN);
    if (entries.size() != objects.size()) return {{"<dump and tree differ>", "", {}, {}, 0}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (objects[i]["path"] != entries[i].object->Path())
            return {{"<dump and tree differ at " + entries[i].object->Path() + ">", "", {}, {}, 0}};
        entries[i].json = &objects[i];
    }
    // Canvases draw by sorting order, each in tree order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.canvasOrder < b.canvasOrder; });

    auto groupAlpha = [](engine::GameObject* o) {
        double a = 1;
        for (; o; o = o->parent())
            for (auto& c : o->components())
                if (auto* g = dynamic_cast<engine::ui::CanvasGroup*>(c.get()); g && g->isActiveAndEnabled())
                    a *= std::clamp(double(g->alpha), 0.0, 1.0);
        return a;
    };
    struct Layer {
        engine::Rect rect;
        bool round;
        Rgb color;
        double alpha;
    };
    // What each entry draws as a background, in drawing order (alpha 0: nothing).
    std::vector<Layer> layers(entries.size(), Layer{{}, false, {}, 0.0});
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& j = *entries[i].json;
        auto* img = entries[i].object->GetComponent<engine::ui::Image>();
        if (!j.value("active", false) || !j.contains("rect") || !img || !img->isActiveAndEnabled()) continue;
        if (!img->sprite.empty() && img->sprite != "circle") continue;
        const auto& r = j["rect"];
        const engine::Color c{j["color"][0].get<uint8_t>(), j["color"][1].get<uint8_t>(),
                              j["color"][2].get<uint8_t>(), j["color"][3].get<uint8_t>()};
        const engine::Color drawn = engine::ui::Multiply(c, img->tint);
        layers[i] = {{r["x"].get<float>(), r["y"].get<float>(), r["w"].get<float>(), r["h"].get<float>()},
                     img->sprite == "circle",
                     Of(drawn),
                     drawn.Alpha01() * img->crossFadeAlpha * groupAlpha(entries[i].object)};
    }
    auto covers = [](const Layer& l, double x, double y) {
        if (l.alpha <= 0.002 || x < l.rect.x || y < l.rect.y || x > l.rect.x + l.rect.w ||
            y > l.rect.y + l.rect.h)
            return false;
        if (!l.round) return true;
        const double dx = (x - l.rect.x - l.rect.w / 2) / (l.rect.w / 2),
                     dy = (y - l.rect.y - l.rect.h / 2) / (l.rect.h / 2);
        return dx * dx + dy * dy <= 1;
    };
    auto disabled = [](engine::GameObject* o) {
        for (; o; o = o->parent())
            if (auto* s = o->GetComponent<engine::ui::Selectable>(); s && s->isActiveAndEnabled())
                return !s->IsInteractable();
        return false;
    };

    std::vector<Finding> out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& j = *entries[i].json;
        auto* text = entries[i].object->GetComponent<engine::ui::Text>();
        if (!text || !text->isActiveAndEnabled() || text->text.empty() || !j.contains("rect")) continue;
        if (disabled(entries[i].object)) continue;
        // The dump's colour of an object with an image is the image's; the label's is its own then.
        const auto& jc = j["color"];
        const engine::Color own = entries[i].object->GetComponent<engine::ui::Image>()
                                      ? text->color
                                      : engine::Color{jc[0].get<uint8_t>(), jc[1].get<uint8_t>(),
                                                      jc[2].get<uint8_t>(), jc[3].get<uint8_t>()};
        const engine::Color ink = engine::ui::Multiply(own, text->tint);
        const double inkAlpha = ink.Alpha01() * text->crossFadeAlpha * groupAlpha(entries[i].object);
        if (inkAlpha <= 0.002) continue;
        const auto& r = j["rect"];
        const double x = r["x"].get<double>(), y = r["y"].get<double>(), w = r["w"].get<double>(),
                     h = r["h"].get<double>();
        const std::array<std::array<double, 2>, 5> points = {{{x + w / 2, y + h / 2},
                                                              {x + w / 4, y + h / 2},
                                                              {x + 3 * w / 4, y + h / 2},
                                                              {x + w / 2, y + h / 4},
                                                              {x + w / 2, y + 3 * h / 4}}};
        bool hidden = false;
        for (std::size_t k = i + 1; k < entries.size() && !hidden; ++k)
            hidden = layers[k].alpha >= 0.5 && std::all_of(points.begin(), points.end(), [&](const auto& p) {
                         return covers(layers[k], p[0], p[1]);
                     });
        if (hidden) continue;
        Finding worst{j["path"].get<std::string>(), text->text, {}, {}, 1e9};
        for (const auto& p : points) {
            Rgb under = Of(ui.clearColor);
            for (std::size_t k = 0; k <= i; ++k)
                if (covers(layers[k], p[0], p[1])) under = Over(layers[k].color, layers[k].alpha, under);
            const Rgb fg = Over(Of(ink), inkAlpha, under);
            if (const double ratio = Contrast(fg, under); ratio < worst.ratio) {
                worst.fg = fg;
                worst.bg = under;
                worst.ratio = ratio;
            }
        }
        if (worst.ratio < minimum) out.push_back(worst);
    }
    return out;
}

} // namespace contrast
