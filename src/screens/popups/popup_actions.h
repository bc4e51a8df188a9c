#pragma once
// Shared steps of the settings, language, help, quit, privacy and notice popups: the two kinds of
// tap feedback of the handler tables and the close operation of every popup.
#include <string>

#include "game/game_services.h"
#include "widgets/button_action.h"

namespace PopupActions {

// "tap": OnButtonTap with no argument (the sound and the animation on the selected object).
inline ButtonActionOptions Tap(engine::Component* invoker, std::string action) {
    ButtonActionOptions o;
    o.invoker = invoker;
    o.actionName = std::move(action);
    o.feedback = ButtonFeedback::Tap;
    return o;
}

// "tap on the button": OnButtonTap with the pressed object and true.
inline ButtonActionOptions TapOnButton(engine::Component* invoker, std::string action) {
    ButtonActionOptions o = Tap(invoker, std::move(action));
    o.feedback = ButtonFeedback::TapOnButton;
    return o;
}

// The same, acting at once after the feedback (the switches of the settings dialog).
inline ButtonActionOptions AtOnce(ButtonActionOptions o) {
    o.delay = 0;
    return o;
}

// Closes the front window: the screen stack's back operation with input checks bypassed, through
// the screen flow of the tree `from` sits in.
inline void CloseFront(const engine::Component& from) {
    ServicesOf(from).screenFlow.BackButtonPressed(true);
}

// Opens a window by name over the others.
inline void Spawn(const engine::Component& from, const std::string& name) {
    ServicesOf(from).screenFlow.SpawnScreen(name);
}

} // namespace PopupActions
