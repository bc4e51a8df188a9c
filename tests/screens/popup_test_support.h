#pragma once
// Shared fixture of the popup and power-up bar tests: an engine stepped at 60 frames a second on
// a headless screen with the UI installed, fresh in-memory preferences, the shipped localisation
// tables (English), the screen stack over a UI canvas, the input gate, the audio controller, and
// every popup template registered. With offscreen=true the UI draws through SDL's software
// renderer, so labels are measured and screenshots can be taken.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_screen_wiring.h"
#include "audio/audio_manager.h"
#include "audio/ui_audio_controller.h"
#include "controllers/input_controller.h"
#include "controllers/stack_manager.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/backend/sdl/sdl_offscreen.h"
#include "engine/core/engine.h"
#include "engine/localization/localization.h"
#include "engine/platform/application.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/fake_services.h"
#include "game/game_screen_template.h"
#include "screens/popups/popup_templates.h"
#include "widgets/theme.h"

namespace popup_test {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60;

inline fs::path TablesDir() {
    return fs::path(SUDOKU_SOURCE_DIR) / "assets" / "i18n";
}

// Screenshots go to $SUDOKU_UI_SHOTS when set (to look at them), else nowhere.
inline const char* ShotDir() {
    const char* d = std::getenv("SUDOKU_UI_SHOTS");
    return d && *d ? d : nullptr;
}

class PopupTest : public ::testing::Test {
  protected:
    using StackManager = Orchardline::Controllers::StackManager;
    using InputController = Orchardline::Controllers::InputController;

    Orchardline::Controllers::StackScreenFlow flow;
    FakeServices services; // handed to the scene root; outlives the engine
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::sdl::OffscreenTarget> offscreen;
    std::unique_ptr<engine::ui::UiSystem> ui; // without a renderer when not offscreen
    engine::GameObject* uiCanvas = nullptr;
    StackManager* stack = nullptr;

    void Start(bool withOffscreen = false, int width = 1080, int height = 1920) {
        engine::PlayerPrefs::Install(nullptr);
        engine::Localization& loc = engine::Localization::Instance();
        loc.Load(TablesDir());
        loc.SetStore({});
        loc.SetLanguage("English");
        engine::Application::SetReachable(true);
        Orchardline::Controllers::AudioManager::SoundStatus = true;
        Orchardline::Controllers::AudioManager::MusicStatus = true;

        engine = std::make_unique<engine::Engine>();
        // The windows open and close on the real stack, as in the game.
        services.UseWindowsOf(flow);
        services.Install(engine->SceneRoot());
        platform = std::make_unique<engine::HeadlessPlatform>(width, height);
        engine->SetPlatform(platform.get());
        if (withOffscreen) {
            offscreen = engine::sdl::OffscreenTarget::Create(*engine, width, height);
            ASSERT_TRUE(offscreen);
        } else {
            ui = std::make_unique<engine::ui::UiSystem>(*engine);
            ui->Install();
        }
        engine->CreateObject("InputController")->AddComponent<InputController>();
        InputController::isLoading = false;
        InputController::EnableInput();
        engine->CreateObject("UIAudioController")->AddComponent<UIAudioController>();
        uiCanvas = engine->CreateObject("UICanvas");
        uiCanvas->AddComponent<engine::ui::Canvas>();
        auto* scaler = uiCanvas->AddComponent<engine::ui::CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        scaler->matchWidthOrHeight = 0.5f;
        stack = engine->CreateObject("StackManager")->AddComponent<StackManager>();
        stack->UICanvas = uiCanvas->SelfRef();
        RegisterPopupTemplates(*engine);
        RegisterGameScreenTemplate(*engine);
        Frames(1);
    }

    void TearDown() override {
        if (engine) engine->SetPlatform(nullptr);
        offscreen.reset();
        ui.reset();
        engine.reset();
        platform.reset();
        InputController::EnableInput();
        engine::Localization::Instance().SetStore({});
        engine::Localization::Instance().SetLanguage("English");
        engine::PlayerPrefs::Install(nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Step(kFrame);
    }
    // S seconds: ceil(S x 60) frames, as the driver's wait.
    void Wait(double seconds) { Frames(int(std::ceil(seconds * 60 - 1e-9))); }

    engine::GameObject* Open(const std::string& screen) {
        return stack->SpawnUIScreen(screen, false, 0, true, true);
    }

    // Clicks the button on the first active object of that name under root, as a tap would.
    static bool Click(engine::GameObject* root, const std::string& name) {
        engine::GameObject* o = root ? root->FindDeep(name) : nullptr;
        if (!o || !o->activeInHierarchy()) return false;
        auto* button = o->GetComponent<engine::ui::Button>();
        if (!button) return false;
        if (auto* events = engine::ui::EventSystem::current()) events->SetSelectedGameObject(o);
        button->onClick.Raise();
        return true;
    }

    std::string FrontName() const { return stack->PeekScreenName(); }
    std::vector<std::string> StackNames() const {
        std::vector<std::string> names;
        for (auto& r : stack->GameWindowStack)
            names.push_back(r ? r->name() : std::string("<gone>"));
        return names;
    }
    // An empty window template for a screen another unit builds.
    void RegisterWindowStub(const std::string& name) {
        engine->RegisterTemplate(name, [name] { return Theme::MakeWindow(name); });
    }
    static std::string TextOf(engine::GameObject* root, const std::string& name) {
        engine::GameObject* o = root ? root->FindDeep(name) : nullptr;
        auto* t = o ? o->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : std::string("<no label " + name + ">");
    }
};

} // namespace popup_test
