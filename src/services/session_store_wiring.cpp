/*
 * Hands callers the launch session count and gives the review service the store service's
 * presenter to show its sheet.
 */
#include "services/session_store_wiring.h"

#include "platform/review_service.h"
#include "platform/store_service.h"
#include "profile/launch_session_counter.h"

int LaunchSessionService::CurrentSessionCount() {
    return LaunchSessionCounter::CurrentSessionCount();
}

void PlugStoreReviewPresenter() {
    platform::ReviewService::DefaultInstance().SetPresenter(platform::StoreService::ReviewPresenter());
}
