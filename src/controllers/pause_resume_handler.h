#pragma once
#include <functional>

#include "controllers/singleton.h"
#include "engine/core/event.h"

namespace Orchardline::Controllers {

// Turns the engine's focus and pause notifications into one announcement when the application
// goes to the background and one when it comes back, whatever order and however many of the two
// notifications arrive.
class PauseResumeHandler : public Singleton<PauseResumeHandler> {
  public:
    // A pause has been announced and no resume since.
    bool isPauseCalled = false;
    // true: the application went to the background or lost focus; false: it came back.
    static inline engine::Event<bool> OnAppPauseResumeHandle;

    static engine::Event<bool>::Id AddPauseResumeListener(std::function<void(bool)> listener) {
        return OnAppPauseResumeHandle.Add(std::move(listener));
    }
    static void RemovePauseResumeListener(engine::Event<bool>::Id id) { OnAppPauseResumeHandle.Remove(id); }

    void OnApplicationFocus(bool focus) override;
    void OnApplicationPause(bool paused) override;

  private:
    void GoneToBackground();
    void CameBack();
};

} // namespace Orchardline::Controllers
