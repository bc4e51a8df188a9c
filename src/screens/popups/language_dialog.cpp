/*
 * Shows the languages as a list of toggles and applies the one chosen. Enabling the dialog builds
 * the rows once, marks the current language and starts a routine that reveals the list and then
 * scrolls to that row. A tap goes through BtnLanguageClick to LanguageChange, which moves the mark
 * and switches the localisation. Rows are found by name, so a row object must carry its language's
 * name.
 */
#include "screens/popups/language_dialog.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/tween.h"
#include "engine/localization/localization.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/toggle.h"
#include "profile/user_profile.h"
#include "screens/popups/popup_actions.h"

namespace {

// Gives null for a null row, a row without a "Toggle" child or a child without the component, so
// callers test just the result.
engine::ui::Toggle* ToggleOf(engine::GameObject* row) {
    engine::GameObject* t = row ? row->Find("Toggle") : nullptr;
    return t ? t->GetComponent<engine::ui::Toggle>() : nullptr;
}

} // namespace

bool LanguageDialog::IsLanguageName(std::string_view name) const {
    const std::vector<std::string> names = ServicesOf(*this).localization.Languages();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void LanguageDialog::OnEnable() {
    // The routine begins with a wait, so the rows built below exist by the time it looks for the
    // current one.
    StartCoroutine("ListRoutine", ListRoutine());
    if (!ToggleParent) return;
    LocalizationService& texts = ServicesOf(*this).localization;
    // A filled ToggleList means that the rows exist: makeRow adds to it, and later showings skip
    // the building.
    if (ToggleList.empty() && makeRow)
        for (const std::string& name : texts.Languages())
            if (std::optional<engine::LanguageInfo> language = texts.FindLanguage(name))
                makeRow(*ToggleParent, *this, *language);
    engine::GameObject* current = ToggleParent->Find(ServicesOf(*this).localization.CurrentLanguage());
    if (engine::ui::Toggle* toggle = ToggleOf(current)) toggle->SetIsOn(true);
}

engine::Routine LanguageDialog::ListRoutine() {
    co_await engine::WaitForSeconds{kShowListDelay};
    if (ScrollContentView) ScrollContentView->SetActive(true);
    co_await engine::WaitForSeconds{kScrollDelay};
    if (!ToggleParent) co_return;
    engine::GameObject* current = ToggleParent->Find(ServicesOf(*this).localization.CurrentLanguage());
    if (!current) co_return;
    // Moving the content up by d leaves the row one row height below the list's top. A row at y
    // -610 with height 112 gives 498, which brings it to -112. Zero or less means the row is near
    // the top already, and the list stays put.
    const float d = std::fabs(current->rect().anchoredPosition.y) - current->rect().rectSize.y;
    if (d <= 0) co_return;
    engine::GameObject* content = ToggleParent;
    if (ScrollContentView)
        if (auto* scroll = ScrollContentView->GetComponentInChildren<engine::ui::ScrollRect>(true))
            if (scroll->content()) content = scroll->content();
    engine::Engine::Get().Tweens().AnchorPosY(content, d, kScrollSeconds);
}

void LanguageDialog::BtnLanguageClick(const std::string& name) {
    ButtonActionOptions options = PopupActions::AtOnce(PopupActions::Tap(this, "LanguageChange"));
    ButtonAction::Perform(
        *this, "LanguageChange",
        [this, name] {
            engine::ui::EventSystem* events = engine::ui::EventSystem::current();
            engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
            if (selected && selected->GetComponent<engine::ui::Button>()) LanguageChange(name, selected);
        },
        options);
}

void LanguageDialog::BtnCloseClick(engine::GameObject* pressed) {
    ButtonAction::Perform(
        *this, "OnCloseDialog", [this] { OnCloseDialog(); }, PopupActions::TapOnButton(this, "OnCloseDialog"),
        pressed);
}

void LanguageDialog::LanguageChange(const std::string& name, engine::GameObject* pressed) {
    // The toggles are cleared one by one and the chosen one is set afterwards, which leaves a
    // single mark.
    for (engine::ui::Toggle* toggle : ToggleList)
        if (toggle) toggle->SetIsOn(false);
    if (engine::ui::Toggle* toggle = ToggleOf(pressed)) toggle->SetIsOn(true);
    if (IsLanguageName(name)) ServicesOf(*this).localization.SetLanguage(name);
    UserProfile::LanguageChangedFunction(name);
}

void LanguageDialog::OnCloseDialog() {
    PopupActions::CloseFront(*this);
}
