// Every advertising event of the analytics catalogue is sent under its exact name.
#include <set>

#include "ads/ads_test_support.h"

namespace ads_test {
namespace {

// Drives one session through banner, interstitial and rewarded ads, then compares the event names
// in the analytics log with a fixed list. The steps depend on their order: a shown ad is closed
// and time is run before the next show is asked for. Events from the launch and from opening the
// screen are in the same log, so they count too.
class AdAnalyticsEventsTest : public AdsTest {};

TEST_F(AdAnalyticsEventsTest, ARunThroughEveryFormatSendsTheWholeCatalogueAndNothingElse) {
    // SetUp leaves the refresh interval at 0; with 30 s, the 31 s run below spans one refresh.
    network().SetBannerRefreshSeconds(30);
    LaunchReady();
    stack->SpawnUIScreen("SudokuGamePlay", false, true);
    RunFor(*engine, 31); // a banner refresh
    ASSERT_TRUE(standins::AdOverlay::Press(ads->bannerView->View(), standins::AdOverlay::kBannerName));
    Frames(*engine, 2);
    ASSERT_TRUE(ShowingTestAd()); // the banner's landing page
    ASSERT_TRUE(standins::AdOverlay::Press(ShowingTestAd()->SelfRef(), standins::AdOverlay::kCloseButton));
    Frames(*engine, 2);

    ASSERT_TRUE(ads->ShowInterstitialAd());
    Frames(*engine, 2);
    network().CloseShowingAd();
    RunFor(*engine, 2);
    network().SetShowError("The app is not in the foreground.");
    ASSERT_TRUE(ads->ShowInterstitialAd());
    RunFor(*engine, 1);
    network().SetShowError(std::nullopt);

    // The 6 s pass is there for ads_video_rewarded, the 1 s pass for ads_video_cancel.
    for (double watched : {6.0, 1.0}) {
        ASSERT_TRUE(ads->isRewardedAdAvailable());
        ads->ShowRewardedAd(AdPlacement::HintPower);
        RunFor(*engine, watched);
        network().CloseShowingAd();
        RunFor(*engine, 3);
    }

    const std::set<std::string> catalogue = {
        "ads_init_start",     "ads_init_done",    "ads_banner_request", "ads_banner_loaded",
        "ads_banner_refresh", "ads_banner_open",  "ads_inter_request",  "ads_inter_loaded",
        "ads_inter_show",     "ads_inter_open",   "ads_inter_close",    "admob_inter_failtoshow",
        "ads_video_request",  "ads_video_loaded", "ads_video_show",     "ads_video_rewarded",
        "ads_video_cancel",   "screen_view"};
    const std::vector<std::string> names = Names();
    // Sets ignore order and repeats, but a missing or unlisted name fails.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), catalogue);
    EXPECT_EQ(analytics.DroppedCount(), 0u);
}

} // namespace
} // namespace ads_test
