#include "screens/review/google_review_screen.h"

#include "controllers/stack_manager.h"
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

void CloseScreen() {
    if (auto* stack = Orchardline::Controllers::StackManager::InstanceOrCreate())
        stack->OnBackButtonPressed(true);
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
    CloseScreen();
}

void ReviewManagerController::OnLikeButton() {
    if (UserProfile* profile = UserProfile::InstanceOrCreate()) profile->StartRequestReviewFlow();
    CloseScreen();
}
