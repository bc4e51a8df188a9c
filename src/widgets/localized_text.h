#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/localization/localization.h"

// Keeps the label (engine::ui::Text) on its object in the current language: shows the translation
// of `key` each time it is enabled and at every language change while enabled. Put it only on
// labels whose words come from the template; labels that a screen's code fills (a headline chosen
// at run time, a time) carry none.
class LocalizedText : public engine::Component {
  public:
    std::string key;

    // Changes the key and shows its translation at once.
    void SetKey(std::string textKey);
    // Shows the translation of key now.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Localization::Subscription languageChanged_;
};
