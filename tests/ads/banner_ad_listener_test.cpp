// The banner follows the screens; screen views; banner events and retries.
#include "ads/ads_test_support.h"

namespace ads_test {
namespace {

// The banner decision and the screen view share one delay of 0.4 s that restarts at each screen
// change, so the tests step the engine to just before or just after that moment instead of
// checking right after a spawn.
class BannerAdListenerTest : public AdsTest {};

TEST_F(BannerAdListenerTest, TheBannerShowsOrHides04SecondsAfterEachScreenChange) {
    LaunchReady();
    ASSERT_TRUE(banner->isBannerAdLoaded);
    struct Case {
        const char* screen;
        bool banner;
    };
    for (Case c :
         {Case{"SudokuGamePlay", true}, Case{"SelectionDialog", false}, Case{"PauseDialog", true},
          Case{"MainMenu", false}, Case{"GameOverDialog", true}, Case{"FirstTimeEnterHelpPopup", false}}) {
        SCOPED_TRACE(c.screen);
        // The cases alternate between screens with and without the banner, so from the second case
        // on the old and the new state differ. That is what gives the check at 0.35 s its meaning:
        // the old state must still hold there, and the new one only at 0.45 s.
        const bool before = BannerDrawn();
        ASSERT_TRUE(stack->SpawnUIScreen(c.screen, false, true));
        RunFor(*engine, 0.35);
        EXPECT_EQ(BannerDrawn(), before);
        RunFor(*engine, 0.1);
        EXPECT_EQ(BannerDrawn(), c.banner);
        EXPECT_EQ(banner->isBannerShowing, c.banner);
        EXPECT_EQ(banner->BannerBG->activeSelf(), c.banner);
        EXPECT_EQ(ScreenViews().back(), c.screen);
    }
    // Closing a popup: the screen now in front decides.
    ASSERT_TRUE(stack->SpawnUIScreen("SelectionDialog", false, true));
    RunFor(*engine, 0.5);
    EXPECT_FALSE(BannerDrawn());
    // The stack still holds the screens spawned in the loop, so closing SelectionDialog uncovers
    // FirstTimeEnterHelpPopup, which has no banner, and one more close uncovers GameOverDialog,
    // which has it.
    stack->DeSpawnUIScreen();
    RunFor(*engine, 0.5);
    EXPECT_EQ(banner->curruntScreen, "FirstTimeEnterHelpPopup");
    stack->DeSpawnUIScreen(); // now GameOverDialog is in front
    RunFor(*engine, 0.5);
    EXPECT_EQ(banner->curruntScreen, "GameOverDialog");
    EXPECT_TRUE(BannerDrawn());
}

TEST_F(BannerAdListenerTest, ABurstOfScreenChangesGivesOneDecisionAndOneScreenViewForTheLast) {
    LaunchReady();
    const size_t views = ScreenViews().size();
    stack->SpawnUIScreen("SudokuGamePlay", false, true);
    // Each pause of 0.2 s is shorter than the 0.4 s delay, so the next screen arrives before the
    // decision for the previous one is due. Three changes therefore add a single screen view.
    RunFor(*engine, 0.2);
    stack->SpawnUIScreen("PauseDialog", false, true);
    RunFor(*engine, 0.2);
    stack->SpawnUIScreen("SelectionDialog", false, true);
    RunFor(*engine, 0.5);
    auto after = ScreenViews();
    ASSERT_EQ(after.size(), views + 1);
    EXPECT_EQ(after.back(), "SelectionDialog");
    auto last = Events().back();
    EXPECT_EQ(last["params"]["screen_class"], "SelectionDialog");
    EXPECT_FALSE(BannerDrawn());
    // An announcement without a name changes nothing.
    StackManager::OnScreenStatusChangedEvent.Raise(true, "");
    // Half a second is longer than the delay, so a screen view caused by the empty name would have
    // been sent by now.
    RunFor(*engine, 0.5);
    EXPECT_EQ(ScreenViews().size(), views + 1);
}

TEST_F(BannerAdListenerTest, ARequestThenTwoLoadsSendRequestLoadedAndRefresh) {
    consent.SetConsentRequired(false);
    network().SetBannerRefreshSeconds(30);
    Launch(true);
    // The ads start about a second after launch and the banner refreshes 30 s after its load, so
    // 32 s leaves room for exactly one refresh; a second would come after about 61 s.
    RunFor(*engine, 32);
    std::vector<std::string> bannerEvents;
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // prefix test. Screen views and the events of the other ad formats drop out, and the order of
    // the rest is kept.
    for (const std::string& n : Names())
        if (n.rfind("ads_banner_", 0) == 0 || n.rfind("ads_init_", 0) == 0) bannerEvents.push_back(n);
    EXPECT_EQ(bannerEvents, (std::vector<std::string>{"ads_init_start", "ads_init_done", "ads_banner_request",
                                                      "ads_banner_loaded", "ads_banner_refresh"}));
    // A tap on the banner opens its landing page.
    ASSERT_TRUE(standins::AdOverlay::Press(ads->bannerView->View(), standins::AdOverlay::kBannerName));
    Frames(*engine, 3);
    EXPECT_EQ(Count("ads_banner_open"), 1);
}

TEST_F(BannerAdListenerTest, WithoutTheRemoteConfigurationHandlerNoAdEventIsSentAndTheLifetimesStay) {
    consent.SetConsentRequired(false);
    Launch(true, /*withRemoteConfig=*/false);
    RunFor(*engine, 5.5);
    ASSERT_TRUE(ads->IsInitialized);
    ASSERT_TRUE(ads->isInterstitalLoaded());
    // With no handler to supply ads_expire_time, both lifetimes keep the value 60.
    EXPECT_EQ(ads->InterRefreshCountDown, 60);
    EXPECT_EQ(ads->VideoRefreshCountDown, 60);
    stack->SpawnUIScreen("SudokuGamePlay", false, true);
    RunFor(*engine, 0.5);
    EXPECT_TRUE(BannerDrawn());
    // The screen view goes to the analytics service directly.
    EXPECT_EQ(Names(), (std::vector<std::string>{"screen_view"}));
}

} // namespace
} // namespace ads_test
