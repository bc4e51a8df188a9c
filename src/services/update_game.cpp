#include "services/update_game.h"

#include <string>

#include "engine/core/log.h"
#include "profile/launch_session_counter.h"
#include "profile/pref_keys.h"

using standins::UpdateErrorCode;

void UpdateGame::Start() {
    if (IsDuplicate()) return; // removing itself at the end of this frame
    // Installations from before the schedule existed may hold a stale refusal: clear it once.
    if (PrefKeys::GameUpdatePatch.Get() == 0) {
        PrefKeys::GameUpdatePatch.Set(1);
        PrefKeys::UpdateGame.Set(0);
    }
    StartCoroutine(kCheckRoutine, CheckForUpdate());
}

engine::Routine UpdateGame::CheckForUpdate() {
    auto request = appUpdateManager.GetAppUpdateInfo();
    engine::WaitUntil answered = standins::UntilCompleted(request); // named: see standins/task.h
    co_await answered;
    const standins::UpdateInfoResult result =
        request.IsFaulted() ? standins::UpdateInfoResult{UpdateErrorCode::ErrorUnknown, {}}
                            : request.Result();
    if (result.error == UpdateErrorCode::ErrorUnknown) engine::LogInfo("there is some errors");
    if (!result.IsSuccessful()) {
        PrefKeys::UpdateGame.Set(0);
        engine::LogInfo("there is no update for now");
        co_return;
    }
    const standins::UpdateOptions options = standins::UpdateOptions::ImmediateUpdateOptions();
    if (result.info.availability != standins::UpdateAvailability::Available ||
        !result.info.IsUpdateTypeAllowed(options)) {
        PrefKeys::UpdateGame.Set(0);
        co_return;
    }
    // Reached or passed: sessions counted on a return from the background can step over it.
    const int offerAt = PrefKeys::UpdateGame.Get();
    if (offerAt != 0 && LaunchSessionCounter::CurrentSessionCount() < offerAt) co_return;
    StartCoroutine(kUpdateRoutine, StartImmediateUpdate(result.info, options));
}

engine::Routine UpdateGame::StartImmediateUpdate(standins::UpdateInfo info, standins::UpdateOptions options) {
    // Stored before the wait too: a quit while the flow is up counts as a refusal.
    const int next =
        PrefKeys::SaturatingAdd(LaunchSessionCounter::CurrentSessionCount(), kSessionsBetweenOffers);
    PrefKeys::UpdateGame.Set(next);
    auto flow = appUpdateManager.StartUpdate(info, options);
    engine::WaitUntil done = standins::UntilCompleted(flow);
    co_await done;
    // Whatever the outcome: the app keeps running on this version, so the offer waits.
    PrefKeys::UpdateGame.Set(next);
    engine::LogInfo("<><> StartImmediateUpdate : UpdateGame " + std::to_string(PrefKeys::UpdateGame.Get()));
}
