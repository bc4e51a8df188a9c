#pragma once
#include "engine/core/game_object.h"

// The review prompt "GoogleReviewScreen": asks whether the player likes the game. A yes starts the
// store's in-app review flow on the profile (so the flow outlives this screen); either answer
// closes the screen through the screen stack's back operation.
class ReviewManagerController : public engine::Component {
  public:
    // Button handling (input gate, 0.5 s block, tap feedback on the pressed button), then
    // OnNoButton after Constants::MethodInvokeDelay.
    void OnNoButtonPressed(engine::GameObject* pressed);
    // The same, then OnLikeButton.
    void OnLikeButtonClick(engine::GameObject* pressed);

    // Closes the screen.
    void OnNoButton();
    // UserProfile::StartRequestReviewFlow(), then closes the screen.
    void OnLikeButton();
};
