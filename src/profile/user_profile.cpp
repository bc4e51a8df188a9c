#include "profile/user_profile.h"

#include "standins/review_service.h"

engine::Event<std::string>::Id
UserProfile::AddLanguageChangesListener(std::function<void(std::string)> listener) {
    return LanguageChangesEvent.Add(std::move(listener));
}

void UserProfile::RemoveLanguageChangesListener(engine::Event<std::string>::Id id) {
    LanguageChangesEvent.Remove(id);
}

void UserProfile::LanguageChangedFunction(const std::string& LangName) {
    LanguageChangesEvent.Raise(LangName);
}

engine::Routine UserProfile::RequestReviewFlow() {
    auto request = standins::ReviewService::DefaultInstance().RequestReviewFlow();
    engine::WaitUntil requestDone = standins::UntilCompleted(request); // named: see standins/task.h
    co_await requestDone;
    if (request.IsFaulted() || request.Result().error != standins::ReviewErrorCode::NoError) co_return;
    // The client is looked up again rather than held across the wait, so a service uninstalled
    // meanwhile is never touched; a different one answers InvalidRequest, which ends the flow too.
    auto launch = standins::ReviewService::DefaultInstance().LaunchReviewFlow(request.Result().info);
    engine::WaitUntil launchDone = standins::UntilCompleted(launch);
    co_await launchDone;
    // Neither outcome of the launch changes anything.
}

void UserProfile::StartRequestReviewFlow() {
    StartCoroutine("RequestReviewFlow", RequestReviewFlow());
}
