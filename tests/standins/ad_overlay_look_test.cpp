// The test ads and forms as drawn: in front of the game, tappable, every label fitting, on a
// large and a small phone. With $SUDOKU_UI_SHOTS set, screenshots go there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_platform.h"
#include "engine/backend/sdl/sdl_offscreen.h"
#include "engine/core/engine.h"
#include "engine/localization/localization.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "standins/ad_network_service.h"
#include "standins/ad_overlay.h"
#include "standins/consent_service.h"
#include "standins/service_test_support.h"

using standins::AdOverlay;

namespace {

struct Phone {
    int width, height;
    float dpi;
};

// Renders offscreen at one phone's size, with a game button filling the screen under whatever the
// services show. FindTappable on that button therefore tells whether something lies over the game:
// it must fail while an ad or form is up and succeed again once it has closed.
class AdOverlayLook : public ::testing::TestWithParam<Phone> {
  protected:
    void SetUp() override {
        const Phone p = GetParam();
        platform = std::make_unique<engine::HeadlessPlatform>(p.width, p.height, p.dpi);
        // The engine gets a plain pointer while the fixture keeps ownership, so TearDown has to
        // take it back before the platform is destroyed.
        engine->SetPlatform(platform.get());
        offscreen = engine::sdl::OffscreenTarget::Create(*engine, p.width, p.height);
        ASSERT_TRUE(offscreen);
        // The game underneath: one big button over the whole screen.
        engine::GameObject* canvas = engine->CreateObject("GameCanvas");
        // The overlay has to come out above this order, or GameButton would still be tappable
        // under an ad.
        canvas->AddComponent<engine::ui::Canvas>()->sortingOrder = 100;
        auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        scaler->matchWidthOrHeight = 0.5f;
        engine::GameObject* game = canvas->CreateChild("GameButton");
        game->rect().StretchToFill();
        game->AddComponent<engine::ui::Image>()->color = {244, 246, 250, 255};
        game->AddComponent<engine::ui::Button>();
        standins::AdNetworkService::Install(&network);
        standins::ConsentService::Install(&consent);
        service_test::Frames(*engine, 1);
    }
    void TearDown() override {
        // The order is spelled out because members are destroyed in reverse order of declaration,
        // which would take the services, the offscreen target and the platform away before the
        // engine. Here the target goes before the engine it was created on, and the services are
        // uninstalled only when no engine is left to use them.
        engine->SetPlatform(nullptr);
        offscreen.reset();
        engine.reset();
        standins::ConsentService::Install(nullptr);
        standins::AdNetworkService::Install(nullptr);
    }

    // Labels of the overlay that do not fit their rectangles, one per line.
    std::string Overflows() {
        // Rendered first, so that Fits judges the labels as they are laid out now.
        offscreen->Render();
        std::ostringstream out;
        engine::GameObject* host = engine->PersistentRoot().Find(AdOverlay::kHostName);
        std::vector<engine::ui::Text*> texts;
        // Without a host the result is empty as well, so an empty string alone does not prove that
        // an overlay is up; the tests look for its buttons or labels separately.
        if (host) host->GetComponentsInChildren<engine::ui::Text>(texts);
        for (auto* t : texts)
            if (!t->Fits()) out << t->gameObject().Path() << ": \"" << t->text << "\"\n";
        // Returned as text so that a failed comparison with "" prints the path and wording of each
        // label that is too long.
        return out.str();
    }
    void Shot(const std::string& name) {
        const char* dir = std::getenv("SUDOKU_UI_SHOTS");
        // An empty variable counts as unset; otherwise the path would be relative to the working
        // directory.
        if (!dir || !*dir) return;
        const Phone p = GetParam();
        // The size keeps the phones apart: "rewarded" on the first one gives
        // ads_rewarded_1080x1920.png.
        offscreen->Screenshot(std::filesystem::path(dir) / ("ads_" + name + "_" + std::to_string(p.width) +
                                                            "x" + std::to_string(p.height) + ".png"));
    }
    // The dim layer of a view spans the whole window, also beyond the sides of a wide window.
    void ExpectCoversTheWindow(const char* view) {
        offscreen->Render();
        engine::GameObject* host = engine->PersistentRoot().Find(AdOverlay::kHostName);
        engine::GameObject* root = host ? host->Find(view) : nullptr;
        // The helper returns void because ASSERT_TRUE needs that; a missing view ends this check
        // but not the calling test.
        ASSERT_TRUE(root) << view;
        auto rect = offscreen->Ui().ScreenRect(*root);
        ASSERT_TRUE(rect);
        // The tolerance of 1.5 pixels leaves room for rounding when the canvas is scaled.
        EXPECT_NEAR(rect->x, 0, 1.5) << view;
        EXPECT_NEAR(rect->w, GetParam().width, 1.5) << view;
        EXPECT_NEAR(rect->h, GetParam().height, 1.5) << view;
    }
    // The callback writes to a local by reference, so it has to come within the second run here.
    // If loading fails the pointer stays null, which the caller must check.
    std::shared_ptr<standins::RewardedAd> Rewarded() {
        std::shared_ptr<standins::RewardedAd> ad;
        network.LoadRewardedAd("pub-1234567890123456/1234567890", {}, [&](auto a, auto) { ad = a; });
        service_test::RunFor(*engine, 1);
        return ad;
    }

