// The outcome of a rewarded video reaches the placement it was shown for.
#include "ads/ads_test_support.h"

namespace ads_test {
namespace {

// Outcomes are collected in lists rather than flags, so a test also notices an outcome that is
// raised twice or carries the wrong placement.
class RewardedAdListenerTest : public AdsTest {
  protected:
    void SetUp() override {
        AdsTest::SetUp();
        // What the dialogs and the power-up bar hear, through the ad service.
        subs += adService.OnAdVideoCompleted().Subscribe([this](AdPlacement p) { completed.push_back(p); });
        subs += adService.OnAdVideoFailed().Subscribe([this](AdPlacement p) { failed.push_back(p); });
        subs += adService.OnVideoLoaded().Subscribe([this] { ++loaded; });
    }
    engine::Subscriptions subs;
    std::vector<AdPlacement> completed, failed;
    int loaded = 0;
};

// The cases close the video on both sides of its countdown: 4.5 s is still too early and ends as a
// failure, while 5.3 s earns the reward. Both placements occur with both outcomes, so neither
// result can depend on the placement.
TEST_F(RewardedAdListenerTest, TheRewardGoesToThePlacementOfTheVideoAndOnlyAfterItsCountdown) {
    struct Case {
        AdPlacement placement;
        double watched;
        bool rewarded;
    };
    for (Case c : {Case{AdPlacement::HintPower, 5.3, true}, Case{AdPlacement::Rescue, 2, false},
                   Case{AdPlacement::Rescue, 5.3, true}, Case{AdPlacement::HintPower, 4.5, false}}) {
        SCOPED_TRACE(std::to_string(int(c.placement)) + " watched " + std::to_string(c.watched));
        LaunchReady();
        // The lists belong to the fixture and live through the whole loop, so the outcomes of the
        // previous case have to go before this one is compared.
        completed.clear();
        failed.clear();
        // Events from the launch are already recorded here; the later comparison looks only at
        // what comes after this position.
        const size_t before = Names().size();
        ASSERT_TRUE(adService.IsRewardedAdAvailable());
        adService.ShowRewardedAd(c.placement);
        EXPECT_TRUE(ads->RewardedShow);
        ASSERT_TRUE(ShowingTestAd());
        RunFor(*engine, c.watched);
        ASSERT_TRUE(network().CloseShowingAd());
        Frames(*engine, 3);
        EXPECT_EQ(completed, c.rewarded ? std::vector<AdPlacement>{c.placement} : std::vector<AdPlacement>{});
        EXPECT_EQ(failed, c.rewarded ? std::vector<AdPlacement>{} : std::vector<AdPlacement>{c.placement});
        EXPECT_EQ(AdEventsSince(before),
                  (std::vector<std::string>{"ads_video_show",
                                            c.rewarded ? "ads_video_rewarded" : "ads_video_cancel"}));
        // The flag is down again after either outcome, so a watched video leaves nothing behind
        // that could count for the next one.
        EXPECT_FALSE(rewarded->iswatchedAdSuccesfully);
        // RewardedShow holds for a second after the close; then the next video loads.
        EXPECT_TRUE(ads->RewardedShow);
        RunFor(*engine, 1.1);
        EXPECT_FALSE(ads->RewardedShow);
        RunFor(*engine, 1);
        EXPECT_TRUE(ads->isRewardedAdAvailable());
        // One load comes from the launch and one from the reload after the close. The fresh
        // network at the end of each case starts the count again.
        EXPECT_EQ(network().LoadCount(AdFormat::Rewarded), 2);
        FreshNetwork();
    }
}

TEST_F(RewardedAdListenerTest, OfflineNothingShowsButThePlacementIsRecorded) {
    LaunchReady();
    EXPECT_EQ(loaded, 1);
    // The video loaded above is still there; being offline alone makes it unavailable.
    engine::Application::SetReachable(false);
    EXPECT_FALSE(adService.IsInternetAvailable());
    EXPECT_FALSE(adService.IsRewardedAdAvailable());
    adService.ShowRewardedAd(AdPlacement::Rescue);
    Frames(*engine, 3);
    EXPECT_FALSE(ShowingTestAd());
    EXPECT_EQ(rewarded->currentAd, AdPlacement::Rescue);
    EXPECT_FALSE(ads->RewardedShow);
}

TEST_F(RewardedAdListenerTest, AVideoThatFailsToShowRaisesNeitherOutcomeAndKeepsRewardedShow) {
    LaunchReady();
    network().SetShowError("The app is not in the foreground.");
    adService.ShowRewardedAd(AdPlacement::HintPower);
    // Three seconds is longer than the one second for which RewardedShow holds after a close, and
    // no close happens here, so the flag is still set.
    RunFor(*engine, 3);
    EXPECT_TRUE(completed.empty());
    EXPECT_TRUE(failed.empty());
    EXPECT_TRUE(ads->RewardedShow);
}

} // namespace
} // namespace ads_test
