/*
 * Starts a rewarded ad for the HintPower placement on a tap, or shows a notice when the internet
 * or an ad is missing.
 */
#include "screens/hint_purchase.h"

#include "screens/ad_seam.h"
#include "screens/popup_actions.h"

void HintPurchase::BtnVideoClick() {
    ButtonAction::Perform(
        *this, "VideoClick", [this] { VideoClick(); }, PopupActions::Tap(this, "VideoClick"));
}

void HintPurchase::BtnCloseClicked() {
    ButtonAction::Perform(
        *this, "Close", [this] { Close(); }, PopupActions::Tap(this, "Close"));
}

void HintPurchase::VideoClick() {
    AdSeam& ads = AdSeam::Current();
    if (!ads.isInternetAvailable()) {
        PopupActions::Spawn("NoInternet");
    } else if (!ads.isRewardedAdAvailable()) {
        PopupActions::Spawn("NoAdsAvailable");
    } else {
        ads.showRewardedAd(AdPlacement::HintPower);
        // Closes only after the ad has been requested; after a notice the popup stays open for
        // another try.
        Close();
    }
}

void HintPurchase::Close() {
    PopupActions::CloseFront();
}
