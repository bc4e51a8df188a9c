#pragma once
#include <functional>

#include "controllers/singleton.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

namespace Orchardline::Controllers {

// The process-wide input gate and the back key.
//
// The gate is static: it exists before and apart from the component, starts open, and lives for
// the whole process. Button handlers ask canInput() first and close the gate for a short time
// after each tap (ButtonAction, widgets/button_action.h), so that one tap cannot act twice. The reopening
// runs as the routine "EnableInputAfterDelay" on the single InputController component, on real
// time (unaffected by time scaling) counted while the application runs: a suspension (the
// background, a full-screen ad) stops game time and the tap's delayed action with it, so it does
// not reopen the gate before that action. Each DisableInputForDelay replaces the reopening.
//
// The component also looks at the back key (Escape) each frame and hands it to the front window's
// BackHandler, or else turns it into a back request for the screen stack.
class InputController : public Singleton<InputController> {
  public:
    // True exactly when isLoading is false and the gate is open.
    static bool canInput() { return !isLoading && _canInput; }
    // While true, input counts as not allowed and the back key is ignored. Nothing sets it.
    static inline bool isLoading = false;
    // Raised with false when the back key is to be handled; the screen stack listens while enabled.
    static inline engine::Event<bool> OnBackButtonPressedEvent;

    // Closes the gate now and reopens it after `delay` seconds of running real time, replacing a
    // pending reopening (also with a shorter one). A delay of 0 or less reopens it at once, in this
    // frame.
    static void DisableInputForDelay(float delay);
    // Cancel a pending reopening and close or open the gate. The argument is not used.
    static void DisableInput(bool isUpdateOrientation = false);
    static void EnableInput(bool isUpdateOrientation = false);

    static engine::Event<bool>::Id AddBackButtonListener(std::function<void(bool)> listener) {
        return OnBackButtonPressedEvent.Add(std::move(listener));
    }
    static void RemoveBackButtonListener(engine::Event<bool>::Id id) { OnBackButtonPressedEvent.Remove(id); }

    // The back key, once per frame.
    void Update() override;

    static constexpr const char* kReopenRoutine = "EnableInputAfterDelay";

  private:
    engine::Routine EnableInputAfterDelay(double delay);
    static inline bool _canInput = true;
};

} // namespace Orchardline::Controllers
