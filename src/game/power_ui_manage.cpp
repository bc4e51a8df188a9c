/*
 * Runs the hint, erase, undo and pencil buttons and the badges that show the hint stock. A tap
 * goes through ButtonAction to an action, which asks the current SudokuGamePlay to act, or toggles
 * a tooltip when hint or erase cannot. The stock lives in PlayerPrefs rather than in a field, so
 * spending a hint, a video payout and the badge refresh all work on the same stored number.
 * Tooltips run as pairs of named show and hide routines, and the names are what lets a later tap
 * stop an earlier timer.
 */
#include "game/power_ui_manage.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/tween.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/text.h"
#include "game/cell_details.h"
#include "game/game_services.h"
#include "game/sudoku_game_play.h"
#include "profile/constants.h"
#include "profile/pref_keys.h"
#include "widgets/button_action.h"

namespace {

// The hint-video analytics event of a game type; "" outside Easy..Daily.
const char* HintVideoEvent(GameSelectionType type) {
    switch (type) {
    case GameSelectionType::Easy:
        return "mode_easy_hint_watchvideo";
    case GameSelectionType::Medium:
        return "mode_medium_hint_watchvideo";
    case GameSelectionType::Hard:
        return "mode_hard_hint_watchvideo";
    case GameSelectionType::Expert:
        return "mode_expert_hint_watchvideo";
    case GameSelectionType::Daily:
        return "mode_daily_hint_watchvideo";
    }
    return "";
}

void SetActive(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

engine::TweenManager& Tweens() {
    return engine::Engine::Get().Tweens();
}

// Options shared by the four handlers. The delay is left at its default here; the pencil handler
// alone sets it to 0.
ButtonActionOptions TapOnButton(engine::Component* invoker, const char* action) {
    ButtonActionOptions o;
    o.invoker = invoker;
    o.actionName = action;
    o.feedback = ButtonFeedback::TapOnButton;
    return o;
}

} // namespace

// ---- Lifecycle -------------------------------------------------------------------------------------

void PowerUIManage::Start() {
    // A remote allowance below 0 would make the stock negative: it counts as no hints.
    TotalHintCount = std::max(0, PrefKeys::HintRewardOnVideo.Get(TotalHintCount));
    // Must follow the read of the allowance: HintStock falls back to TotalHintCount while no stock
    // is saved, so a new player with an allowance of 3 gets a badge of 3.
    SetHintUI();
}

void PowerUIManage::OnEnable() {
    // The listeners capture a Ref instead of a bare this, so a call that arrives after the bar is
    // gone finds null and does nothing.
    engine::Ref<PowerUIManage> self = SelfRef<PowerUIManage>();
    AdService& ads = ServicesOf(*this).ads;
    adListeners_ += ads.OnVideoLoaded().Subscribe([self] {
        if (PowerUIManage* bar = self.Get()) bar->OnVideoLoadedHandle();
    });
    adListeners_ += ads.OnAdVideoCompleted().Subscribe([self](AdPlacement placement) {
        if (PowerUIManage* bar = self.Get()) bar->OnAdVideoCompleted(placement);
    });
    adListeners_ += ads.OnAdVideoFailed().Subscribe([self](AdPlacement placement) {
        if (PowerUIManage* bar = self.Get()) bar->OnAdVideoFailed(placement);
    });
    // A block can arrive while the empty-stock badge is on screen, and the video mark then has to
    // give way to the no-video mark.
    adListeners_ += ads.OnVideosBlocked().Subscribe([self] {
        if (PowerUIManage* bar = self.Get()) bar->SetHintUI();
    });
}

void PowerUIManage::OnDisable() {
    adListeners_.Clear();
}

// ---- Badges ----------------------------------------------------------------------------------------

int PowerUIManage::HintStock() const {
    return engine::PlayerPrefs::GetInt(PrefKeys::HintAvailableKey, TotalHintCount);
}

void PowerUIManage::ShowCount(int count) {
    SetActive(hintCountObj, true);
    if (hintCountObj)
        if (engine::GameObject* text = hintCountObj->Find("Text"))
            if (auto* label = text->GetComponent<engine::ui::Text>()) {
                label->text = std::to_string(count);
                // A round badge for up to two digits, a pill as wide as the count beyond.
                const float width = std::max(kBadgeSize, 22.f + 14.f * float(label->text.size()));
                // Two digits give 22 + 28 = 50, exactly kBadgeSize, and three give 22 + 42 = 64.
                // The text is kept 10 narrower than the badge: 40 and 54.
                hintCountObj->rect().sizeDelta.x = width;
                text->rect().sizeDelta.x = width - 10;
            }
    // The count and the two video marks exclude each other; ShowEmptyStock makes the opposite
    // switch.
    SetActive(videoAdObj, false);
    SetActive(noVideoObj, false);
}

void PowerUIManage::ShowEmptyStock() {
    // Without a no-video badge the video mark stays, as before.
    const bool blocked = noVideoObj && ServicesOf(*this).ads.VideosBlockedForGood();
    SetActive(videoAdObj, !blocked);
    SetActive(noVideoObj, blocked);
    SetActive(hintCountObj, false);
}

void PowerUIManage::SetHintUI() {
    const int stock = HintStock();
    // The stored value is not clamped when read, so a negative stock is treated as empty too.
    if (stock <= 0)
        ShowEmptyStock();
    else
        ShowCount(stock);
}

// ---- Button handlers -------------------------------------------------------------------------------

void PowerUIManage::BtnHintClick(engine::GameObject* button) {
    ButtonAction::Perform(
        *this, "HintButton", [this] { HintButton(); }, TapOnButton(this, "HintButton"), button);
}

void PowerUIManage::BtnEraseClick(engine::GameObject* button) {
    ButtonAction::Perform(
        *this, "EraseButton", [this] { EraseButton(); }, TapOnButton(this, "EraseButton"), button);
}

void PowerUIManage::BtnUndoClick(engine::GameObject* button) {
    ButtonAction::Perform(
        *this, "UndoButton", [this] { UndoButton(); }, TapOnButton(this, "UndoButton"), button);
}

void PowerUIManage::BtnPencilClick(engine::ui::Text* label) {
    engine::GameObject* button = label ? label->gameObject().parent() : nullptr;
    ButtonActionOptions options = TapOnButton(this, "PencilButton");
    options.delay = 0; // the routine waits MethodInvokeDelay itself
    ButtonAction::Perform(
        *this, "PencilButton", [this, label] { StartCoroutine("PencilButton", PencilButton(label)); },
        options, button);
}

// ---- Actions ---------------------------------------------------------------------------------------

void PowerUIManage::HintButton() {
    const int stock = HintStock();
    if (stock <= 0) {
        // No video can come: say so here rather than open an offer of one.
        if (ServicesOf(*this).ads.VideosBlockedForGood()) {
            // The block may have come since the badge was last drawn, so the badge is brought up
            // to date along with the tooltip.
            ShowEmptyStock();
            ToggleTooltip(noVideoHintObj, kShowNoVideo, kHideNoVideo);
            return;
        }
        // A tap's delayed action and the H key can ask in the same frame, before the stack shows
        // the first window: one purchase window is enough.
        if (engine::GameObject* open = purchase_.Get(); open && !open->IsDestroyed()) return;
        engine::GameObject* window = ServicesOf(*this).screenFlow.OpenWindow("HintPurchase");
        // When no window was opened the Ref is left empty, so the next request tries again instead
        // of being held back by the check above.
        purchase_ = window ? window->SelfRef() : engine::Ref<engine::GameObject>();
        return;
    }
    // Without a running game the stock stays untouched.
    SudokuGamePlay* game = SudokuGamePlay::Current();
    if (!game) return;
    // A hint is charged only when HintManage returns true. A stock of 3 is stored as 2 and the
    // badge shows 2; a stock of 1 is stored as 0 and the empty-stock badge takes over.
    if (game->HintManage()) {
        engine::PlayerPrefs::SetInt(PrefKeys::HintAvailableKey, stock - 1);
        if (stock > 1)
            ShowCount(stock - 1);
        else
            ShowEmptyStock();
        return;
    }
    CellDetails* cell = game->LastSelectedCell();
    if (cell && cell->IsNotChangable())
        ToggleTooltip(preFilledCellSelectedHintObj, kShowHintPreFilled, kHideHintPreFilled);
    // Otherwise (no cell, or a filled cell in conflict-checked mode) nothing happens.
}

void PowerUIManage::EraseButton() {
    SudokuGamePlay* game = SudokuGamePlay::Current();
    CellDetails* cell = game ? game->LastSelectedCell() : nullptr;
    if (!cell) return;
    // The lock is tested before the value, because a locked cell that holds a number would
    // otherwise go on to EraseManage.
    if (cell->IsNotChangable())
        ToggleTooltip(preFilledCellSelectedEraseObj, kShowErasePreFilled, kHideErasePreFilled);
    else if (cell->cellValue != 0)
        game->EraseManage();
    else
        ToggleTooltip(emptyCellSelectedEraseObj, kShowEraseEmpty, kHideEraseEmpty);
}

void PowerUIManage::UndoButton() {
    if (SudokuGamePlay* game = SudokuGamePlay::Current()) game->UndoManage();
}

engine::Routine PowerUIManage::PencilButton(engine::ui::Text* label) {
    // The label can be destroyed during the wait, so it is held by Ref and resolved again
    // afterwards. The game is also looked up only then, so the toggle reaches the game that is
    // current at that moment.
    engine::Ref<engine::ui::Text> labelRef =
        label ? label->SelfRef<engine::ui::Text>() : engine::Ref<engine::ui::Text>();
    co_await engine::WaitForSeconds{Constants::MethodInvokeDelay};
    if (SudokuGamePlay* game = SudokuGamePlay::Current()) game->PencilManage(labelRef.Get());
}

// ---- Tooltips --------------------------------------------------------------------------------------

engine::GameObject* PowerUIManage::TooltipFor(const std::string& hideName) const {
    if (hideName == kHideHintPreFilled) return preFilledCellSelectedHintObj;
    if (hideName == kHideErasePreFilled) return preFilledCellSelectedEraseObj;
    if (hideName == kHideNoVideo) return noVideoHintObj;
    return emptyCellSelectedEraseObj;
}

void PowerUIManage::ToggleTooltip(engine::GameObject* tooltip, const char* showName, const char* hideName) {
    if (!tooltip) return;
    // A tooltip stays active until its shrink has ended, so a tap within those 0.15 s starts the
    // hide again rather than a show.
    if (tooltip->activeSelf()) {
        // A hide by tap also ends the shown tooltip's 3 s wait, so that a tooltip shown again
        // soon after is not hidden early by the first one's timer.
        StopCoroutine(showName);
        StartHide(hideName, tooltip);
    } else {
        StartShow(showName, hideName, tooltip);
    }
}

void PowerUIManage::StartShow(const char* showName, const char* hideName, engine::GameObject* tooltip) {
    StopCoroutine(showName);
    StartCoroutine(showName, ShowToolTip(tooltip->SelfRef(), hideName));
}

void PowerUIManage::StartHide(const char* hideName, engine::GameObject* tooltip) {
    // A tap and the end of the show wait use the same routine name, so a newer hide replaces one
    // still running.
    StopCoroutine(hideName);
    StartCoroutine(hideName, HideToolTip(tooltip->SelfRef()));
}

// Grows the tooltip in 0.15 s, waits 3 s from the start of the show and then hands over to the
// hide routine, so an untouched tooltip is gone after about 3.15 s. The name is taken by value
// because it is needed after the wait.
engine::Routine PowerUIManage::ShowToolTip(engine::Ref<engine::GameObject> tooltip, std::string hideName) {
    if (engine::GameObject* t = tooltip.Get()) {
        // A shrink still running would pull against the new growth.
        Tweens().KillAll(t);
        t->SetActive(true);
        t->rect().localScale = {0, 0, 0};
        Tweens().Scale(t, {1, 1, 1}, kTooltipTweenSeconds);
    }
    co_await engine::WaitForSeconds{kTooltipShowSeconds};
    if (engine::GameObject* t = tooltip.Get()) {
        StopCoroutine(hideName);
        StartCoroutine(hideName, HideToolTip(t->SelfRef()));
    }
}

engine::Routine PowerUIManage::HideToolTip(engine::Ref<engine::GameObject> tooltip) {
    if (engine::GameObject* t = tooltip.Get()) {
        Tweens().KillAll(t);
        Tweens().Scale(t, {0, 0, 0}, kTooltipTweenSeconds);
    }
    // Waits exactly as long as the shrink lasts; deactivating earlier would cut the tween off.
    co_await engine::WaitForSeconds{kTooltipTweenSeconds};
    if (engine::GameObject* t = tooltip.Get()) t->SetActive(false);
}

// ---- Rewarded video --------------------------------------------------------------------------------

void PowerUIManage::OnVideoLoadedHandle() {
    // After a payout the count-up and the delayed refresh own the badge, so a newly loaded video
    // must not overwrite the number being animated.
    if (!isCollected) SetHintUI();
}

void PowerUIManage::OnAdVideoCompleted(AdPlacement placement) {
    // The event carries its placement, and a video watched for something else must not pay out
    // hints.
    if (placement != AdPlacement::HintPower) return;
    const GameServices& services = ServicesOf(*this);
    const char* event = HintVideoEvent(services.profile.CurrentGameSelectionType());
    if (*event) services.profile.AnalyticsEvent(event);
    // The stock is set to the allowance, not raised by it. It is stored before the animation
    // starts, so the payout does not depend on the animation finishing.
    engine::PlayerPrefs::SetInt(PrefKeys::HintAvailableKey, TotalHintCount);
    AnimCounter = 1;
    isCollected = true;
    VideoCollectAnim();
    // The last pulse peaks at about 1.8 s, so at 2 s the real stock replaces the counted number.
    Invoke("SetHintUI", 2.0, [this] { SetHintUI(); });
}

void PowerUIManage::OnAdVideoFailed(AdPlacement /*placement*/) {}

// Each round waits 0.3 s and grows for 0.3 s, then its completion shrinks the icon and starts the
// next round. With AnimCounter at 1 the badge shows 1 after 0.6 s and 2 after 1.2 s; the third
// peak finds the counter at 3 and ends the chain. The 0.3 s delay leaves the shrink time to finish
// before the next growth.
void PowerUIManage::VideoCollectAnim() {
    if (!HintIcon) return;
    engine::Ref<PowerUIManage> self = SelfRef<PowerUIManage>();
    engine::GameObject* icon = HintIcon;
    Tweens()
        .Scale(icon, {1.3f, 1.3f, 1.3f}, 0.3)
        ->SetDelay(0.3)
        .SetEase(engine::Ease::InCubic)
        .OnComplete([self, icon] {
            PowerUIManage* bar = self.Get();
            // The chain ends when the bar is gone or its icon has been exchanged.
            if (!bar || bar->HintIcon != icon) return;
            Tweens().Scale(icon, {1, 1, 1}, 0.3)->SetEase(engine::Ease::OutCubic);
            if (bar->AnimCounter < 3) {
                bar->ShowCount(bar->AnimCounter);
                ++bar->AnimCounter;
                bar->VideoCollectAnim();
            }
        });
}
