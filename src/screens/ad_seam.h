#pragma once
#include <functional>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "game/game_types.h"

// The ad calls the dialogs make, behind one seam until the ad controller and its listeners exist.
// The ads engineer connects each hook to GoogleMobileAdsController and RewardedAdListener (or has
// the listener raise the three events below); tests steer it.
//
// Defaults are safe: the network test is the real one (isInternetAvailable: reachable through the
// carrier network or a local network), no rewarded video is ever ready, showing one does nothing,
// and no interstitial is shown. The three rewarded-listener events are the seam's own until the
// listener exists.
struct AdSeam {
    // GoogleMobileAdsController::isInternetAvailable().
    std::function<bool()> isInternetAvailable;
    // GoogleMobileAdsController::isRewardedAdAvailable(); asking when none is ready requests one.
    std::function<bool()> isRewardedAdAvailable;
    // GoogleMobileAdsController::ShowRewardedAd(placement).
    std::function<void(AdPlacement placement)> showRewardedAd;
    // Shows the loaded interstitial once its cool-down has run out; true when shown.
    std::function<bool()> showInterstitialAd;
    // True once the ad controller knows that no video can ever come this run (ads are blocked on
    // the device): the screens then say so instead of offering one.
    std::function<bool()> videosBlockedForGood;

    // RewardedAdListener's static events: a video became loaded; one closed with its reward
    // (with the placement it was shown for); one closed without it.
    static inline engine::Event<> OnVideoLoaded;
    static inline engine::Event<AdPlacement> OnAdVideoCompleted;
    static inline engine::Event<AdPlacement> OnAdVideoFailed;
    // videosBlockedForGood has just become true.
    static inline engine::Event<> OnVideosBlocked;

    static AdSeam& Current() {
        static AdSeam seam = Defaults();
        return seam;
    }
    // Puts every hook back to its default.
    static void Reset() { Current() = Defaults(); }

    static AdSeam Defaults() {
        AdSeam s;
        s.isInternetAvailable = [] {
            return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
        };
        s.isRewardedAdAvailable = [] { return false; };
        s.showRewardedAd = [](AdPlacement) {
            engine::LogInfo("AdSeam: no ad controller; no rewarded video shown");
        };
        s.showInterstitialAd = [] { return false; };
        s.videosBlockedForGood = [] { return false; };
        return s;
    }
};
