#pragma once
#include <functional>

// The ad calls of the settings dialog, the privacy popup and the game screen template that AdSeam
// (ad_seam.h: rewarded videos and their events) does not carry, behind one small seam until the ad
// controller exists. Defaults are safe: InitAdmob and the privacy-options form only log, the
// privacy-options button stays hidden, and the banner strip keeps the standard height. The ads
// engineer replaces the hooks at start-up, e.g.
//   ScreenAdServices::Current().initAdmob = [] { GoogleMobileAdsController::Instance()->InitAdmob(); };
// Hooks are read at each use.
// FIXME: Fold these hooks into AdSeam when the ad controller is connected, so there is one seam.
struct ScreenAdServices {
    // InitAdmob: consent and ad start-up, right after the privacy policy is accepted.
    std::function<void()> initAdmob;
    // OpenPrivacyOptions: the consent service's privacy-options form (settings dialog).
    std::function<void()> openPrivacyOptions;
    // PrivacyButtonFlag: the player must be offered a way back to the privacy choices.
    std::function<bool()> privacyButtonFlag;
    // Height, in canvas units of the 1080 x 1920 reference, of the strip the game screen keeps free
    // at its bottom for the banner (its BannerBG sits there).
    std::function<float()> bannerHeight;
    static constexpr float kDefaultBannerHeight = 150; // a 50 dp banner on a 1080-wide phone

    static ScreenAdServices& Current();
    // Puts every hook back to its default.
    static void Reset();
};
