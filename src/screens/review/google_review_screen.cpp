/*
 * Handles the two answers of the review prompt. Each press goes through ButtonAction::Perform to
 * its action method, and both actions end in the same forced back request.
 */
#include "screens/review/google_review_screen.h"

#include "game/game_services.h"
#include "profile/user_profile.h"
#include "widgets/button_action.h"

namespace {

ButtonActionOptions TapOnPressed(engine::Component* invoker, const char* action) {
    ButtonActionOptions o;
    o.invoker = invoker;
    o.actionName = action;
    o.feedback = ButtonFeedback::TapOnButton;
    return o;
}

void CloseScreen(const engine::Component& from) {
    // Passing true bypasses the input checks. The press that led here blocked input for 0.5 s,
    // longer than the delay before the action, so an ordinary back request could be refused.
    ServicesOf(from).screenFlow.BackButtonPressed(true);
}

} // namespace

void ReviewManagerController::OnNoButtonPressed(engine::GameObject* pressed) {
    ButtonAction::Perform(
        *this, "OnNoButton", [this] { OnNoButton(); }, TapOnPressed(this, "OnNoButton"), pressed);
}

void ReviewManagerController::OnLikeButtonClick(engine::GameObject* pressed) {
    ButtonAction::Perform(
        *this, "OnLikeButton", [this] { OnLikeButton(); }, TapOnPressed(this, "OnLikeButton"), pressed);
}

void ReviewManagerController::OnNoButton() {
    CloseScreen(*this);
}

void ReviewManagerController::OnLikeButton() {
    ServicesOf(*this).profile.StartReviewFlow();
    CloseScreen(*this);
}
