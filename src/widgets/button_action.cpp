/*
 * Takes a button tap through the input gate, the feedback and an action that may be delayed.
 * BindButton adds a listener that calls Perform on each click, and other code may call Perform
 * directly. For a delayed action Perform consults FrontWindowOf twice, at the tap and again when
 * the action is due. Between those moments the state lives in the captures of the pending
 * invocation.
 */
#include "widgets/button_action.h"

#include "audio/ui_audio_controller.h"
#include "controllers/float_seconds.h"
#include "controllers/input_controller.h"
#include "controllers/stack_manager.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"

using Orchardline::Controllers::InputController;

bool ButtonAction::Perform(engine::Component& invoker, const std::string& actionName,
                           std::function<void()> action, const Options& options,
                           engine::GameObject* pressed) {
    // A refused tap leaves before the gate is closed again, so it neither renews the block nor
    // gives feedback.
    if (options.checkInput && !InputController::canInput()) return false;
    if (options.blockSeconds > 0) InputController::DisableInputForDelay(options.blockSeconds);
    if (options.feedback != Feedback::None) {
        if (UIAudioController* audio = UIAudioController::InstanceOrCreate()) {
            switch (options.feedback) {
            case Feedback::Tap:
                audio->OnButtonTap();
                break;
            case Feedback::TapOnButton:
                audio->OnButtonTap(pressed, true);
                break;
            case Feedback::CloseSound:
                audio->PlayButtonCloseSound();
                break;
            case Feedback::None:
                break;
            }
        }
    }
    if (!action) return true;
    // Runs inside this call, so no window check applies.
    if (options.delay <= 0) {
        action();
        return true;
    }
    std::string name = !actionName.empty() ? actionName : options.actionName;
    // A tap on the front window is void when another window has come in front of it by the time
    // the action is due (an answer or an event opened one, or the action of an earlier tap did).
    engine::GameObject* front = FrontWindowOf(invoker.owner());
    // An empty reference could mean that the tap lay outside the front window or that the window
    // has gone since; the checked flag below separates the two, and only the second drops the
    // action.
    const engine::Ref<engine::GameObject> window =
        front ? front->SelfRef() : engine::Ref<engine::GameObject>();
    invoker.Invoke(name.empty() ? std::string("Action") : name,
                   Orchardline::Controllers::FloatSeconds(options.delay),
                   [window, checked = front != nullptr, action = std::move(action)] {
                       if (checked && (!window || FrontWindowOf(window.Get()) != window.Get())) return;
                       action();
                   });
    return true;
}

engine::GameObject* ButtonAction::FrontWindowOf(engine::GameObject* object) {
    using Orchardline::Controllers::StackManager;
    engine::GameObject* front = (StackManager::Existing() ? StackManager::Existing()->PeekScreen() : nullptr);
    // Starts at the object itself, so a tap on the window's own object counts as inside it. A null
    // object or no front screen yields nullptr.
    for (engine::GameObject* o = object; o && front; o = o->parent())
        if (o == front) return front;
    return nullptr;
}

uint64_t ButtonAction::BindButton(engine::ui::Button* button, const std::string& handlerName,
                                  std::function<void()> action, Options options) {
    if (!button) {
        engine::LogWarning("ButtonAction: no button to bind " + handlerName + " to");
        return 0;
    }
    button->gameObject().SetName(handlerName);
    engine::Ref<engine::ui::Button> self = button->SelfRef<engine::ui::Button>();
    // Looked up again at each click, since the raw options.invoker copied into the listener may
    // outlive its component.
    engine::Ref<engine::Component> invoker = options.invoker ? options.invoker->SelfRef<engine::Component>()
                                                             : engine::Ref<engine::Component>(self);
    const std::string actionName = options.actionName.empty() ? handlerName : options.actionName;
    return button->onClick.Add([self, invoker, actionName, action = std::move(action), options] {
        engine::ui::Button* b = self.Get();
        engine::Component* target = invoker.Get();
        if (!b || !target) return;
        // Perform takes the action by value, so each click uses up a copy and the listener can
        // fire again.
        Perform(*target, actionName, action, options, b->owner());
    });
}
