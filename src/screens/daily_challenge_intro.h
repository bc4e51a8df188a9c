#pragma once
#include "engine/core/game_object.h"

// The daily intro popup "DailyChallengeIntro" (spec Part 4.7, left to the implementer). It has a
// template but no flow opens it at present; it stores "IsDailyIntro" = 1 whenever it is disabled,
// which the main menu's LoadDailyChallengeIntro sequence waits for.
class DailyChallengeIntro : public engine::Component {
  public:
    // Tap; after 0.3 s Close.
    void BtnOkClick();
    void Close();

    void OnDisable() override;
};
