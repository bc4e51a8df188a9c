/*
 * Places an icon by measuring the label as it is drawn and subtracting half its width from the
 * label's centre. OnLayout reads the label's box and position, so the label must be laid out
 * before it.
 */
#include "widgets/button_icon_layout.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/localization/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

float ButtonIconLayout::TextWidth(engine::ui::Text& text) const {
    const float box = text.gameObject().rect().rectSize.x;
    engine::Engine* eng = engine::Engine::Current();
    engine::ui::UiSystem* ui = eng ? engine::ui::UiSystem::Of(*eng) : nullptr;
    engine::ui::Renderer* renderer = ui ? ui->renderer() : nullptr;
    if (!renderer || text.text.empty() || text.fontSize <= 0) return box;
    // The scale and language the label is drawn at (Text::Draw), so the layout is the cached one.
    const float kTrue = engine::ui::PixelScaleY(ui->ToPixel(text.gameObject()));
    if (text.fontSize * kTrue < 2) return box;
    const float k = float(engine::ui::QuantizedPixelSize(text.fontSize * kTrue)) / text.fontSize;
    const std::string language =
        !text.fontLanguage.empty() ? text.fontLanguage : engine::Localization::Instance().LanguageCode();
    const engine::ui::TextLayout& layout = text.LayoutFor(*renderer, k, language);
    return std::min(box, layout.maxWidth / k);
}

void ButtonIconLayout::OnLayout() {
    engine::ui::Text* text = label.Get();
    engine::GameObject* button = gameObject().parent();
    if (!text || !button) return;
    const float buttonWidth = button->rect().rectSize.x;
    const float labelCentre = text->gameObject().rect().anchoredPosition.x;
    const float iconSize = gameObject().rect().sizeDelta.x;
    const float leftLimit = -buttonWidth / 2 + minLeft + iconSize / 2;
    // In a 400 wide button with a 40 icon, minLeft 40 and gap 14, the limit is -140. A label
    // centred at 27 puts the icon at -107 when 200 wide; at 300 wide it would be -157, so the
    // limit wins.
    const float x = std::max(leftLimit, labelCentre - TextWidth(*text) / 2 - gap - iconSize / 2);
    engine::RectTransform& r = gameObject().rect();
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {x, 0};
}
