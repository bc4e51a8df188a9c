#pragma once
// Shared fixture of the screen-flow and audio tests: an engine stepped at 60 frames a second,
// fresh in-memory preferences, the static gate and switches back at their start values, and
// helpers for windows (templates, pre-spawned windows) with their hit-testing switch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "audio/audio_manager.h"
#include "controllers/input_controller.h"
#include "controllers/stack_manager.h"
#include "controllers/window_back.h"
#include "controllers/window_traits.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/canvas_group.h"

namespace controllers_test {

constexpr double kFrame = 1.0 / 60;

// Lines logged while it lives (through the engine's log file sink).
class LogCapture {
  public:
    LogCapture() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/ctl-log-XXXXXX";
        int fd = ::mkstemp(tmpl.data());
        if (fd >= 0) ::close(fd);
        file_ = tmpl;
        engine::SetLogFile(file_);
    }
    ~LogCapture() {
        engine::SetLogFile({});
        std::error_code ec;
        std::filesystem::remove(file_, ec);
    }
    std::string Text() const {
        std::ifstream in(file_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

  private:
    std::filesystem::path file_;
};

class ScreenFlowTest : public ::testing::Test {
  protected:
    using StackManager = Orchardline::Controllers::StackManager;
    using InputController = Orchardline::Controllers::InputController;

    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    engine::GameObject* uiCanvas = nullptr;
    StackManager* stack = nullptr;
    std::vector<std::pair<bool, std::string>> announced;
    engine::Subscription announcements;

    void SetUp() override {
        engine::PlayerPrefs::Install(nullptr);
        engine->CreateObject("InputController")->AddComponent<InputController>();
        InputController::isLoading = false;
        InputController::EnableInput();
        Orchardline::Controllers::AudioManager::SoundStatus = true;
        Orchardline::Controllers::AudioManager::MusicStatus = true;
        Orchardline::Controllers::AudioManager::VibrateStatus = false;
        uiCanvas = engine->CreateObject("UICanvas");
        auto* host = engine->CreateObject("StackManager");
        stack = host->AddComponent<StackManager>();
        stack->UICanvas = uiCanvas->SelfRef();
        announcements = StackManager::OnScreenStatusChangedEvent.Subscribe(
            [this](bool spawned, const std::string& name) { announced.emplace_back(spawned, name); });
    }
    void TearDown() override {
        announcements.Reset();
        engine.reset();
        InputController::EnableInput();
        engine::PlayerPrefs::Install(nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Step(kFrame);
    }
    // S seconds: ceil(S x 60) frames, as the driver's wait.
    void Wait(double seconds) { Frames(int(std::ceil(seconds * 60 - 1e-9))); }

    // A template of a window: a root with a CanvasGroup (its hit-testing), built fresh each time.
    void RegisterWindow(const std::string& name, std::function<void(engine::GameObject&)> extra = {}) {
        engine->RegisterTemplate(name, [name, extra] {
            auto root = engine::GameObject::Create(name + "(template)");
            root->AddComponent<engine::ui::CanvasGroup>();
            if (extra) extra(*root);
            return root;
        });
    }
    // A window placed in the scene, registered with the stack; hidden until opened.
    engine::GameObject* Prespawn(const std::string& name, bool isScreen, bool active = false) {
        engine::GameObject* w = engine->CreateObject(name, uiCanvas);
        w->AddComponent<engine::ui::CanvasGroup>();
        w->SetActive(active);
        stack->prespawedScreens.emplace_back(w, isScreen);
        return w;
    }
    // The main menu as it starts: shown, announced and pushed.
    engine::GameObject* StartMainMenu() {
        engine::GameObject* menu = Prespawn("MainMenu", true, true);
        menu->AddComponent<Orchardline::Controllers::QuitOnBack>();
        menu->AddComponent<Orchardline::Controllers::KeepsPointersBeneath>();
        stack->invokeScreenStatusMethod(true, "MainMenu");
        stack->PushScreen(menu);
        announced.clear();
        return menu;
    }
    static bool HitTesting(engine::GameObject* window) {
        return window->GetComponent<engine::ui::CanvasGroup>()->blocksRaycasts;
    }
    std::vector<std::string> StackNames() const {
        std::vector<std::string> names;
        for (auto& r : stack->GameWindowStack)
            names.push_back(r ? r->name() : std::string("<gone>"));
        return names;
    }
    size_t ChildrenNamed(const std::string& name) const {
        size_t n = 0;
        for (auto& c : uiCanvas->children())
            n += c->name() == name && !c->IsDestroyed();
        return n;
    }
    void PressBack() {
        engine->Feed({engine::InputEvent::Type::KeyDown, {}, engine::Key::Escape, false});
        Frames(1);
    }
};

using Announcements = std::vector<std::pair<bool, std::string>>;

} // namespace controllers_test
