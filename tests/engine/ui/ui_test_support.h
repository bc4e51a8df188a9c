/*
 * Gives UI tests an engine with a fixed screen and a steady clock, plus free helpers that create a
 * child, place it and return it for further setup. World wires the parts together; the helpers
 * need only a parent object and also work with an engine made elsewhere.
 */
#pragma once
#include <string>

#include "engine/backend/headless/headless_platform.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

// An engine with a headless screen and the UI installed (no renderer: nothing is drawn).
struct World {
    explicit World(int w = 1080, int h = 1920) : platform(w, h) {
        engine.SetPlatform(&platform);
        ui.Install();
    }
    // Declared first, so it is built before the UiSystem that takes it and destroyed after both
    // other members.
    Engine engine;
    HeadlessPlatform platform;
    UiSystem ui{engine};

    // A canvas scaled to the 1080 x 1920 reference.
    GameObject* Canvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* c = engine.CreateObject(name);
        // The full name is needed because World's own Canvas method hides the type.
        c->AddComponent<engine::ui::Canvas>()->sortingOrder = sortingOrder;
        c->AddComponent<CanvasScaler>();
        return c;
    }
    void Frame() { engine.Step(1.0 / 60.0); }
};

inline GameObject* Child(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject* o = parent->CreateChild(name);
    o->rect().anchoredPosition = pos;
    o->rect().sizeDelta = size;
    return o;
}

inline Image* AddImage(GameObject* o, Color c = {255, 255, 255, 255}) {
    auto* img = o->AddComponent<Image>();
    img->color = c;
    return img;
}

// The new rect follows its parent's size.
inline GameObject* Stretch(GameObject* parent, const std::string& name) {
    GameObject* o = parent->CreateChild(name);
    o->rect().StretchToFill();
    return o;
}

} // namespace uitest
