#include "controllers/input_controller.h"

#include "controllers/float_seconds.h"
#include "controllers/stack_manager.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace Orchardline::Controllers {

void InputController::DisableInputForDelay(float delay) {
    InputController* gate = InstanceOrCreate();
    if (gate) gate->StopCoroutine(kReopenRoutine);
    _canInput = false;
    if (!gate || !gate->isActiveAndEnabled()) {
        // Without an engine (or with the gate's object hidden) there is nothing to wait on.
        if (delay <= 0)
            _canInput = true;
        else
            engine::LogWarning("InputController: no active gate component; input stays blocked");
        return;
    }
    gate->StartCoroutine(kReopenRoutine, gate->EnableInputAfterDelay(FloatSeconds(delay)));
}

engine::Routine InputController::EnableInputAfterDelay(double delay) {
    // Real time as frames run it, left out while the application is suspended (in the background,
    // behind a full-screen ad): game time stands still then, and with it the delayed action of the
    // tap that closed the gate, which must act before the next tap is taken. Checked at once and
    // then once per frame; the tolerance absorbs the rounding of summed frames.
    double left = delay;
    while (left > 1e-9) {
        co_await engine::NextFrame{};
        if (!engine::Engine::Get().ApplicationPaused()) left -= engine::Time::unscaledDeltaTime();
    }
    _canInput = true;
}

void InputController::DisableInput(bool) {
    if (HasInstance()) InstanceOrCreate()->StopCoroutine(kReopenRoutine);
    _canInput = false;
}

void InputController::EnableInput(bool) {
    if (HasInstance()) InstanceOrCreate()->StopCoroutine(kReopenRoutine);
    _canInput = true;
}

void InputController::Update() {
    if (!engine::Input::GetKeyDown(engine::Key::Escape) || !canInput()) return;
    StackManager* stack = StackManager::InstanceOrCreate();
    engine::GameObject* front = stack ? stack->PeekScreen() : nullptr;
    if (!front) return;
    // The front window's own handler first (the main menu asks to quit, the privacy question
    // ignores the key); otherwise the key is a back request.
    if (BackHandler* handler = StackManager::FindBackHandler(front); handler && handler->OnBackKey()) return;
    if (OnBackButtonPressedEvent.HasListeners() && !isLoading) OnBackButtonPressedEvent.Raise(false);
}

} // namespace Orchardline::Controllers
