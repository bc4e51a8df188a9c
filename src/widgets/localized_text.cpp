/*
 * Translates a key into the label on the same object, on request and through a language
 * subscription that lasts from OnEnable to OnDisable.
 */
#include "widgets/localized_text.h"

#include "engine/ui/text.h"

void LocalizedText::SetKey(std::string textKey) {
    key = std::move(textKey);
    Refresh();
}

void LocalizedText::Refresh() {
    // An empty key leaves the label's present text alone.
    if (key.empty()) return;
    if (auto* label = gameObject().GetComponent<engine::ui::Text>())
        label->text = engine::Localization::Instance().Translate(key);
}

void LocalizedText::OnEnable() {
    Refresh();
    engine::Ref<LocalizedText> self = SelfRef<LocalizedText>();
    languageChanged_ = engine::Localization::OnLanguageChanged([self](const std::string&) {
        if (LocalizedText* t = self.Get()) t->Refresh();
    });
}

void LocalizedText::OnDisable() {
    languageChanged_.Reset();
}
