/*
 * Keeps the stack of open windows and changes it through a queue of requests. A spawn call makes
 * or shows its window at once, but the stack changes when the request is applied: at the end of
 * the frame, or immediately between frames. Requests run in the order they were made, one at a
 * time, so handlers and listeners may ask for more while one is being applied. The stack holds
 * handles, so windows destroyed elsewhere simply fall out of it. Pre-spawned windows are hidden
 * when closed by a back request, while others are destroyed unless a closing transition takes
 * over.
 */
#include "controllers/stack_manager.h"

#include <algorithm>

#include "controllers/closable_dialog.h"
#include "controllers/extention_methods.h"
#include "controllers/float_seconds.h"
#include "controllers/input_controller.h"
#include "controllers/window_traits.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"

namespace Orchardline::Controllers {

void StackManager::OnEnable() {
    backKey_ = InputController::OnBackButtonPressedEvent.Subscribe(
        [this](bool ignoreInput) { OnBackButtonPressed(ignoreInput); });
}

void StackManager::OnDisable() {
    // The listener captures this, so it must not outlive the enabled state.
    backKey_.Reset();
}

// ---- opening ----------------------------------------------------------------------------------

PrespawedScreen* StackManager::FindLivePrespawned(const std::string& name) {
    // An entry whose window is gone has no name and can't match, so the search passes over it and
    // the caller turns to the templates.
    for (PrespawedScreen& entry : prespawedScreens)
        if (auto n = entry.screenName(); n && *n == name) return &entry;
    return nullptr;
}

engine::GameObject* StackManager::SpawnUIScreen(const std::string& _screenName, bool doRequireLoading,
                                                bool setUIParent) {
    return SpawnUIScreen(_screenName, doRequireLoading, 0, setUIParent, true);
}

engine::GameObject* StackManager::SpawnUIScreen(const std::string& _screenName, bool doRequireLoading,
                                                float loadTime, bool setUIParent, bool SetPositionOnZero) {
    // The caller gets the window straight away and can set it up, while PeekScreen may still
    // return the former front until the request is applied.
    Request open{Request::Kind::Open, {}, {}};
    engine::GameObject* window =
        MakeWindow(_screenName, doRequireLoading, loadTime, setUIParent, SetPositionOnZero, open);
    if (window) Queue(std::move(open));
    return window;
}

// Skips the queue, for use while a request is already being applied: a queued opening would wait
// behind the requests made before it.
engine::GameObject* StackManager::SpawnNow(const std::string& name) {
    Request open{Request::Kind::Open, {}, {}};
    engine::GameObject* window = MakeWindow(name, false, 0, true, true, open);
    if (window) ApplyOpen(open);
    return window;
}

engine::GameObject* StackManager::MakeWindow(const std::string& _screenName, bool doRequireLoading,
                                             float loadTime, bool setUIParent, bool SetPositionOnZero,
                                             Request& open) {
    if (PrespawedScreen* entry = FindLivePrespawned(_screenName)) {
        engine::GameObject* window = entry->screenObject.Get();
        open.window = window->SelfRef();
        open.name = *entry->screenName();
        // A full screen hides the window in front of it, a popup leaves it showing; the flag is
        // carried to ApplyOpen because the front may change before then.
        open.hideFront = entry->isScreen;
        if (doRequireLoading) InputController::DisableInputForDelay(loadTime);
        window->SetActive(true);
        ExtentionMethods::OnWindowSpawned(window);
        return window;
    }

    engine::GameObject* window = GetUIScreen(_screenName);
    if (!window) {
        engine::LogWarning("StackManager: no window named " + _screenName + "; nothing opened");
        return nullptr;
    }
    // The name must be the requested one, because closing events report it and ApplyBack reopens
    // the window beneath by its name.
    window->SetName(_screenName);
    if (setUIParent && UICanvas) window->SetParent(UICanvas.Get());
    engine::RectTransform& r = window->rect();
    r.localScale = {1, 1, 1};
    r.sizeDelta = {0, 0};        // size offsets (0, 0) ...
    r.anchoredPosition = {0, 0}; // ... which also centre it on its anchors
    if (SetPositionOnZero) ExtentionMethods::ResetRectTransform(window);
    window->SetActive(true);
    window->SetAsLastSibling();
    ExtentionMethods::OnWindowSpawned(window);
    open.window = window->SelfRef();
    open.name = _screenName;
    return window;
}

// Does nothing if the window was destroyed between the request and now. Listeners are told before
// the push, so PeekScreen still gives them the former front.
void StackManager::ApplyOpen(const Request& open) {
    engine::GameObject* window = open.window.Get();
    if (!window) return;
    OnScreenStatusChangedEvent.Raise(true, open.name);
    // A window already in the stack is being shown again, as when ApplyBack uncovers it; without
    // this test it could be the front itself and would be hidden right after being shown.
    if (open.hideFront && !StackContains(window))
        if (engine::GameObject* front = PeekScreen()) front->SetActive(false);
    PushNow(window);
    ManageUIInput(true);
}

// Null when no engine runs or no template has this name; MakeWindow then logs a warning and opens
// nothing.
engine::GameObject* StackManager::GetUIScreen(const std::string& _screenName) {
    engine::Engine* eng = engine::Engine::Current();
    if (!eng || !eng->HasTemplate(_screenName)) return nullptr;
    return eng->Instantiate(_screenName, nullptr);
}

// ---- requests ---------------------------------------------------------------------------------

void StackManager::Queue(Request request) {
    requests_.push_back(std::move(request));
    // The pass that is running, or the one already booked for the end of the frame, will take this
    // request too.
    if (applying_ || scheduled_) return;
    // Between frames (no handler is running) the boundary is now.
    engine::Engine* eng = engine::Engine::Current();
    if (!eng || !eng->InFrame()) {
        ApplyRequests();
        return;
    }
    scheduled_ = true;
    // Holds a handle because the manager may be destroyed before the frame ends.
    eng->AtEndOfFrame([self = SelfRef<StackManager>()] {
        if (StackManager* stack = self.Get()) stack->ApplyRequests();
    });
}

void StackManager::ApplyRequests() {
    scheduled_ = false;
    if (applying_) return;
    applying_ = true;
    // Requests made meanwhile join the queue and are applied in this same pass.
    while (!requests_.empty()) {
        // Taken off the queue before it is applied, since applying it may add further requests.
        Request request = std::move(requests_.front());
        requests_.pop_front();
        Apply(request);
    }
    applying_ = false;
}

void StackManager::Apply(Request& request) {
    switch (request.kind) {
    case Request::Kind::Open:
        ApplyOpen(request);
        break;
    case Request::Kind::Back:
        // Holds only while ApplyBack runs. The back key raises the event with false, so
        // ignoreInput is false and this becomes true.
        backByKey_ = !request.ignoreInput;
        ApplyBack();
        backByKey_ = false;
        break;
    case Request::Kind::Despawn:
        ApplyDespawn();
        break;
    case Request::Kind::Push:
        PushNow(request.window.Get());
        break;
    case Request::Kind::Remove:
        // Removes this window wherever it now stands, since others may have been pushed above it
        // after the request, and clears dead handles on the way.
        std::erase_if(GameWindowStack, [&](const engine::Ref<engine::GameObject>& r) {
            return !r || r.Get() == request.window.Get();
        });
        break;
    case Request::Kind::Close:
        std::erase_if(GameWindowStack, [&](const engine::Ref<engine::GameObject>& r) {
            return !r || r.Get() == request.window.Get();
        });
        if (engine::GameObject* window = request.window.Get()) engine::Destroy(window);
        ManageUIInput(false);
        // The name was stored with the request, so the event can be raised even if the window had
        // already gone.
        OnScreenStatusChangedEvent.Raise(false, request.name);
        break;
    }
}

// ---- closing ----------------------------------------------------------------------------------

void StackManager::OnBackButtonPressed(bool ignoreInput) {
    // With ignoreInput true the request passes even a closed gate. Otherwise the 0.5 s block set
    // below makes a second press within that time do nothing.
    if (!ignoreInput && !InputController::canInput()) return;
    InputController::DisableInputForDelay(0.5f);
    Queue({Request::Kind::Back, {}, {}, false, ignoreInput});
}

// Closes the front window in one of two ways: a full screen is popped and the window beneath shown
// again, while a popup is left to its BackHandler or, without one, to ClosePopup. The hiding or
// destroying comes last, after the listeners have run.
void StackManager::ApplyBack() {
    engine::GameObject* W = PeekScreen();
    const engine::Ref<engine::GameObject> wRef = W ? W->SelfRef() : engine::Ref<engine::GameObject>();
    const bool hasEntry = W && GetPrespawnedScreenData(W);
    const bool isFullScreen = hasEntry && GetPrespawnedScreenData(W)->isScreen;
    doesContainsWindowTransition = false;
    bool remove = false;

    if (W && isFullScreen) {
        const std::string name = W->name();
        PopNow();
        // True means a closing transition has the window in hand, so the removal at the end is
        // skipped.
        doesContainsWindowTransition = ExtentionMethods::OnWindowDespawned(W);
        if (engine::GameObject* front = PeekScreen()) SpawnNow(front->name());
        OnScreenStatusChangedEvent.Raise(false, name);
        remove = true;
    } else if (W) {
        const std::string name = W->name();
        BackHandler* handler = FindBackHandler(W);
        // No value means the window did not close: no event and no removal. False raises the event
        // but leaves the window alone; true does both.
        const std::optional<bool> closed = handler ? handler->OnBackRequest(*this, *W) : ClosePopup(*W);
        remove = closed.value_or(false);
        if (closed) OnScreenStatusChangedEvent.Raise(false, name);
    } else {
        remove = true;
    }

    // The window now in front may have lost its hit testing when something opened over it, so it
    // gets it back here.
    ManageUIInput(false);

    // A listener may have destroyed the window meanwhile; the handle knows.
    W = wRef.Get();
    if (remove && !doesContainsWindowTransition && W) {
        if (hasEntry)
            W->SetActive(false); // pre-spawned windows are only hidden
        else
            engine::Destroy(W);
    }
}

// Pops whatever is in front without comparing it, so window must be the front one.
bool StackManager::ClosePopup(engine::GameObject& window) {
    PopNow();
    doesContainsWindowTransition = ExtentionMethods::OnWindowDespawned(&window);
    return true;
}

void StackManager::CloseWindow(engine::GameObject& window) {
    Queue({Request::Kind::Close, window.SelfRef(), window.name()});
}

BackHandler* StackManager::FindBackHandler(engine::GameObject* window) {
    if (!window) return nullptr;
    if (auto* handler = window->GetComponent<BackHandler>()) return handler;
    return window->GetComponentInChildren<BackHandler>(true);
}

void StackManager::CloseGameScreen(engine::GameObject* gameScreen) {
    // The game screen the result belongs to, never just whatever lies in front: windows above it
    // go with it.
    engine::GameObject* screen = gameScreen;
    // Climbs from the given object to the nearest ancestor in the stack, so a child of the screen
    // will do; if none is found, nothing closes.
    while (screen && !StackContains(screen))
        screen = screen->parent();
    if (!screen) return;
    // With the stack Menu, Game, Result and Game given, Result and then Game are popped and Menu
    // stays.
    while (engine::GameObject* front = PopNow()) {
        if (GetPrespawnedScreenData(front))
            front->SetActive(false);
        else
            engine::Destroy(front);
        if (front == screen) break;
    }
}

// True lets the back action go on: there is no closable dialog, or its close has already been
// clicked. Otherwise the dialog's own close button is pressed and false tells the caller to leave
// the closing to it.
bool StackManager::doAllowPerformBackForPopups(engine::GameObject* window) {
    if (!window) return true;
    ClosableDialog* dialog = window->GetComponent<ClosableDialog>();
    if (!dialog) dialog = window->GetComponentInChildren<ClosableDialog>(true);
    if (!dialog || dialog->IsCloseClick()) return true;
    dialog->CloseButton();
    return false;
}

void StackManager::DeSpawnUIScreen(float /*delayTime*/) {
    Queue({Request::Kind::Despawn, {}, {}});
}

void StackManager::ApplyDespawn() {
    if (engine::GameObject* window = PopNow()) {
        const std::string name = window->name();
        if (GetPrespawnedScreenData(window)) window->SetActive(false);
        OnScreenStatusChangedEvent.Raise(false, name);
    }
    ManageUIInput(false);
}

engine::GameObject* StackManager::DespawnLastScreenAndSpawningNewScreen(const std::string& _ScreenName,
                                                                        float despawnDelay) {
    // A despawnDelay of 0.2 blocks input for 0.7 s.
    InputController::DisableInputForDelay(despawnDelay + 0.5f);
    // Must be queued before the opening: in the other order the new window would be in front and
    // would be the one popped.
    DeSpawnUIScreen(despawnDelay);
    return SpawnUIScreen(_ScreenName, false, 0, true, true);
}

// ---- pointer routing --------------------------------------------------------------------------

void StackManager::SetHitTesting(engine::GameObject* window, bool on) {
    // A window without a CanvasGroup is left as it is.
    if (auto* group = window->GetComponent<engine::ui::CanvasGroup>()) group->blocksRaycasts = on;
}

// With A, B and C stacked, opening C switches off A and B; closing C switches on only B, and A
// waits until it is in front itself.
void StackManager::ManageUIInput(bool isSpawning) {
    engine::GameObject* front = PeekScreen();
    if (isSpawning) {
        for (auto& ref : GameWindowStack) {
            engine::GameObject* window = ref.Get();
            if (!window || window == front || window->GetComponent<KeepsPointersBeneath>()) continue;
            SetHitTesting(window, false);
        }
    } else if (front) {
        SetHitTesting(front, true);
    }
}

// ---- stack access -----------------------------------------------------------------------------

bool StackManager::StackContains(const engine::GameObject* window) const {
    // The null test matters: a dead handle also yields null and would otherwise match.
    return window &&
           std::any_of(GameWindowStack.begin(), GameWindowStack.end(),
                       [window](const engine::Ref<engine::GameObject>& r) { return r.Get() == window; });
}

void StackManager::PushScreen(engine::GameObject* PushObject) {
    if (PushObject) Queue({Request::Kind::Push, PushObject->SelfRef(), {}});
}

void StackManager::PushNow(engine::GameObject* PushObject) {
    std::erase_if(GameWindowStack, [](const engine::Ref<engine::GameObject>& r) { return !r; });
    // A window holds at most one place in the stack, and pushing it again does not move it to the
    // front.
    if (!PushObject || StackContains(PushObject)) return;
    GameWindowStack.push_back(PushObject->SelfRef());
}

// Returns the front window now but removes it by request, so two calls within one frame can return
// the same window.
engine::GameObject* StackManager::PopScreeen() {
    engine::GameObject* window = PeekScreen();
    if (window) Queue({Request::Kind::Remove, window->SelfRef(), {}});
    return window;
}

engine::GameObject* StackManager::PopNow() {
    // Windows destroyed elsewhere drop out of the stack: they can never come to the front again.
    while (!GameWindowStack.empty() && !GameWindowStack.back())
        GameWindowStack.pop_back();
    if (GameWindowStack.empty()) return nullptr;
    engine::GameObject* window = GameWindowStack.back().Get();
    GameWindowStack.pop_back();
    return window;
}

// Steps over dead handles without erasing them, as it is const; PopNow and PushNow do the
// clearing.
engine::GameObject* StackManager::PeekScreen() const {
    for (auto it = GameWindowStack.rbegin(); it != GameWindowStack.rend(); ++it)
        if (engine::GameObject* window = it->Get()) return window;
    return nullptr;
}

std::string StackManager::PeekScreenName() const {
    engine::GameObject* window = PeekScreen();
    return window ? window->name() : std::string();
}

PrespawedScreen* StackManager::GetPrespawnedScreenData(const engine::GameObject* _screenObject) {
    if (!_screenObject) return nullptr;
    // Compares the object, not the name, so a window made from a template is never taken for a
    // pre-spawned one of the same name.
    for (PrespawedScreen& entry : prespawedScreens)
        if (entry.screenObject.Get() == _screenObject) return &entry;
    return nullptr;
}

// ---- events and others ------------------------------------------------------------------------

void StackManager::invokeScreenStatusMethod(bool isSpawned, const std::string& name) {
    OnScreenStatusChangedEvent.Raise(isSpawned, name);
}

void StackManager::InvokeScreenStatusUpdate(bool isSpawned, const std::string& popupName) {
    OnScreenStatusChangedEvent.Raise(isSpawned, popupName);
}

void StackManager::QuitGame(float delay) {
    Invoke("QuitThisGame", FloatSeconds(delay), [this] { QuitThisGame(); });
}

void StackManager::QuitThisGame() {
    // On the desktop quitting ends the program; every component keeps what it must on the way out.
    engine::LogInfo("StackManager: quitting");
    engine::Application::Quit();
}

void StackManager::ShowMessage(const std::string& /*titleID*/, const std::string& /*messageID*/,
                               bool doSetAsLastSibling) {
    engine::GameObject* popup = SpawnUIScreen(kCommonPopup, false, 0, true, true);
    // MakeWindow brings only template windows to the last place; a pre-spawned popup keeps its
    // place among its siblings unless moved here.
    if (popup && doSetAsLastSibling) popup->SetAsLastSibling();
}

void StackManager::FadeLoading(float alpha, double seconds) {
    engine::ui::Image* overlay = t_loading.Get();
    if (!overlay) return;
    // An earlier fade still running would keep writing its own opacity against the new one.
    engine::Engine::Get().Tweens().KillAll(&overlay->gameObject());
    // The tween's functions hold handles, so they do nothing once the image or the content is
    // gone.
    engine::Ref<engine::ui::Image> image = t_loading;
    engine::Ref<engine::ui::CanvasGroup> content = t_loadingContent;
    auto set = [image, content](float a) {
        if (engine::ui::Image* i = image.Get()) i->SetOpacity(a);
        if (engine::ui::CanvasGroup* c = content.Get()) c->alpha = a;
    };
    if (seconds <= 0)
        set(alpha);
    else
        engine::Engine::Get().Tweens().To(
            &overlay->gameObject(), [image] { return image ? image->opacity() : 0.f; }, set, alpha, seconds);
}

} // namespace Orchardline::Controllers
