// A trip to the background while a full-screen ad covers the game: coming back to the ad does not
// resume the game behind it, the clock counts neither the trip nor the ad, and no ad opens over
// another (the trip is long enough for the interstitial cool-down to run out).
#include "e2e/e2e_fixture.h"

namespace {

using namespace e2e;

// In a second session an interstitial covers the start of the game.
const std::string kToGame = "wait 4\ntap BtnPlayClick\nwait 1.5\ntap btn_easyNew\nwait 2\n";
const std::string kCloseAd = "tap BtnCloseAdClick\nwait 2\n";

TEST_F(E2E, ATripAwayDuringAFullScreenAdLeavesTheGamePausedUntilTheAdCloses) {
    ASSERT_NO_FATAL_FAILURE(PlayedOnce());
    struct Case {
        const char* name;
        std::string toAd; // ends with the overlay up over the game
        int hints = -1;   // hints in stock, when seeded
    };
    const Case cases[] = {
        {"interstitial", kToGame},
        {"hint video", kToGame + kCloseAd + "wait 3\ntap BtnHintClick\nwait 1\ntap BtnVideoClick\nwait 1\n",
         0},
        {"banner landing page", kToGame + kCloseAd + "wait 3\ntap TestBanner\nwait 1\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = "data" + std::to_string(++n);
        fs::copy(dir / "data", dir / data, fs::copy_options::recursive);
        if (c.hints >= 0) {
            auto prefs = Json(data + "/prefs.json");
            prefs["HintAvailable"] = c.hints;
            Write(data + "/prefs.json", prefs.dump());
        }
        Write("case.txt", c.toAd + "dump before.json\nbackground 100\nwait 20\ndump back.json\n" + kCloseAd +
                              "wait 3\ndump closed.json\n");
        GameRun r = Game("--script case.txt", data);
        ASSERT_EQ(r.status, 0) << r.output;
        const auto before = Json("before.json"), back = Json("back.json"), closed = Json("closed.json");
        ASSERT_EQ(CountObjects(before, "TestAd"), 1) << "the overlay is up";
        EXPECT_EQ(CountObjects(back, "TestAd"), 1) << "back from the trip: the same overlay, none over it";
        const int atBefore = Seconds(TextOf(before, "timerText"));
        const int atBack = Seconds(TextOf(back, "timerText"));
        ASSERT_GE(atBefore, 0);
        EXPECT_EQ(atBack, atBefore) << "neither the trip nor the 20 s in front of the ad are play time";
        // Closed, the game goes on (or a fresh interstitial, due after the trip, pauses it again).
        EXPECT_LE(CountObjects(closed, "TestAd"), 1);
        const int played = Seconds(TextOf(closed, "timerText")) - atBack;
        if (HasObject(closed, "TestAd")) {
            EXPECT_LE(played, 1);
        } else {
            EXPECT_GE(played, 4);
            EXPECT_LE(played, 6);
        }
    }
}

} // namespace
