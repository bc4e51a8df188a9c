#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"

namespace standins {

// The views of the stand-in ad network and consent service, drawn with the engine's UI toolkit on
// one canvas in front of everything: the "[AdOverlay]" object under the engine's persistent root
// (so a scene load never takes a showing ad away), canvas sorting order kSortingOrder, the game's
// 1080 x 1920 reference units. The services decide what is shown and when; this only builds the
// views and reports the player's taps.
//
// Object names (the script driver taps them): a full-screen ad is "TestAd" with the buttons
// "BtnCloseAdClick" (close) and "BtnAdClick" (the ad's own button: a click), and on a rewarded ad
// the label "RewardCountdown"; the banner strip is "TestBanner" (a button); a form is named by
// its service ("ConsentForm", "PrivacyOptionsForm") with the buttons it is given.
//
// Each full-screen view and form takes the keyboard while it is up (engine::ui::ModalKeys): the
// back key closes an ad through its close button and a form through its close button if it has
// one; nothing behind the view sees any key.
class AdOverlay {
  public:
    static constexpr int kSortingOrder = 32000;
    static constexpr const char* kHostName = "[AdOverlay]";
    static constexpr const char* kFullScreenName = "TestAd";
    static constexpr const char* kCloseButton = "BtnCloseAdClick";
    static constexpr const char* kAdButton = "BtnAdClick";
    static constexpr const char* kCountdownLabel = "RewardCountdown";
    static constexpr const char* kBannerName = "TestBanner";

    struct FullScreen {
        // What kind of ad it is, shown under the "Test ad" label: "Interstitial", "Rewarded", ...
        std::string formatLabel;
        // Above 0: a reward countdown of that many seconds of real frame time, shown on the ad;
        // onCountdownDone runs when it reaches 0. Time in the background does not count.
        double rewardCountdown = 0;
        std::function<void()> onClose;
        std::function<void()> onClick;
        std::function<void()> onCountdownDone;
    };
    // Shows a full-screen test ad; nothing when no engine exists (the handle is then empty).
    static engine::Ref<engine::GameObject> ShowFullScreen(FullScreen spec);

    struct Form {
        std::string name; // object name of the form
        std::string title;
        std::string message;
        // Buttons top to bottom: object name and label. The first is drawn as the main action.
        std::vector<std::pair<std::string, std::string>> buttons;
        // The button the back key presses; empty: the back key does nothing on this form.
        std::string closeButton;
        // Called with the object name of the pressed button; the form stays until Remove.
        std::function<void(const std::string& button)> onButton;
    };
    static engine::Ref<engine::GameObject> ShowForm(Form spec);

    // A banner strip of that size in density-independent units, anchored at the bottom centre,
    // created hidden. onClick runs when the player taps it.
    static engine::Ref<engine::GameObject> AddBanner(int widthDp, int heightDp,
                                                     std::function<void()> onClick);

    static void SetVisible(const engine::Ref<engine::GameObject>& view, bool visible);
    // Takes the view away (at the end of the frame).
    static void Remove(const engine::Ref<engine::GameObject>& view);

    // Pixels per density-independent unit: the screen's dots per inch over 160 (at least 0.5).
    static float DeviceScale();
    // Window pixels per canvas unit of the overlay's canvas for the current screen.
    static float CanvasScale();

    // Presses the button of that name inside view, as a tap would; false when there is none or it
    // is inactive. Tests and the services' steering use it.
    static bool Press(const engine::Ref<engine::GameObject>& view, std::string_view buttonName);
};

} // namespace standins
