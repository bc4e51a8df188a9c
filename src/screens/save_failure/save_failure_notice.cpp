#include "screens/save_failure/save_failure_notice.h"

#include "engine/storage/save_status.h"

bool SaveFailureNotice::Showing() const {
    const engine::GameObject* p = panel.Get();
    return p && p->activeSelf();
}

void SaveFailureNotice::OnEnable() {
    failed_ = engine::SaveStatus::OnSavingFailed.Subscribe([this] { Show(); });
    ShowUntoldStreak();
}

void SaveFailureNotice::Start() {
    // The notice is enabled as it is added, before its panel is handed to it.
    ShowUntoldStreak();
}

void SaveFailureNotice::ShowUntoldStreak() {
    // A streak that began before this notice existed (the preferences at launch) is told now.
    if (engine::SaveStatus::Failing() && shownStreak_ != engine::SaveStatus::Streaks()) Show();
}

void SaveFailureNotice::OnDisable() {
    failed_.Reset();
}

void SaveFailureNotice::Show() {
    engine::GameObject* p = panel.Get();
    if (!p) return; // not told yet: it is, once the panel is there
    shownStreak_ = engine::SaveStatus::Streaks();
    p->SetActive(true);
    CancelInvoke(kHide);
    Invoke(kHide, kShowSeconds, [this] {
        if (engine::GameObject* shown = panel.Get()) shown->SetActive(false);
    });
}
