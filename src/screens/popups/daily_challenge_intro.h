#pragma once
#include "engine/core/game_object.h"

// The daily intro popup "DailyChallengeIntro". It has a template but no flow opens it at present
// (our choice: the Daily button goes straight to the game); it stores "IsDailyIntro" = 1 whenever
// it is disabled, which the main menu's LoadDailyChallengeIntro sequence waits for.
class DailyChallengeIntro : public engine::Component {
  public:
    // Tap; after 0.3 s Close.
    void BtnOkClick();
    void Close();

    void OnDisable() override;
};
