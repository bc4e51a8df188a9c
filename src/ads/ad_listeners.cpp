/*
 * Lets a listener reach the ad controller on its own object and sends its ad events through the
 * profile service.
 */
#include "ads/ad_listeners.h"

#include "game/game_services.h"

namespace AdListeners {

GoogleMobileAdsController* Controller(const engine::Component& listener) {
    return listener.gameObject().GetComponent<GoogleMobileAdsController>();
}

void SendEvent(const engine::Component& from, const std::string& name) {
    ServicesOf(from).profile.AdEvent(name);
}

} // namespace AdListeners
