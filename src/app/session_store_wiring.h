#pragma once
#include "game/game_services.h"

// The session counter as the screens' SessionService: the live count once the counter has counted,
// before that the last session's stored one.
class LaunchSessionService : public SessionService {
  public:
    int CurrentSessionCount() override;
};

// Makes the review service's presenter show the store stand-in's review sheet; once at start-up.
// The update mode (--store-update) is set apart, on standins::StoreService::DefaultInstance().
void PlugStoreReviewPresenter();
