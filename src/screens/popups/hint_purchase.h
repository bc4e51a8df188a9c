#pragma once
#include "engine/core/game_object.h"

// The hint offer "HintPurchase", opened by the power-up bar's hint button when no hints are left:
// hints for a rewarded video, no money involved. The hints themselves are granted by the power-up
// bar when the video completes.
class HintPurchase : public engine::Component {
  public:
    // Tap; after 0.3 s VideoClick.
    void BtnVideoClick();
    // Tap; after 0.3 s Close.
    void BtnCloseClicked();

    // No internet: "NoInternet"; else no video ready: "NoAdsAvailable" (both over the offer, which
    // stays); else a rewarded video for HintPower and the offer closes at once.
    void VideoClick();
    void Close();
};
