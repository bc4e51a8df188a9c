// The set a component outside every service root gets: the built-in one reaches no object of the
// run, the installed one reaches the run's profile and texts.
#include <gtest/gtest.h>

#include "app/instance_services.h"
#include "controllers/controllers_test_support.h"
#include "game/game_services.h"
#include "profile/user_profile.h"

namespace {

class Probe : public engine::Component {};

class HeadlessServicesTest : public controllers_test::ScreenFlowTest {
  protected:
    void TearDown() override {
        InstallRunHeadlessServices(); // as the test runner left it
        controllers_test::ScreenFlowTest::TearDown();
    }
};

TEST_F(HeadlessServicesTest, TheBuiltInSetHoldsItsOwnChoicesAndTheInstalledOneTheRuns) {
    UserProfile* run = engine->CreateObject("UserProfile")->AddComponent<UserProfile>();
    run->currentGameSelectionType = GameSelectionType::Expert;
    Probe* detached = engine->CreateObject("Detached")->AddComponent<Probe>();

    SetHeadlessServices(nullptr);
    ProfileService& own = ServicesOf(*detached).profile;
    EXPECT_EQ(own.CurrentGameSelectionType(), GameSelectionType::Easy) << "the run's profile is not reached";
    own.SetDaily(true);
    EXPECT_TRUE(own.IsDaily());
    EXPECT_FALSE(run->isDaily);
    EXPECT_TRUE(own.TakeLaunch());
    EXPECT_FALSE(own.TakeLaunch()) << "once a run";
    EXPECT_EQ(ServicesOf(*detached).localization.Translate("Continue"), "Continue");

    InstallRunHeadlessServices();
    ProfileService& runs = ServicesOf(*detached).profile;
    EXPECT_EQ(runs.CurrentGameSelectionType(), GameSelectionType::Expert);
    runs.SetGamePlayType(GamePlayType::Continue);
    EXPECT_EQ(run->currentGamePlayType, GamePlayType::Continue);
}

} // namespace
