#include "services/session_store_wiring.h"

#include "platform/review_service.h"
#include "platform/store_service.h"
#include "profile/launch_session_counter.h"

void PlugSessionAndStore(GameScreenServices& services) {
    services.currentSessionCount = [] { return LaunchSessionCounter::CurrentSessionCount(); };
    platform::ReviewService::DefaultInstance().SetPresenter(platform::StoreService::ReviewPresenter());
}
