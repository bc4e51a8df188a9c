// Interstitial pacing: the cool-down, the return from the background, the failure to show.
#include "ads/ads_test_support.h"

namespace ads_test {
namespace {

class InterstitalAdListenerTest : public AdsTest {
  protected:
    void SetUp() override { AdsTest::SetUp(); }
    // Shows through the game screen's ad service and closes it as the player would.
    void ShowAndClose() {
        ASSERT_TRUE(adService.InterstitialAvailable());
        ASSERT_TRUE(adService.ShowInterstitialAd());
        EXPECT_TRUE(adService.InterstitialShowing());
        Frames(*engine, 2);
        ASSERT_TRUE(network().CloseShowingAd());
        Frames(*engine, 3);
        EXPECT_FALSE(adService.InterstitialShowing());
    }
};

TEST_F(InterstitalAdListenerTest, NoInterstitialIsOfferedDuringTheCoolDownAfterOne) {
    for (int cap : {90, 20}) {
        SCOPED_TRACE(cap);
        LaunchReady();
        config->ads_inter_cap_sec = cap;
        EXPECT_TRUE(interstitial->ShowAdInInterval); // the first one needs no cool-down
        ShowAndClose();
        EXPECT_FALSE(interstitial->ShowAdInInterval);
        RunFor(*engine, 2);
        ASSERT_TRUE(ads->isInterstitalLoaded()); // reloaded a second after the close
        EXPECT_FALSE(adService.InterstitialAvailable());
        RunFor(*engine, cap - 2.5);
        EXPECT_FALSE(adService.InterstitialAvailable());
        RunFor(*engine, 1);
        EXPECT_TRUE(adService.InterstitialAvailable());
        EXPECT_EQ(interstitial->InterCountDownTimer, 0);
    }
}

TEST_F(InterstitalAdListenerTest,
       BackgroundTimeCountsAndAReturnAfterTheCoolDownShowsOneButNotAfterARewardedVideo) {
    LaunchReady();
    // Before the first close the counter stands at 90: a return shows nothing.
    Background(200);
    Frames(*engine, 2);
    EXPECT_FALSE(ShowingTestAd());

    ShowAndClose();
    RunFor(*engine, 10);
    Background(60);
    EXPECT_NEAR(interstitial->InterCountDownTimer, 20, 1);
    EXPECT_FALSE(ShowingTestAd());
    RunFor(*engine, 21);
    ASSERT_TRUE(interstitial->ShowAdInInterval);

    // The cool-down has run out: every return shows the loaded interstitial.
    Background(5);
    EXPECT_TRUE(ShowingTestAd());
    EXPECT_TRUE(interstitial->AdShowing);
    ASSERT_TRUE(network().CloseShowingAd());
    Frames(*engine, 3);
    EXPECT_FALSE(ShowingTestAd()); // its own return from the background shows no second one
    EXPECT_EQ(network().ShowCount(AdFormat::Interstitial), 2);

    // The return that ends a rewarded video shows nothing either.
    RunFor(*engine, 92);
    ASSERT_TRUE(adService.InterstitialAvailable());
    adService.ShowRewardedAd(AdPlacement::HintPower);
    RunFor(*engine, 6);
    ASSERT_TRUE(network().CloseShowingAd());
    Frames(*engine, 3);
    EXPECT_FALSE(ShowingTestAd());
    EXPECT_EQ(network().ShowCount(AdFormat::Interstitial), 2);
    RunFor(*engine, 1.1);
    Background(5);
    EXPECT_TRUE(ShowingTestAd());
    EXPECT_EQ(network().ShowCount(AdFormat::Interstitial), 3);
}

TEST_F(InterstitalAdListenerTest, AnInterstitialThatFailsToShowEndsItsShowingState) {
    LaunchReady();
    network().SetShowError("The app is not in the foreground.");
    ASSERT_TRUE(adService.ShowInterstitialAd());
    EXPECT_TRUE(adService.InterstitialShowing());
    Frames(*engine, 3);
    EXPECT_FALSE(adService.InterstitialShowing());
    EXPECT_EQ(Count("admob_inter_failtoshow"), 1);
    EXPECT_EQ(Count("ads_inter_close"), 0);
}

} // namespace
} // namespace ads_test
