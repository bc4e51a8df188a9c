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

// Subscribes `handler` to the event `event` of `owner`; the returned token removes it only while
// the owner still lives, so it may outlive the owner (a set torn down before its subscriber).
template <class O, class... A, class H>
engine::Subscription SubscribeTo(O& owner, engine::Event<A...> O::*event, H handler) {
    const auto id = (owner.*event).Add(std::move(handler));
    return engine::Subscription([alive = owner.template SelfRef<O>(), event, id] {
        if (O* o = alive.Get()) (o->*event).Remove(id);
    });
}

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
    using C = GoogleMobileAdsController;
    C* controller = Controller(listener);
    if (!controller) return;
    engine::Ref<L> self = listener.template SelfRef<L>();
    auto add = [&](engine::Event<AdType> C::*event, typename Handlers<L>::Handler handler) {
        if (!handler) return;
        subs += SubscribeTo(*controller, event, [self, handler](AdType type) {
            if (L* l = self.Get()) (l->*handler)(type);
        });
    };
    add(&C::OnAdRequested, handlers.requested);
    add(&C::OnAdLoadedEvent, handlers.loaded);
    add(&C::OnAdFailedToLoadEvent, handlers.failedToLoad);
    add(&C::OnAdOpeningEvent, handlers.opening);
    add(&C::OnAdClosedEvent, handlers.closed);
    add(&C::OnAdFailedToShowEvent, handlers.failedToShow);
}

} // namespace AdListeners
