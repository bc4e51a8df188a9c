#include "ads/ad_listeners.h"

#include "services/firebase_remote_config_handler.h"

namespace AdListeners {

GoogleMobileAdsController* Controller() {
    return GoogleMobileAdsController::Existing();
}

void SendEvent(const std::string& name) {
    if (FirebaseRemoteConfigHandler::HasInstance())
        FirebaseRemoteConfigHandler::InstanceOrCreate()->FirebaseAnalyticsEvent(name);
}

} // namespace AdListeners
