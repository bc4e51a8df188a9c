/*
 * Runs a callback in a later frame by starting a coroutine, which waits on the real-time clock, on
 * a component found or created under the engine's persistent root.
 */
#include "standins/main_thread.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace standins {
namespace {

constexpr const char* kHostName = "[PlatformServices]";

// Hosts the delivery routines; it does nothing else.
class ServiceDispatcher : public engine::Component {};

engine::Routine DeliverAfter(double seconds, std::function<void()> fn) {
    co_await engine::WaitForSecondsRealtime{seconds};
    fn();
}

// Looked up by name on each call, so no pointer outlives its engine. An object already being
// destroyed is passed over and a new child is made.
ServiceDispatcher* Host(engine::Engine& eng) {
    engine::GameObject& root = eng.PersistentRoot();
    if (engine::GameObject* o = root.Find(kHostName))
        if (!o->IsDestroyRequested() && !o->IsDestroyed())
            if (auto* d = o->GetComponent<ServiceDispatcher>()) {
                if (!o->activeSelf()) o->SetActive(true);
                return d;
            }
    return root.CreateChild(kHostName)->AddComponent<ServiceDispatcher>();
}

} // namespace

bool RunLater(double realSeconds, std::function<void()> fn) {
    engine::Engine* eng = engine::Engine::Current();
    if (!eng) {
        engine::LogWarning("platform: no engine to deliver a service answer on; dropped");
        return false;
    }
    // Calling an empty std::function would throw, so there is nothing to schedule.
    if (!fn) return true;
    // An infinite or NaN delay becomes 0, as a negative one does, so fn is not left waiting for
    // ever.
    double s = std::isfinite(realSeconds) ? std::max(0.0, realSeconds) : 0.0;
    Host(*eng)->StartCoroutine("Deliver", DeliverAfter(s, std::move(fn)));
    return true;
}

} // namespace standins