    service_test::LogCapture log;
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::sdl::OffscreenTarget> offscreen;
    standins::AdNetworkService network;
    standins::ConsentService consent;
};

TEST_P(AdOverlayLook, AFullScreenTestAdCoversTheGameWithItsCloseButtonAndFits) {
    std::shared_ptr<standins::RewardedAd> ad = Rewarded();
    ASSERT_TRUE(ad);
    ad->Show([](const standins::Reward&) {});
    service_test::Frames(*engine, 2);
    EXPECT_TRUE(offscreen->FindTappable(AdOverlay::kCloseButton));
    EXPECT_TRUE(offscreen->FindTappable(AdOverlay::kAdButton));
    EXPECT_FALSE(offscreen->FindTappable("GameButton"));
    EXPECT_EQ(Overflows(), "");
    ExpectCoversTheWindow(AdOverlay::kFullScreenName);
    Shot("rewarded");
    network.CloseShowingAd();
    service_test::Frames(*engine, 2);
    // Closing has to remove the layer that takes the taps, not just what is drawn.
    EXPECT_TRUE(offscreen->FindTappable("GameButton"));
}

TEST_P(AdOverlayLook, TheBannerIsAStripAtTheBottomOfItsDensityIndependentSize) {
    // The cast drops the fraction. With a scale of 2.625, for instance, 1080 / 2.625 = 411.4
    // becomes 411, and that is 1078.9 pixels again, about 1.1 short. The width check below
    // therefore allows 2.5 pixels, the others 1.5.
    const int widthDp = int(GetParam().width / AdOverlay::DeviceScale());
    auto banner =
        network.CreateBannerView("pub-1234567890123456/1234567890",
                                 standins::AdSize::AnchoredAdaptive(widthDp), standins::AdPosition::Bottom);
    banner->LoadAd({});
    service_test::RunFor(*engine, 1);
    // Stops the test here if the ad did not load, before the view is dereferenced.
    ASSERT_TRUE(banner->IsVisible());
    offscreen->Render();
    auto rect = offscreen->Ui().ScreenRect(*banner->View().Get());
    ASSERT_TRUE(rect);
    // y grows downwards, so y + h is the lower edge and must meet the bottom of the screen.
    EXPECT_NEAR(rect->y + rect->h, GetParam().height, 1.5);
    EXPECT_NEAR(rect->h, banner->Size().height * AdOverlay::DeviceScale(), 1.5);
    EXPECT_NEAR(rect->w, GetParam().width, 2.5);
    EXPECT_TRUE(offscreen->FindTappable(AdOverlay::kBannerName));
    EXPECT_EQ(Overflows(), "");
    Shot("banner");
}

TEST_P(AdOverlayLook, TheConsentAndPrivacyOptionsFormsFitAndTakeTheirTaps) {
    // No callbacks are passed, since this test judges the forms by what is on screen.
    consent.Update({}, nullptr);
    service_test::RunFor(*engine, 0.5);
    consent.LoadAndShowConsentFormIfRequired(nullptr);
    service_test::RunFor(*engine, 0.5);
    EXPECT_TRUE(offscreen->FindTappable(standins::ConsentService::kAcceptButton));
    EXPECT_TRUE(offscreen->FindTappable(standins::ConsentService::kDeclineButton));
    EXPECT_FALSE(offscreen->FindTappable("GameButton"));
    EXPECT_EQ(Overflows(), "");
    ExpectCoversTheWindow(standins::ConsentService::kConsentForm);
    Shot("consent_form");
    // The consent form has to be answered and gone before the privacy options form is asked for;
    // otherwise its buttons could be the ones found.
    ASSERT_TRUE(consent.PressFormButton(standins::ConsentService::kAcceptButton));
    service_test::Frames(*engine, 2);

    consent.ShowPrivacyOptionsForm(nullptr);
    service_test::RunFor(*engine, 0.5);
    EXPECT_TRUE(offscreen->FindTappable(standins::ConsentService::kCloseButton));
    EXPECT_EQ(Overflows(), "");
    Shot("privacy_options");
}

// The forms speak the interface language: in each of the 24, every label is the language's own
// (none is left in English) and fits.
TEST_P(AdOverlayLook, TheFormsAreTranslatedAndFitInEveryLanguage) {
    auto& loc = engine::Localization::Instance();
    ASSERT_TRUE(loc.Load(std::filesystem::path(SUDOKU_SOURCE_DIR) / "assets" / "i18n"));
    std::vector<std::string> english;
    // Collects the labels of one form in hierarchy order, which makes two languages comparable
    // index by index. A form that is not shown gives an empty list, and the count of nine then
    // fails.
    auto texts = [&](const char* form) {
        std::vector<std::string> out;
        engine::GameObject* host = engine->PersistentRoot().Find(AdOverlay::kHostName);
        engine::GameObject* root = host ? host->Find(form) : nullptr;
        std::vector<engine::ui::Text*> labels;
        if (root) root->GetComponentsInChildren<engine::ui::Text>(labels);
        for (auto* t : labels)
            out.push_back(t->text);
        return out;
    };
    std::vector<engine::LanguageInfo> languages = loc.LanguageList();
    // English goes first because the other languages are compared with its labels; the rest keep
    // their order.
    std::stable_partition(languages.begin(), languages.end(),
                          [](const engine::LanguageInfo& l) { return l.code == "en"; });
    for (const engine::LanguageInfo& language : languages) {
        SCOPED_TRACE(language.name);
        loc.SetLanguage(language.name);
        // The previous round ended with an accepted answer; without the reset the consent form
        // would not show again.
        consent.Reset();
        consent.Update({}, nullptr);
        service_test::RunFor(*engine, 0.5);
        consent.LoadAndShowConsentFormIfRequired(nullptr);
        service_test::RunFor(*engine, 0.5);
        // Copied before the press, which removes the form and its labels.
        std::vector<std::string> shown = texts(standins::ConsentService::kConsentForm);
        ASSERT_TRUE(consent.PressFormButton(standins::ConsentService::kAcceptButton));
        service_test::Frames(*engine, 2);
        consent.ShowPrivacyOptionsForm(nullptr);
        service_test::RunFor(*engine, 0.5);
        for (const std::string& t : texts(standins::ConsentService::kPrivacyOptionsForm))
            shown.push_back(t);
        EXPECT_EQ(Overflows(), "");
        // The consent form gives a title, a message and two buttons, the privacy options form a
        // title, a message and three buttons: 4 + 5 = 9.
        ASSERT_EQ(shown.size(), 9u) << "two titles, two messages, five buttons";
        if (language.code == "en") {
            english = shown;
        } else {
            ASSERT_EQ(english.size(), shown.size());
            for (size_t i = 0; i < shown.size(); ++i)
                EXPECT_NE(shown[i], english[i]) << "left in English";
        }
        // Closes the last form so that the next language starts with none on screen.
        ASSERT_TRUE(consent.PressFormButton(standins::ConsentService::kCloseButton));
        service_test::Frames(*engine, 2);
    }
    // The localization instance is shared by the whole process, so the language is put back for
    // the tests that follow.
    loc.SetLanguage("English");
}

// The last entry is wider than it is high, unlike the 1080 x 1920 reference, so it is the one that
// tests whether the dim layer reaches the sides.
INSTANTIATE_TEST_SUITE_P(Phones, AdOverlayLook,
                         ::testing::Values(Phone{1080, 1920, 160}, Phone{720, 1280, 320},
                                           Phone{1080, 2400, 420}, Phone{1366, 768, 96}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, hence the
                             // "x". The density is not part of the name, so two entries of the
                             // same size would clash.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
