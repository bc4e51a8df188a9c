#include "game/timer_manage.h"

#include <climits>
#include <cstdio>

#include "engine/ui/text.h"
#include "game/board_events.h"
#include "game/game_services.h"
#include "profile/pref_keys.h"
#include "profile/user_profile.h"

std::string TimerManage::FormatTime(int seconds) {
    const int t = seconds < 0 ? 0 : seconds;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t / 3600, (t / 60) % 60, t % 60);
    return buf;
}

bool TimerManage::IsNewBest(int playTime, bool bestStored, int bestTime) {
    // Comparing against the default 1001 s while no best is stored would make a first game of
    // 16:41 or longer show a made-up best time of 00:16:41. Here the first finished game of
    // a type is its best, whatever its length.
    return !bestStored || playTime < bestTime;
}

TimerManage::FinishTime TimerManage::RecordFinishTime(GameSelectionType type) {
    const PrefKeys::IntKey playKey = PrefKeys::DifficultyTimer(type);
    const PrefKeys::IntKey bestKey = PrefKeys::DifficultyTimerBest(type);
    FinishTime out;
    out.playTime = PrefKeys::PlayTime(type, PrefKeys::kDifficultyTimerAtLevelComplete);
    const int best = bestKey.Get(PrefKeys::kDifficultyTimerBestDefault);
    // A negative stored time is damage, no game's time: it neither sets a best nor stands as one.
    const bool playTimeSound = playKey.Get(PrefKeys::kDifficultyTimerAtLevelComplete) >= 0;
    const bool bestStored = bestKey.Exists() && best >= 0;
    out.newBest = playTimeSound && IsNewBest(out.playTime, bestStored, best);
    if (out.newBest) bestKey.Set(out.playTime);
    playKey.Set(0);
    out.bestTime = bestKey.Get(PrefKeys::kDifficultyTimerBestDefault);
    return out;
}

GameSelectionType TimerManage::CurrentType() const {
    return ServicesOf(*this).profile.CurrentGameSelectionType();
}

void TimerManage::OnEnable() {
    if (!timerText) timerText = gameObject().GetComponent<engine::ui::Text>();
    // The key of an unknown game type has no name: it reads the default and ignores writes, so
    // no key is read or written for it.
    currentTime = PrefKeys::PlayTime(CurrentType(), PrefKeys::kDifficultyTimerAtGameTimer);
    ShowTime();
    StartTicking();
    BoardEvents& events = BoardEvents::Of(*this);
    subs_ += events.OnTimerPause.Subscribe([this] { TimerPause(); });
    subs_ += events.OnTimerResume.Subscribe([this] { TimerResume(); });
    subs_ += events.OnTimerReset.Subscribe([this] { TimerReset(); });
    // Each move writes the game; its time goes beside it, so a crash keeps the clock too.
    subs_ += events.OnGameSaved.Subscribe([this] { StoreIfTicking(); });
}

void TimerManage::OnDisable() {
    subs_.Clear();
    CancelInvoke(kTick);
    ticking_ = false;
}

void TimerManage::OnApplicationPause(bool paused) {
    if (paused) StoreIfTicking();
}

void TimerManage::OnApplicationQuit() {
    StoreIfTicking();
}

void TimerManage::StoreIfTicking() {
    if (ticking_) PrefKeys::DifficultyTimer(CurrentType()).Set(currentTime);
}

void TimerManage::TimerPause() {
    CancelInvoke(kTick);
    ticking_ = false;
    PrefKeys::DifficultyTimer(CurrentType()).Set(currentTime);
}

void TimerManage::TimerResume() {
    currentTime = PrefKeys::PlayTime(CurrentType(), currentTime);
    StartTicking();
}

void TimerManage::TimerReset() {
    currentTime = 0;
    PrefKeys::ResetPlayTime(CurrentType());
    ShowTime();
}

void TimerManage::IncrementTimer() {
    if (currentTime < INT_MAX) ++currentTime; // 68 years of play: stop there rather than overflow
    ShowTime();
}

void TimerManage::StartTicking() {
    // A resume while the tick runs would otherwise add a second tick (the events come in pairs, so
    // this only guards against a future caller).
    CancelInvoke(kTick);
    InvokeRepeating(kTick, 0, 1, [this] { IncrementTimer(); });
    ticking_ = true;
}

void TimerManage::ShowTime() {
    if (timerText) timerText->text = FormatTime(currentTime);
}
