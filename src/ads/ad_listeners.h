#pragma once
#include <string>

#include "ads/google_mobile_ads_controller.h"
#include "engine/core/event.h"
#include "game/game_types.h"

// What the banner, interstitial and rewarded listeners share: their set's ad controller, the ad
// events, and the controller's ad notifications bound to a listener's handlers.
namespace AdListeners {

// The controller of the set `listener` belongs to (on its object), or nullptr: none is made.
GoogleMobileAdsController* Controller(const engine::Component& listener);

// Ad events go through the remote configuration's analytics of the services `from` is handed,
// and nowhere while there is no configuration.
void SendEvent(const engine::Component& from, const std::string& name);

// A listener's handlers of the controller's ad notifications; a null one is not subscribed.
template <class L> struct Handlers {
    using Handler = void (L::*)(AdType);
    Handler requested = nullptr;
    Handler loaded = nullptr;
    Handler failedToLoad = nullptr;
    Handler opening = nullptr;
    Handler closed = nullptr;
    Handler failedToShow = nullptr;
};

// Subscribes the handlers of `listener` to its set's controller into `subs`, in the order of
// Handlers' fields; each is called only while the listener exists. Nothing without a controller.
template <class L> void Subscribe(engine::Subscriptions& subs, L& listener, const Handlers<L>& handlers) {
    GoogleMobileAdsController* controller = Controller(listener);
    if (!controller) return;
    engine::Ref<L> self = listener.template SelfRef<L>();
    auto add = [&](engine::Event<AdType>& event, typename Handlers<L>::Handler handler) {
        if (!handler) return;
        subs += event.Subscribe([self, handler](AdType type) {
            if (L* l = self.Get()) (l->*handler)(type);
        });
    };
    add(controller->OnAdRequested, handlers.requested);
    add(controller->OnAdLoadedEvent, handlers.loaded);
    add(controller->OnAdFailedToLoadEvent, handlers.failedToLoad);
    add(controller->OnAdOpeningEvent, handlers.opening);
    add(controller->OnAdClosedEvent, handlers.closed);
    add(controller->OnAdFailedToShowEvent, handlers.failedToShow);
}

} // namespace AdListeners
