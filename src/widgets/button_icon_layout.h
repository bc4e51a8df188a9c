#pragma once
#include "engine/core/game_object.h"

namespace engine::ui {
class Text;
}

// Sits on a button's leading icon (Theme::AddButtonIcon) and keeps it just left of the label's
// words, so that icon and words read as one group in the middle of the button whatever the
// language; a long label pushes the icon to the button's left inset. The icon comes after the
// label among the button's children, so the label is laid out (and measured) first each frame.
class ButtonIconLayout : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> label;
    float gap = 14;     // between icon and words, canvas units
    float minLeft = 40; // the icon's left edge never comes closer to the button's edge

    void OnLayout() override;

  private:
    // The width of the label's widest line in its own units, or its box width when unknown.
    float TextWidth(engine::ui::Text& text) const;
};
