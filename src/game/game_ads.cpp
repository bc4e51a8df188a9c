/*
 * Two coroutines linked by shownAtStart_: AtStart stores whether its interstitial came up, and
 * AtEnd reads that, so AtStart has to run first in a game.
 */
#include "game/game_ads.h"

#include "game/game_services.h"

engine::Routine GameAds::AtStart(const GameServices& services) {
    const GameServices& s = services;
    if (s.session.CurrentSessionCount() > 1 && s.ads.InterstitialAvailable()) {
        shownAtStart_ = s.ads.ShowInterstitialAd();
        engine::WaitUntil adClosed{[&s] { return !s.ads.InterstitialShowing(); }};
        co_await adClosed;
    } else {
        // Written on this path too, so a true left from an earlier run cannot suppress the ad at
        // the end.
        shownAtStart_ = false;
    }
}

engine::Routine GameAds::AtEnd(const GameServices& services) {
    const GameServices& s = services;
    if (!shownAtStart_ && s.ads.InterstitialAvailable()) {
        s.ads.ShowInterstitialAd();
        engine::WaitUntil adClosed{[&s] { return !s.ads.InterstitialShowing(); }};
        co_await adClosed;
    }
}
