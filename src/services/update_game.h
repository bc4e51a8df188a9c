#pragma once
#include "controllers/singleton.h"
#include "engine/core/routine.h"
#include "standins/store_service.h"

// Checks once per launch whether the store offers a newer version and, if so, starts the store's
// immediate (blocking) update flow. Once a flow has come back, whatever its outcome, the offer
// returns only in the session whose number is five higher ("UpdateGame" holds that number); any
// launch that finds no update clears the schedule, so the next update is offered at once.
//
// Session numbers come from LaunchSessionCounter::CurrentSessionCount(), read when the store has
// answered (by then the counter has counted this launch's session).
class UpdateGame : public Orchardline::Controllers::Singleton<UpdateGame> {
  public:
    // Sessions between a returned update flow and the next offer.
    static constexpr int kSessionsBetweenOffers = 5;
    static constexpr const char* kCheckRoutine = "CheckForUpdate";
    static constexpr const char* kUpdateRoutine = "StartImmediateUpdate";

    // The store's update manager, made when the component is created.
    standins::AppUpdateManager appUpdateManager;

    // The one-time reset of the schedule ("GameUpdatePatch"), then CheckForUpdate.
    void Start() override;

    // Asks the store for the update information and offers an immediate update when the store
    // has one, allows it, and the schedule permits it in this session.
    engine::Routine CheckForUpdate();
    // Runs the store's immediate update flow and, when it has come back, schedules the next offer.
    engine::Routine StartImmediateUpdate(standins::UpdateInfo info, standins::UpdateOptions options);
};
