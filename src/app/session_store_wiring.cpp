/*
 * Takes the session count from the launch counter and connects the review service to the store's
 * review presenter.
 */
#include "app/session_store_wiring.h"

#include "profile/launch_session_counter.h"
#include "standins/review_service.h"
#include "standins/store_service.h"

int LaunchSessionService::CurrentSessionCount() {
    return LaunchSessionCounter::CurrentSessionCount();
}

void PlugStoreReviewPresenter() {
    standins::ReviewService::DefaultInstance().SetPresenter(standins::StoreService::ReviewPresenter());
}
