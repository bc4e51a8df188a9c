#include "app/session_store_wiring.h"

#include "standins/review_service.h"
#include "standins/store_service.h"
#include "profile/launch_session_counter.h"

int LaunchSessionService::CurrentSessionCount() {
    return LaunchSessionCounter::CurrentSessionCount();
}

void PlugStoreReviewPresenter() {
    standins::ReviewService::DefaultInstance().SetPresenter(standins::StoreService::ReviewPresenter());
}
