/*
 * Keeps a "count/limit" label in step with the mistakes told on the screen's board events.
 * Enabling reads the limit once and subscribes, each handler stores a count and rewrites the
 * label, and disabling drops the subscriptions. The count is not compared with the limit here.
 */
#include "game/mistake_ui_manage.h"

#include "engine/ui/text.h"
#include "game/board_events.h"
#include "profile/pref_keys.h"

int MistakeUIManage::EffectiveLimit(int stored) {
    // "total_mistake" mirrors a remote setting and is stored as received; the rules say what a
    // limit of 0 or less means.
    return rules::MistakeLimit(stored);
}

void MistakeUIManage::OnEnable() {
    totalMistakeCount = EffectiveLimit(PrefKeys::TotalMistake.Get(totalMistakeCount));
    BoardEvents& events = BoardEvents::Of(*this);
    subs_ += events.OnResetGameUI.Subscribe([this] { ResetGameUI(); });
    subs_ += events.OnMistakeRest.Subscribe([this] { ResetGameUI(); });
    subs_ += events.OnMistakeSet.Subscribe([this](int count) { setGameUI(count); });
    mistakeText = gameObject().GetComponent<engine::ui::Text>();
    // Comes after the lookup of the label, so a count kept from before a disable is shown at once.
    ShowCount();
}

void MistakeUIManage::OnDisable() {
    subs_.Clear();
}

void MistakeUIManage::setGameUI(int count) {
    currentMistakeCount = count;
    ShowCount();
}

void MistakeUIManage::ResetGameUI() {
    currentMistakeCount = 0;
    ShowCount();
}

std::string MistakeUIManage::LabelText() const {
    return std::to_string(currentMistakeCount) + "/" + std::to_string(totalMistakeCount);
}

void MistakeUIManage::ShowCount() {
    if (mistakeText) mistakeText->text = LabelText();
}
