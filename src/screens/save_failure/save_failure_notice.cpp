/*
 * Shows the panel on each failure event and hides it again with a named, delayed call. The last
 * streak shown is remembered, so enabling the notice again doesn't repeat it.
 */
#include "screens/save_failure/save_failure_notice.h"

#include "engine/storage/save_status.h"

bool SaveFailureNotice::Showing() const {
    const engine::GameObject* p = panel.Get();
    return p && p->activeSelf();
}

void SaveFailureNotice::OnEnable() {
    failed_ = engine::SaveStatus::OnSavingFailed.Subscribe([this] { Show(); });
    // A streak that began before this notice existed (the preferences at launch) is told now.
    if (engine::SaveStatus::Failing() && shownStreak_ != engine::SaveStatus::Streaks()) Show();
}

void SaveFailureNotice::OnDisable() {
    failed_.Reset();
}

void SaveFailureNotice::Show() {
    shownStreak_ = engine::SaveStatus::Streaks();
    engine::GameObject* p = panel.Get();
    if (!p) return;
    p->SetActive(true);
    // Restarts the countdown: failures at 0 s and 3 s hide the panel at 7 s, not at 4 s.
    CancelInvoke(kHide);
    Invoke(kHide, kShowSeconds, [this] {
        if (engine::GameObject* shown = panel.Get()) shown->SetActive(false);
    });
}
