// Each advertising set (BuildAdvertising on one object) keeps its own start-up state and its own
// notifications: a set built beside another, or after another was torn down, starts from nothing.
#include "ads/ads_test_support.h"

namespace ads_test {
namespace {

class AdvertisingSetsTest : public AdsTest {
  protected:
    // A second set on an object of its own, with the same backends as the fixture's.
    engine::GameObject* BuildSecondSet() {
        engine::GameObject* other = engine->CreateObject("OtherManagers");
        BuildAdvertising(*other, {network(), consent, analytics, adService});
        return other;
    }
};

TEST_F(AdvertisingSetsTest, ASetRebuiltAfterTheFirstWasTornDownStartsTheNetworkAgain) {
    LaunchReady();
    int screensLoaded = 0; // a screen's subscription outlives the set it was made under
    engine::Subscription screens = adService.OnVideoLoaded().Subscribe([&] { ++screensLoaded; });
    engine::Destroy(managers);
    Frames(*engine, 1);
    engine::GameObject* rebuilt = BuildSecondSet();
    auto* second = rebuilt->GetComponent<GoogleMobileAdsController>();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->_isInitialized.has_value()) << "the torn-down set's start-up is not inherited";
    RunFor(*engine, 5.5);
    EXPECT_TRUE(second->IsInitialized);
    EXPECT_TRUE(second->isInterstitalLoaded());
    EXPECT_TRUE(second->isRewardedAdAvailable());
    EXPECT_EQ(screensLoaded, 1) << "the rebuilt set's video reaches the screens";
    EXPECT_TRUE(adService.IsRewardedAdAvailable());
}

TEST_F(AdvertisingSetsTest, TwoSetsHearOnlyTheirOwnControllersNotifications) {
    LaunchReady();
    engine::GameObject* other = BuildSecondSet();
    auto secondAds = other->GetComponent<GoogleMobileAdsController>()->SelfRef<GoogleMobileAdsController>();
    auto secondVideos = other->GetComponent<RewardedAdListener>()->SelfRef<RewardedAdListener>();
    Frames(*engine, 1);
    ASSERT_TRUE(secondAds.Alive()) << "a second set is not removed as a duplicate";
    ASSERT_TRUE(secondVideos.Alive());
    EXPECT_FALSE(secondAds->_isInitialized.has_value()) << "the first set's start-up is not shared";
    EXPECT_FALSE(secondAds->IsInitialized);

    int firstLoaded = 0, secondLoaded = 0, screensLoaded = 0;
    engine::Subscriptions subs;
    subs += rewarded->OnVideoLoaded.Subscribe([&] { ++firstLoaded; });
    subs += secondVideos->OnVideoLoaded.Subscribe([&] { ++secondLoaded; });
    // The screens' service serves the set built last.
    subs += adService.OnVideoLoaded().Subscribe([&] { ++screensLoaded; });
    const int firstFails = rewarded->FailCount;

    secondAds->OnAdLoadedEvent.Raise(AdType::RewardedAd);
    secondAds->OnAdFailedToLoadEvent.Raise(AdType::RewardedAd);
    EXPECT_EQ(secondLoaded, 1);
    EXPECT_EQ(secondVideos->FailCount, 1);
    EXPECT_EQ(firstLoaded, 0) << "the first set's rewarded listener heard the second controller";
    EXPECT_EQ(rewarded->FailCount, firstFails);

    ads->OnAdLoadedEvent.Raise(AdType::RewardedAd);
    EXPECT_EQ(firstLoaded, 1);
    EXPECT_EQ(secondLoaded, 1) << "the second set's rewarded listener heard the first controller";
    EXPECT_EQ(screensLoaded, 1) << "the screens hear the attached set only";
}

} // namespace
} // namespace ads_test
