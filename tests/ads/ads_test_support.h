#pragma once
// Shared fixture of the advertising tests: the stand-in ad network, consent and analytics
// services over a scratch folder, fresh in-memory preferences, and a main scene with the screen
// stack, the pause handler, the remote configuration handler and the advertising components
// (BuildAdvertising). Frames are stepped at 60 a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ads_wiring.h"
#include "ads/banner_ad_listener.h"
#include "ads/google_mobile_ads_consent_controller.h"
#include "ads/google_mobile_ads_controller.h"
#include "ads/interstital_ad_listener.h"
#include "ads/rewarded_ad_listener.h"
#include "app/game_screen_wiring.h"
#include "controllers/input_controller.h"
#include "controllers/pause_resume_handler.h"
#include "controllers/stack_manager.h"
#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/canvas_group.h"
#include "game/fake_services.h"
#include "profile/pref_keys.h"
#include "screens/popups/consent_error.h"
#include "services/firebase_remote_config_handler.h"
#include "standins/ad_network_service.h"
#include "standins/ad_overlay.h"
#include "standins/analytics_service.h"
#include "standins/consent_service.h"
#include "standins/remote_config_service.h"
#include "standins/service_test_support.h"

namespace ads_test {

using Orchardline::Controllers::InputController;
using Orchardline::Controllers::PauseResumeHandler;
using Orchardline::Controllers::StackManager;
using service_test::Frames;
using service_test::RunFor;
using standins::AdFormat;

// The screens the tests open: plain windows under the given names.
inline const std::vector<std::string> kTestScreens = {
    "MainMenu",       "SelectionDialog", "FirstTimeEnterHelpPopup",
    "SudokuGamePlay", "PauseDialog",     "GameOverDialog"};

class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::PlayerPrefs::Install(nullptr);
        engine::Application::SetReachable(true);
        analytics.SetAnalyticsCollectionEnabled(true);
        standins::AnalyticsService::Install(&analytics);
        FreshNetwork();
        consent.SetStorageFolder(dir.path());
        standins::ConsentService::Install(&consent);
        ResetProcessState();
    }
    void TearDown() override {
        engine.reset();
        ResetProcessState();
        networkPtr.reset();
        standins::ConsentService::Install(nullptr);
        standins::AdNetworkService::Install(nullptr);
        standins::AnalyticsService::Install(nullptr);
        standins::RemoteConfigService::Install(nullptr);
        engine::PlayerPrefs::Install(nullptr);
        engine::Application::SetReachable(true);
    }
    // A new ad network (counts from zero); refreshes only where a test asks for them. The running
    // game, which talks to the old one, ends first.
    void FreshNetwork() {
        engine.reset();
        auto next = std::make_unique<standins::AdNetworkService>();
        next->SetBannerRefreshSeconds(0);
        standins::AdNetworkService::Install(next.get());
        networkPtr = std::move(next);
    }
    standins::AdNetworkService& network() { return *networkPtr; }

    static void ResetProcessState() {
        FirebaseRemoteConfigHandler::_isInitialized.reset();
        InputController::isLoading = false;
        InputController::EnableInput();
    }

    // A launch into the main scene. privacyAccepted stores "PrivacyPolicy" = 1 first.
    void Launch(bool privacyAccepted, bool withRemoteConfig = true) {
        engine.reset();
        ResetProcessState();
        if (privacyAccepted) PrefKeys::PrivacyPolicy.Set(1);
        engine = std::make_unique<engine::Engine>();
        for (const std::string& name : kTestScreens)
            engine->RegisterTemplate(name, [name] {
                auto w = engine::GameObject::Create(name);
                w->AddComponent<engine::ui::CanvasGroup>();
                return w;
            });
        engine->RegisterTemplate("ConsentError", [] {
            auto w = engine::GameObject::Create("ConsentError");
            w->AddComponent<ConsentError>();
            return w;
        });
        // The consent-error notice opens through the screen flow, as in the game.
        services.showConsentError = [this](const std::string& m) { screenFlow.ShowConsentError(m); };
        services.UseWindowsOf(screenFlow);
        services.Install(engine->SceneRoot());
        engine->CreateObject("InputController")->AddComponent<InputController>();
        managers = engine->CreateObject("Managers");
        stack = managers->AddComponent<StackManager>();
        stack->UICanvas = engine->CreateObject("UICanvas")->SelfRef();
        managers->AddComponent<PauseResumeHandler>();
        config = withRemoteConfig ? managers->AddComponent<FirebaseRemoteConfigHandler>() : nullptr;
        BuildAdvertising(*managers, {network(), consent, analytics, adService});
        ads = managers->GetComponent<GoogleMobileAdsController>();
        consentController = managers->GetComponent<GoogleMobileAdsConsentController>();
        banner = managers->GetComponent<BannerAdListener>();
        interstitial = managers->GetComponent<InterstitalAdListener>();
        rewarded = managers->GetComponent<RewardedAdListener>();
    }
    // A returning player: privacy accepted, consent not required here; the network started and
    // the three formats loaded (the rewarded one 3 s after the others).
    void LaunchReady() {
        consent.SetConsentRequired(false);
        Launch(true);
        RunFor(*engine, 5.5);
        ASSERT_TRUE(ads->IsInitialized);
        ASSERT_TRUE(ads->isInterstitalLoaded());
        ASSERT_TRUE(ads->isRewardedAdAvailable());
    }

    // A trip to the background as a phone makes it: focus lost and paused, time away, back.
    void Background(double seconds, std::optional<bool> reachableOnReturn = std::nullopt) {
        using T = engine::InputEvent::Type;
        engine->Feed({T::Focus, {}, engine::Key::None, false, {}});
        engine->Feed({T::Pause, {}, engine::Key::None, true, {}});
        Frames(*engine, 1);
        engine->SkipRealTime(seconds);
        if (reachableOnReturn) engine::Application::SetReachable(*reachableOnReturn);
        engine->Feed({T::Pause, {}, engine::Key::None, false, {}});
        engine->Feed({T::Focus, {}, engine::Key::None, true, {}});
        Frames(*engine, 1);
    }

    // The events written so far.
    std::vector<nlohmann::json> Events() const {
        std::vector<nlohmann::json> out;
        for (const std::string& line : service_test::Lines(service_test::ReadFile(dir / "analytics.jsonl")))
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : Events())
            out.push_back(e["event"].get<std::string>());
        return out;
    }
    // Names of the events after the first `skip` ones, screen views left out.
    std::vector<std::string> AdEventsSince(size_t skip) const {
        std::vector<std::string> all = Names(), out;
        for (size_t i = skip; i < all.size(); ++i)
            if (all[i] != "screen_view") out.push_back(all[i]);
        return out;
    }
    int Count(const std::string& name) const {
        auto names = Names();
        return int(std::count(names.begin(), names.end(), name));
    }
    std::vector<std::string> ScreenViews() const {
        std::vector<std::string> out;
        for (const auto& e : Events())
            if (e["event"] == "screen_view") out.push_back(e["params"]["screen_name"].get<std::string>());
        return out;
    }

    // The full-screen test ad on the overlay, or nullptr.
    engine::GameObject* ShowingTestAd() const {
        engine::GameObject* host = engine->PersistentRoot().Find(standins::AdOverlay::kHostName);
        engine::GameObject* o = host ? host->Find(standins::AdOverlay::kFullScreenName) : nullptr;
        return o && o->activeInHierarchy() && !o->IsDestroyRequested() ? o : nullptr;
    }
    bool BannerDrawn() const { return ads->bannerView && ads->bannerView->IsVisible(); }

    service_test::LogCapture log;
    service_test::ScratchDir dir;
    standins::AnalyticsService analytics{dir.path()};
    std::unique_ptr<standins::AdNetworkService> networkPtr;
    standins::ConsentService consent;
    ControllerAdService adService; // the ads as the screens see them
    Orchardline::Controllers::StackScreenFlow screenFlow;
    FakeServices services;
    std::unique_ptr<engine::Engine> engine;
    engine::GameObject* managers = nullptr;
    StackManager* stack = nullptr;
    FirebaseRemoteConfigHandler* config = nullptr;
    GoogleMobileAdsController* ads = nullptr;
    GoogleMobileAdsConsentController* consentController = nullptr;
    BannerAdListener* banner = nullptr;
    InterstitalAdListener* interstitial = nullptr;
    RewardedAdListener* rewarded = nullptr;
};

} // namespace ads_test
