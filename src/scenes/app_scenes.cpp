#include "scenes/app_scenes.h"

#include "ads/ads_wiring.h"
#include "audio/ui_audio_controller.h"
#include "controllers/dialog_keyboard.h"
#include "controllers/input_controller.h"
#include "controllers/pause_resume_handler.h"
#include "controllers/prespawed_screen.h"
#include "controllers/singleton.h"
#include "controllers/stack_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_screen_template.h"
#include "game/game_services.h"
#include "profile/launch_session_counter.h"
#include "profile/user_profile.h"
#include "scenes/launch_scene.h"
#include "screens/dialog_templates.h"
#include "screens/popups/popup_templates.h"
#include "screens/review/review_screen_template.h"
#include "screens/save_failure/save_failure_notice.h"
#include "services/firebase_remote_config_handler.h"
#include "services/update_game.h"
#include "widgets/theme.h"

namespace scenes {
namespace {

using namespace engine;

GameObject* MakeCanvas(GameObject& root, const std::string& name) {
    GameObject* c = root.CreateChild(name);
    c->AddComponent<ui::Canvas>();
    auto* scaler = c->AddComponent<ui::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    scaler->letterbox = true;
    return c;
}

// The overlay "t_loading" over the whole canvas, opacity 0. While it covers the screen (a solved
// board, the second before the next game) it shows the game's mark, so the pause never reads as a
// blank, crashed screen.
GameObject* BuildLoadingOverlay(GameObject& canvas) {
    GameObject* loading = canvas.CreateChild("t_loading");
    loading->rect().StretchToFill();
    auto* overlay = loading->AddComponent<ui::Image>();
    overlay->color = Theme::Colors().screenBackground;
    overlay->SetOpacity(0);
    overlay->raycastTarget = false;
    GameObject* content = loading->CreateChild("LoadingContent");
    content->rect().StretchToFill();
    auto* group = content->AddComponent<ui::CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    DialogTemplates::BuildLogo(*content, {0, 0});
    return loading;
}

// Recolours what `build` makes on the canvas when the palette changes, from fresh builds of it.
template <class R> void FollowTheme(GameObject& canvas, R (*build)(GameObject&)) {
    canvas.AddComponent<Theme::ThemeFollower>()->build = [name = canvas.name(), build] {
        auto model = GameObject::Create(name);
        build(*model);
        return model;
    };
}

void BuildMainScene(GameObject& root, const GameServices& services, const AdBackends& ads) {
    using namespace Orchardline::Controllers;
    ServiceRoot::Install(root, services);
    // The long-lived single instances, kept for the whole run.
    GameObject* managers = root.CreateChild("Managers");
    managers->AddComponent<DontDestroy>();
    auto* stack = managers->AddComponent<StackManager>();
    managers->AddComponent<InputController>();
    auto* keyboard = managers->AddComponent<DialogKeyboard>();
    managers->AddComponent<PauseResumeHandler>();
    managers->AddComponent<UserProfile>();
    managers->AddComponent<FirebaseRemoteConfigHandler>();
    managers->AddComponent<LaunchSessionCounter>();
    managers->AddComponent<UpdateGame>();
    BuildAdvertising(*managers, ads);

    // Effects play on the controller's own source; music on a source of its own.
    GameObject* audioObject = managers->CreateChild("UIAudioController");
    audioObject->AddComponent<AudioSource>();
    GameObject* musicObject = audioObject->CreateChild("Music");
    auto* music = musicObject->AddComponent<AudioSource>();
    music->SetLoop(true);
    auto* audio = audioObject->AddComponent<UIAudioController>();
    audio->BGAudioSource = music->SelfRef<AudioSource>();
    audio->AssignDefaultClips();

    GameObject* canvas = MakeCanvas(root, "UICanvas");
    stack->UICanvas = canvas->SelfRef();
    GameObject* menu = DialogTemplates::BuildMainMenu(*canvas);
    stack->prespawedScreens.push_back(PrespawedScreen(menu, true));

    // The loading overlay sits above every window.
    GameObject* overlayCanvas = MakeCanvas(root, "LoadingCanvas");
    overlayCanvas->GetComponent<ui::Canvas>()->sortingOrder = 100;
    GameObject* loading = BuildLoadingOverlay(*overlayCanvas);
    stack->t_loading = loading->GetComponent<ui::Image>()->SelfRef<ui::Image>();
    stack->t_loadingContent =
        loading->Find("LoadingContent")->GetComponent<ui::CanvasGroup>()->SelfRef<ui::CanvasGroup>();
    FollowTheme(*overlayCanvas, BuildLoadingOverlay);

    // Above every window and the loading overlay, near the top: over the game screen it covers the
    // mistake count and the clock for a moment, not the board.
    GameObject* notices = MakeCanvas(root, "NoticeCanvas");
    notices->GetComponent<ui::Canvas>()->sortingOrder = 110;
    BuildSaveFailureNotice(*notices);
    FollowTheme(*notices, BuildSaveFailureNotice);

    // The keyboard's focus ring on dialogs, in the palette in use.
    keyboard->ringColor = Theme::Colors().focusRing;
    managers->AddComponent<Theme::ThemeFollower>()->after = [ref = keyboard->SelfRef<DialogKeyboard>()] {
        if (DialogKeyboard* k = ref.Get()) k->ringColor = Theme::Colors().focusRing;
    };
}

} // namespace

void RegisterScenes(Engine& engine, const GameServices& services, const AdBackends& ads) {
    RegisterDialogTemplates(engine);
    RegisterPopupTemplates(engine);
    RegisterGameScreenTemplate(engine);
    RegisterReviewTemplates(engine);
    engine.RegisterScene(kLaunchScene, BuildLaunchScene);
    engine.RegisterScene(kMainScene,
                         [services, ads](GameObject& root) { BuildMainScene(root, services, ads); });
}

} // namespace scenes
