// The review prompt "GoogleReviewScreen" end to end: its buttons, the profile's review flow and
// the store stand-in's review sheet; and the prompt's look in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_screen_wiring.h"
#include "app/session_store_wiring.h"
#include "audio/audio_manager.h"
#include "audio/ui_audio_controller.h"
#include "controllers/input_controller.h"
#include "controllers/stack_manager.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/backend/sdl/sdl_offscreen.h"
#include "engine/core/engine.h"
#include "engine/localization/font_resolver.h"
#include "engine/localization/localization.h"
#include "engine/platform/application.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/fake_services.h"
#include "profile/pref_keys.h"
#include "profile/user_profile.h"
#include "screens/review/review_screen_template.h"
#include "standins/review_service.h"
#include "standins/service_test_support.h"
#include "standins/store_service.h"

using Orchardline::Controllers::InputController;
using Orchardline::Controllers::StackManager;

namespace {

// Length of one engine step. Wait() multiplies seconds by 60, so the two must change together.
constexpr double kFrame = 1.0 / 60;

class ReviewPromptTest : public ::testing::Test {
  protected:
    service_test::LogCapture log;
    standins::ReviewService review;
    standins::StoreService store;
    Orchardline::Controllers::StackScreenFlow flow; // the prompt closes itself on the real stack
    FakeServices services;                          // outlives the engine
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::sdl::OffscreenTarget> offscreen;
    std::unique_ptr<engine::ui::UiSystem> ui;
    StackManager* stack = nullptr;

