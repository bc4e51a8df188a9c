#pragma once
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

// A label that ends in the application's version: 0.2 s after it is enabled, and at every language
// change while it is enabled, its text becomes its current text, a blank and the version
// ("Version 1.0.0"). It listens to UserProfile::LanguageChangesEvent while enabled.
//
// The base text is restored before each append: when a LocalizedText sits on the same object (the
// template's way of showing the translated word "Version"), it is refreshed first, so the version
// is never appended twice (our choice).
class SetAppVersion : public engine::Component {
  public:
    // The label's text, restored to its translation, plus a blank and the version.
    void AppendVersion();

    void OnEnable() override;
    void OnDisable() override;

    static constexpr double kDelay = 0.2;

  private:
    engine::Routine AppendAfterDelay();
    engine::Subscription languageChanged_;
};
