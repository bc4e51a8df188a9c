#pragma once
#include <string>

#include "ads/google_mobile_ads_controller.h"
#include "engine/core/event.h"
#include "game/game_types.h"

// What the banner, interstitial and rewarded listeners share: the ad controller when it exists,
// the ad events, and the controller's ad notifications bound to a listener's handlers.
namespace AdListeners {

// The controller, or nullptr while it does not exist (no instance is made for a listener).
GoogleMobileAdsController* Controller();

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

// Subscribes the handlers of `listener` into `subs`, in the order of Handlers' fields; each is
// called only while the listener exists.
template <class L> void Subscribe(engine::Subscriptions& subs, L& listener, const Handlers<L>& handlers) {
    using C = GoogleMobileAdsController;
    engine::Ref<L> self = listener.template SelfRef<L>();
    auto add = [&](engine::Event<AdType>& event, typename Handlers<L>::Handler handler) {
        if (!handler) return;
        subs += event.Subscribe([self, handler](AdType type) {
            if (L* l = self.Get()) (l->*handler)(type);
        });
    };
    add(C::OnAdRequested, handlers.requested);
    add(C::OnAdLoadedEvent, handlers.loaded);
    add(C::OnAdFailedToLoadEvent, handlers.failedToLoad);
    add(C::OnAdOpeningEvent, handlers.opening);
    add(C::OnAdClosedEvent, handlers.closed);
    add(C::OnAdFailedToShowEvent, handlers.failedToShow);
}

} // namespace AdListeners
