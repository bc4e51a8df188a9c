#pragma once
#include <optional>
#include <string>

#include "engine/core/game_object.h"

namespace Orchardline::Controllers {

// One window placed in the main scene that the screen stack only shows and hides.
struct PrespawedScreen {
    PrespawedScreen() = default;
    explicit PrespawedScreen(engine::GameObject* _screenObject, bool _isScreen = true)
        : screenObject(_screenObject ? _screenObject->SelfRef() : engine::Ref<engine::GameObject>()),
          isScreen(_isScreen) {}

    // The window.
    engine::Ref<engine::GameObject> screenObject;
    // true for a full screen (opening it hides the window that was in front); false for a popup.
    bool isScreen = true;

    // The window's name, or nothing once the window no longer exists.
    std::optional<std::string> screenName() const {
        if (engine::GameObject* o = screenObject.Get()) return o->name();
        return std::nullopt;
    }
};

} // namespace Orchardline::Controllers