    void Start(bool withOffscreen = false, int width = 540, int height = 960) {
        engine::PlayerPrefs::Install(nullptr);
        auto& loc = engine::Localization::Instance();
        loc.Load(std::filesystem::path(SUDOKU_SOURCE_DIR) / "assets" / "i18n");
        loc.SetStore({});
        loc.SetLanguage("English");
        Orchardline::Controllers::AudioManager::SoundStatus = true;
        standins::ReviewService::Install(&review);
        standins::StoreService::Install(&store);
        PlugStoreReviewPresenter();

        engine = std::make_unique<engine::Engine>();
        services.UseWindowsOf(flow);
        services.Install(engine->SceneRoot());
        platform = std::make_unique<engine::HeadlessPlatform>(width, height);
        engine->SetPlatform(platform.get());
        // Exactly one of the two is created: the offscreen target for tests that render and
        // measure text, or a bare UiSystem for tests that only raise button events.
        if (withOffscreen) {
            offscreen = engine::sdl::OffscreenTarget::Create(*engine, width, height);
            ASSERT_TRUE(offscreen);
        } else {
            ui = std::make_unique<engine::ui::UiSystem>(*engine);
            ui->Install();
        }
        engine::GameObject* managers = engine->CreateObject("Managers");
        managers->AddComponent<InputController>();
        managers->AddComponent<UserProfile>();
        stack = managers->AddComponent<StackManager>();
        engine->CreateObject("UIAudioController")->AddComponent<UIAudioController>();
        InputController::isLoading = false;
        InputController::EnableInput();
        engine::GameObject* canvas = engine->CreateObject("UICanvas");
        canvas->AddComponent<engine::ui::Canvas>();
        auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
        // With the default 540 x 960 window both ratios, 540/1080 and 960/1920, are 0.5, so one
        // canvas unit is half a pixel whatever the width/height match is.
        scaler->referenceResolution = {1080, 1920};
        scaler->matchWidthOrHeight = 0.5f;
        stack->UICanvas = canvas->SelfRef();
        RegisterReviewTemplates(*engine);
        Frames(1);
    }
    // The engine holds plain pointers to its hooks and platform, so both are cleared first. The
    // offscreen target and the UI were built on the engine and go before it. The static Install()
    // pointers are cleared last, while the member services they point to still exist.
    void TearDown() override {
        if (engine) {
            engine->SetHooks(nullptr);
            engine->SetPlatform(nullptr);
        }
        offscreen.reset();
        ui.reset();
        engine.reset();
        InputController::EnableInput();
        engine::Localization::Instance().SetLanguage("English");
        standins::StoreService::Install(nullptr);
        standins::ReviewService::Install(nullptr);
        engine::PlayerPrefs::Install(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Step(kFrame);
    }
    // Rounds up to whole frames. The 1e-9 keeps a product that lands a hair above an integer from
    // costing one frame more: 0.25 s is 15 frames. Zero seconds runs no frame, which the first
    // offline case relies on.
    void Wait(double seconds) { Frames(int(std::ceil(seconds * 60 - 1e-9))); }

    engine::GameObject* OpenPrompt() {
        return stack->SpawnUIScreen("GoogleReviewScreen", false, 0, true, true);
    }
    // Raises the button's event directly, with no pointer and no hit test, and runs no frame. Two
    // clicks in a row therefore fall into the same frame, and only the input gate can tell them
    // apart.
    static void Click(engine::GameObject* window, const std::string& name) {
        engine::GameObject* o = window->FindDeep(name);
        ASSERT_TRUE(o) << name;
        o->GetComponent<engine::ui::Button>()->onClick.Raise();
    }
    // Null while no review sheet is up, so it serves both as the presence check and as the way to
    // press the sheet's buttons.
    standins::StoreReviewOverlay* Sheet() const {
        engine::GameObject* o = store.ReviewSheetOverlay();
        return o ? o->GetComponent<standins::StoreReviewOverlay>() : nullptr;
    }
};

TEST_F(ReviewPromptTest, YesRunsTheStoreReviewOnTheProfileAndClosesThePrompt) {
    Start();
    PrefKeys::ReviewDone.Set(1); // as the level-complete dialog leaves it
    // A Ref rather than the raw pointer, because the prompt is destroyed during the test and the
    // Ref then tests false instead of dangling.
    engine::Ref<engine::GameObject> prompt = OpenPrompt()->SelfRef();
    ASSERT_EQ(stack->PeekScreenName(), "GoogleReviewScreen");
    Click(prompt.Get(), "OnLikeButtonClick");
    Click(prompt.Get(), "OnNoButtonPressed"); // the gate is closed: ignored
    EXPECT_FALSE(InputController::canInput());
    // Brackets the button delay: after 15 frames nothing has been requested, and 6 frames later,
    // at 0.35 s, the request is out.
    Wait(0.25);
    EXPECT_EQ(review.RequestCount(), 0) << "the action waits for the button delay";
    Wait(0.1);
    EXPECT_EQ(review.RequestCount(), 1);
    Frames(1);
    EXPECT_FALSE(prompt) << "closed through the screen stack";
    EXPECT_EQ(stack->PeekScreenName(), "");

    // The request and the launch each take one latency, one after the other; the extra 0.1 s
    // absorbs the rounding to frames.
    Wait(2 * standins::ReviewService::kDefaultLatency + 0.1);
    ASSERT_TRUE(Sheet()) << "the store's sheet shows after the request and the launch";
    // The flow stays suspended for as long as the sheet is open. It ends only after the submit
    // below closes the sheet.
    EXPECT_TRUE(UserProfile::InstanceOrCreate()->IsRunning("RequestReviewFlow"));
    Sheet()->OnStarClick(5);
    Sheet()->BtnStoreSubmitClick();
    Frames(2);
    EXPECT_FALSE(UserProfile::InstanceOrCreate()->IsRunning("RequestReviewFlow"));
    EXPECT_EQ(store.LastRating(), 5);
    EXPECT_EQ(PrefKeys::ReviewDone.Get(), 1);
}

TEST_F(ReviewPromptTest, NotNowClosesThePromptWithoutAsking) {
    Start();
    engine::Ref<engine::GameObject> prompt = OpenPrompt()->SelfRef();
    Click(prompt.Get(), "OnNoButtonPressed");
    // Well past the button delay, so a request started by mistake would have been counted by now.
    Wait(1);
    EXPECT_FALSE(prompt);
    EXPECT_EQ(stack->PeekScreenName(), "");
    EXPECT_EQ(review.RequestCount(), 0);
    EXPECT_EQ(store.ReviewSheetCount(), 0);
}

TEST_F(ReviewPromptTest, AReviewRequestErrorEndsTheFlowSilently) {
    Start();
    review.SetRequestError(standins::ReviewErrorCode::PlayStoreNotFound);
    Click(OpenPrompt(), "OnLikeButtonClick");
    Wait(1.5);
    // The failed request still counts as a request, but the flow stops there and never reaches the
    // launch.
    EXPECT_EQ(review.RequestCount(), 1);
    EXPECT_EQ(review.LaunchCount(), 0);
    EXPECT_EQ(store.ReviewSheetCount(), 0) << "the player sees nothing of it";
    EXPECT_FALSE(UserProfile::InstanceOrCreate()->IsRunning("RequestReviewFlow"));
    EXPECT_EQ(stack->PeekScreenName(), "") << "no message opens";
}

TEST_F(ReviewPromptTest, OfflineTheReviewFlowFailsAndNoSheetShows) {
    struct Case {
        const char* name;
        // Counted from the tap, not from the request, so it includes the button delay of up to
        // 0.35 s.
        double offlineAfter; // seconds after the like button's tap
        const char* logLine;
        int launches;
    };
    const double latency = standins::ReviewService::kDefaultLatency;
    // In the second case the request leaves by 0.35 s and is answered one latency later. The
    // connection drops 0.05 s after that, while the launch is still waiting for its own answer, so
    // one launch is counted and it fails.
    const Case cases[] = {
        {"offline before the request", 0, "review: request failed: ", 0},
        {"offline between the request and the launch", 0.35 + latency + 0.05,
         "review: launch failed: no connection", 1},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters run on through both cases, so each case compares differences. The log lines
        // need no such baseline, since each case expects a line of its own.
        const int requests = review.RequestCount(), launches = review.LaunchCount();
        Click(OpenPrompt(), "OnLikeButtonClick");
        Wait(c.offlineAfter);
        engine::Application::SetReachable(false);
        // Stays offline for the full button delay, both latencies and a margin, so the flow has
        // ended whichever step failed. The connection is restored before the checks because
        // reachability is static state that the next case and later tests share.
        Wait(0.35 + 2 * latency + 0.2);
        engine::Application::SetReachable(true);
        EXPECT_EQ(review.RequestCount() - requests, 1);
        EXPECT_EQ(review.LaunchCount() - launches, c.launches);
        EXPECT_EQ(log.Count(c.logLine), 1);
        EXPECT_EQ(store.ReviewSheetCount(), 0) << "offline, the store's sheet never shows";
        EXPECT_FALSE(UserProfile::InstanceOrCreate()->IsRunning("RequestReviewFlow"));
        EXPECT_EQ(stack->PeekScreenName(), "");
    }
}

// Screenshots go to $SUDOKU_UI_SHOTS when set (to look at them), else nowhere.
const char* ShotDir() {
    const char* dir = std::getenv("SUDOKU_UI_SHOTS");
    // An empty variable counts as unset.
    if (!dir || !*dir) return nullptr;
    std::filesystem::create_directories(dir);
    return dir;
}

// Problems of the labels under root, one line each: overflowing, shrunk to small print, or with a
// glyph its font lacks.
std::string LabelProblems(engine::GameObject& root, const std::string& code, float pixelsPerUnit,
                          engine::FontResolver& fonts) {
    std::ostringstream problems;
    std::vector<engine::ui::Text*> labels;
    root.GetComponentsInChildren<engine::ui::Text>(labels);
    for (engine::ui::Text* t : labels) {
        // Hidden and empty labels draw nothing, so they cannot be a problem.
        if (!t->isActiveAndEnabled() || t->text.empty()) continue;
        const std::string where = t->gameObject().Path() + " '" + t->text + "'";
        if (!t->Fits()) problems << "overflows: " << where << "\n";
        // A label may shrink to 62% of its nominal size, and sizes above 40 units are judged as
        // 40. At 0.5 pixels per unit a 30 unit label must keep 9.3 px, while 40 and 60 unit labels
        // both must keep 12.4 px, so large headings may shrink further.
        if (t->LastPixelSize() < std::min(t->fontSize, 40.f) * pixelsPerUnit * 0.62f)
            problems << "shrunk to " << t->LastPixelSize() << " px: " << where << "\n";
        // A label that names its own font language is checked against that font instead of the one
        // of the current language.
        const std::string lang = t->fontLanguage.empty() ? code : t->fontLanguage;
        auto font = fonts.Resolve(lang);
        if (!font)
            problems << "no font for " << lang << "\n";
        else if (!engine::FontResolver::MissingGlyphs(font->regular, t->text).empty())
            problems << "missing glyphs: " << where << "\n";
    }
    // Empty when all is well. Callers compare it with "", so a failing test prints the whole list.
    return problems.str();
}

TEST_F(ReviewPromptTest, ThePromptAndTheStoreSheetsFitInEveryLanguage) {
    Start(true);
    engine::FontResolver fonts;
    // The canvas is 1080 units wide, so the 540 pixel target gives 0.5.
    const float pixelsPerUnit = float(offscreen->Width()) / 1080.f;
    auto& loc = engine::Localization::Instance();
    for (const engine::LanguageInfo& language : loc.LanguageList()) {
        // Set before the prompt opens, so that its labels are built in this language from the
        // start.
        loc.SetLanguage(language.name);
        engine::GameObject* prompt = OpenPrompt();
        ASSERT_TRUE(prompt);
        Wait(0.8);
        // The labels are checked after a drawn frame, since their last pixel size is one of the
        // things measured.
        offscreen->Render();
        if (const char* dir = ShotDir())
            offscreen->Screenshot(std::filesystem::path(dir) /
                                  ("GoogleReviewScreen_" + language.code + ".png"));
        EXPECT_EQ(LabelProblems(*prompt, language.code, pixelsPerUnit, fonts), "") << language.name;
        // Closes the prompt and lets two frames pass, so the next language opens its own prompt on
        // an empty stack.
        stack->OnBackButtonPressed(true);
        Frames(2);
    }
    // The store's own sheets are not translated.
    loc.SetLanguage("English");
    // Shows the sheet straight from the store, without the profile or the review service; nobody
    // waits for it to close, hence the empty callback.
    standins::StoreService::ReviewPresenter()([] {});
    Wait(0.1);
    ASSERT_TRUE(store.ReviewSheetOverlay());
    offscreen->Render();
    if (const char* dir = ShotDir())
        offscreen->Screenshot(std::filesystem::path(dir) / "StoreReviewSheet.png");
    EXPECT_EQ(LabelProblems(*store.ReviewSheetOverlay(), "en", pixelsPerUnit, fonts), "");
    store.SetUpdateMode(standins::StoreUpdateMode::Available);
    auto info = store.GetAppUpdateInfo();
    // Has to cover the store's latency, because the result is read right after it. The review
    // sheet is still open when the update flow comes up.
    Wait(0.5);
    store.StartUpdate(info.Result().info, standins::UpdateOptions::ImmediateUpdateOptions());
    Wait(0.5);
    ASSERT_TRUE(store.UpdateFlowOverlay());
    offscreen->Render();
    if (const char* dir = ShotDir())
        offscreen->Screenshot(std::filesystem::path(dir) / "StoreUpdateFlow.png");
    EXPECT_EQ(LabelProblems(*store.UpdateFlowOverlay(), "en", pixelsPerUnit, fonts), "");
}

} // namespace
