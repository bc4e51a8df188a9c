// Failed loads are retried after growing delays three times in a row, then not until one succeeds.
#include <functional>
#include <map>

#include "ads/ads_test_support.h"

namespace ads_test {
namespace {

// Makes loads fail from launch on, notes the engine time of each request by polling the network's
// load counts every frame, and checks the gaps between requests. It then lets loads succeed and
// expects the failure counts back at zero.
class AdLoadRetriesTest : public AdsTest {};

TEST_F(AdLoadRetriesTest, EachFormatRetriesThreeTimesWithItsDelaysThenStops) {
    struct Case {
        AdFormat format;
        std::vector<double> delays;
        std::function<int()> failCount;
    };
    // The lambdas read the listener pointers only when called, so this table can be built before
    // Launch sets them.
    const std::vector<Case> cases = {
        {AdFormat::Banner, {2, 15, 30}, [this] { return banner->FailCount; }},
        {AdFormat::Interstitial, {2, 10, 20}, [this] { return interstitial->FailCount; }},
        {AdFormat::Rewarded, {2, 5, 10}, [this] { return rewarded->FailCount; }},
    };
    network().SetMode(standins::AdsMode::NoFill);
    consent.SetConsentRequired(false);
    Launch(true);
    std::map<AdFormat, std::vector<double>> requests;
    std::map<AdFormat, int> seen;
    // 7200 frames are 120 s; the longest delays, the banner's, add up to 47 s, which leaves time
    // for an unwanted fourth retry to show up.
    for (int frame = 0; frame < 120 * 60; ++frame) {
        engine->Step(1.0 / 60);
        for (const Case& c : cases)
            while (seen[c.format] < network().LoadCount(c.format)) {
                ++seen[c.format];
                requests[c.format].push_back(engine->time);
            }
    }
    const double latency = standins::AdNetworkService::kDefaultLoadLatency;
    for (const Case& c : cases) {
        SCOPED_TRACE(standins::ToString(c.format));
        const std::vector<double>& at = requests[c.format];
        ASSERT_EQ(at.size(), 4u); // the first load and three retries
        for (size_t i = 0; i < 3; ++i) {
            // A gap holds the failed load's latency plus the delay: the banner's first is latency
            // + 2 s, with up to 0.1 s (six frames) allowed on top.
            const double gap = at[i + 1] - at[i];
            EXPECT_GE(gap, c.delays[i] + latency - 1e-6);
            EXPECT_LE(gap, c.delays[i] + latency + 0.1);
        }
        EXPECT_EQ(c.failCount(), 4);
    }

    // A load that succeeds starts the count afresh.
    network().SetMode(standins::AdsMode::Fill);
    // The automatic retries are used up by now, so each format is requested by hand.
    ads->RequestBannerAd();
    interstitial->CheckAndLoadInterstitalAds();
    ads->RequestAndLoadRewardedAd();
    RunFor(*engine, 1);
    for (const Case& c : cases)
        EXPECT_EQ(c.failCount(), 0) << standins::ToString(c.format);
}

} // namespace
} // namespace ads_test
