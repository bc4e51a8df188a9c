#pragma once
// Shared steps of the settings, language, help, quit, privacy and notice popups: the two kinds of
// tap feedback of the handler tables and the close operation of every popup.
#include <string>

#include "controllers/stack_manager.h"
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

// Closes the front window: the screen stack's back operation with input checks bypassed.
inline void CloseFront() {
    Orchardline::Controllers::StackManager::InstanceOrCreate()->OnBackButtonPressed(true);
}

// Opens a window with (false, 0, true, true), as nearly every caller does.
inline engine::GameObject* Spawn(const std::string& name) {
    return Orchardline::Controllers::StackManager::InstanceOrCreate()->SpawnUIScreen(name, false, 0, true,
                                                                                     true);
}

} // namespace PopupActions
