/*
 * Answers a tap on the hint offer with a rewarded video, or with a notice telling why there is
 * none.
 */
#include "screens/popups/hint_purchase.h"

#include "game/game_services.h"
#include "screens/popups/popup_actions.h"

void HintPurchase::BtnVideoClick() {
    ButtonAction::Perform(
        *this, "VideoClick", [this] { VideoClick(); }, PopupActions::Tap(this, "VideoClick"));
}

void HintPurchase::BtnCloseClicked() {
    ButtonAction::Perform(
        *this, "Close", [this] { Close(); }, PopupActions::Tap(this, "Close"));
}

void HintPurchase::VideoClick() {
    AdService& ads = ServicesOf(*this).ads;
    // The network is tested first, so an offline player gets the connection notice and not the one
    // about missing videos.
    if (!ads.IsInternetAvailable()) {
        PopupActions::Spawn(*this, "NoInternet");
    } else if (!ads.IsRewardedAdAvailable()) {
        PopupActions::Spawn(*this, "NoAdsAvailable");
    } else {
        ads.ShowRewardedAd(AdPlacement::HintPower);
        Close();
    }
}

void HintPurchase::Close() {
    PopupActions::CloseFront(*this);
}
