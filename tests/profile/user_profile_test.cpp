/*
 * Checks the profile object that the game shares: its starting values, its single instance, the
 * language-change event and the review flow. The flow runs over several frames under the name
 * RequestReviewFlow, first requesting from the installed review service and then launching with
 * the answer. Tests therefore start it, step the engine past the service's latency, and read the
 * service's counters and IsRunning. An error at either stage must end the flow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/constants.h"
#include "profile/user_profile.h"
#include "standins/review_service.h"
#include "standins/service_test_support.h"

using service_test::RunFor;

namespace {

class UserProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The event is static and outlives a test, so listeners are cleared on both sides. One
        // left behind could call a lambda whose captured locals are gone.
        UserProfile::LanguageChangesEvent.Clear();
        standins::ReviewService::Install(&review);
    }
    void TearDown() override {
        UserProfile::LanguageChangesEvent.Clear();
        // Taken out here because the service is a member of the fixture and is destroyed soon
        // after.
        standins::ReviewService::Install(nullptr);
    }
    engine::Engine engine;
    service_test::LogCapture log;
    standins::ReviewService review;
};

TEST_F(UserProfileTest, FieldsStartWithTheirInitialValues) {
    UserProfile* p = UserProfile::InstanceOrCreate();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isDaily);
    EXPECT_TRUE(p->isLaunch);
    EXPECT_EQ(p->currentGameSelectionType, GameSelectionType::Easy);
    EXPECT_EQ(p->currentGamePlayType, GamePlayType::NewGame);
    EXPECT_EQ(UserProfile::InstanceOrCreate(), p) << "one instance";
    EXPECT_FLOAT_EQ(Constants::MethodInvokeDelay, 0.3f);
}

TEST_F(UserProfileTest, ASecondCopyRemovesItself) {
    auto* first = engine.CreateObject("UserProfile")->AddComponent<UserProfile>();
    engine.CreateObject("UserProfile2")->AddComponent<UserProfile>();
    // The second copy's removal is looked for only after a frame has run, not straight after
    // AddComponent.
    engine.Step(1.0 / 60);
    EXPECT_EQ(UserProfile::InstanceOrCreate(), first);
    EXPECT_EQ(engine.SceneRoot().Find("UserProfile2"), nullptr);
}

TEST_F(UserProfileTest, LanguageChangeReachesEveryListenerInOrder) {
    UserProfile::LanguageChangedFunction("French"); // no listeners: nothing happens
    std::vector<std::string> calls;
    auto a = UserProfile::AddLanguageChangesListener([&](std::string n) { calls.push_back("a:" + n); });
    // Both ways of registering feed the same event, so the calls come in the order of registration
    // across the two. Each is undone in its own way below.
    auto sub = UserProfile::LanguageChangesEvent.Subscribe([&](std::string n) { calls.push_back("b:" + n); });
    UserProfile::LanguageChangedFunction("German");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:German", "b:German"}));
    UserProfile::RemoveLanguageChangesListener(a);
    sub.Reset();
    UserProfile::LanguageChangedFunction("Italian");
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(UserProfileTest, ReviewFlowRequestsThenLaunches) {
    UserProfile* p = UserProfile::InstanceOrCreate();
    p->StartRequestReviewFlow();
    EXPECT_TRUE(p->IsRunning("RequestReviewFlow"));
    EXPECT_EQ(review.RequestCount(), 1);
    EXPECT_EQ(review.LaunchCount(), 0);
    // The request is made at once, but its answer takes the latency. The extra 0.05 s is three
    // frames, room for the flow to go on to the launch, which then needs a latency of its own.
    RunFor(engine, standins::ReviewService::kDefaultLatency + 0.05);
    EXPECT_EQ(review.LaunchCount(), 1);
    RunFor(engine, standins::ReviewService::kDefaultLatency + 0.05);
    EXPECT_EQ(review.ShownCount(), 1);
    EXPECT_FALSE(p->IsRunning("RequestReviewFlow"));
    EXPECT_EQ(log.Count("review: the store's review sheet would show now"), 1);
}

TEST_F(UserProfileTest, ReviewFlowEndsSilentlyOnARequestError) {
    review.SetRequestError(standins::ReviewErrorCode::PlayStoreNotFound);
    UserProfile* p = UserProfile::InstanceOrCreate();
    p->StartRequestReviewFlow();
    RunFor(engine, 1);
    EXPECT_EQ(review.RequestCount(), 1);
    EXPECT_EQ(review.LaunchCount(), 0);
    EXPECT_FALSE(p->IsRunning("RequestReviewFlow"));
}

TEST_F(UserProfileTest, ReviewFlowWaitsForThePresenterSeam) {
    std::function<void()> close;
    // The presenter keeps the done callback instead of calling it, which holds the launch open
    // until the test calls close.
    review.SetPresenter([&](std::function<void()> done) { close = std::move(done); });
    review.SetLaunchError(standins::ReviewErrorCode::NoError);
    UserProfile* p = UserProfile::InstanceOrCreate();
    p->StartRequestReviewFlow();
    RunFor(engine, 1);
    // Must stop the test on failure, since calling an empty std::function throws.
    ASSERT_TRUE(close);
    EXPECT_TRUE(p->IsRunning("RequestReviewFlow")) << "waits until the launch completes";
    close();
    engine.Step(1.0 / 60);
    EXPECT_FALSE(p->IsRunning("RequestReviewFlow"));
}

TEST_F(UserProfileTest, ReviewLaunchErrorsAndStaleInfosEndTheFlowToo) {
    review.SetLaunchError(standins::ReviewErrorCode::Internal);
    UserProfile* p = UserProfile::InstanceOrCreate();
    p->StartRequestReviewFlow();
    RunFor(engine, 1);
    EXPECT_EQ(review.LaunchCount(), 1);
    EXPECT_EQ(review.ShownCount(), 0);
    EXPECT_FALSE(p->IsRunning("RequestReviewFlow"));

    // Goes straight to the service with an info that no request here returned. The result is
    // InvalidRequest, not the Internal error set above.
    auto stale = review.LaunchReviewFlow(standins::ReviewInfo{42});
    RunFor(engine, 1);
    EXPECT_EQ(stale.Result().error, standins::ReviewErrorCode::InvalidRequest);
}

} // namespace
