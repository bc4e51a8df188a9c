#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controllers/back_handler.h"
#include "controllers/prespawed_screen.h"
#include "controllers/singleton.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace engine::ui {
class CanvasGroup;
class Image;
} // namespace engine::ui

namespace Orchardline::Controllers {

// The stack of windows of the main scene. Windows are opened by name: a pre-spawned window (an
// entry of prespawedScreens) is shown again, otherwise the screen template registered under that
// name (Engine::RegisterTemplate) is instantiated under UICanvas and destroyed when it closes. The
// top of the stack is the window in front. Closing goes through OnBackButtonPressed, whose rule
// for the front window is that window's own BackHandler (the game screen's, the result dialogs',
// the selection dialog's), or the standard one. Every opening and closing is announced on
// OnScreenStatusChangedEvent.
//
// Openings, back requests, pushes and pops are requests: a window opened is made and shown at
// once, but the stack itself changes only at the end of the frame, where the requests are applied
// in the order they were made until none is left (made between frames, they apply at once). A
// request made while they are applied (by a listener of OnScreenStatusChangedEvent, say) waits
// for the one being applied to finish, so no handler ever sees the stack half changed, and two
// closings in one frame close two windows.
//
// Windows route pointers through a CanvasGroup on their root object: its blocksRaycasts is the
// window's hit-testing switch (ManageUIInput). Loaded windows are stretched to their parent
// (anchors 0..1, size offsets 0), so templates anchor their root to fill.
class StackManager : public Singleton<StackManager> {
  public:
    // ---- Data ----------------------------------------------------------------------------
    // Open windows, bottom first; the last is the front window. Never holds a window twice.
    std::vector<engine::Ref<engine::GameObject>> GameWindowStack;
    // The pre-spawned windows, set up with the main scene; code never adds to it.
    std::vector<PrespawedScreen> prespawedScreens;
    // Parent of windows loaded from templates.
    engine::Ref<engine::GameObject> UICanvas;
    // The loading overlay: a full-screen image whose opacity other components fade (FadeLoading).
    engine::Ref<engine::ui::Image> t_loading;
    // What the overlay shows while it covers the screen (the logo); its alpha follows the overlay's.
    engine::Ref<engine::ui::CanvasGroup> t_loadingContent;
    // Result of the last OnWindowDespawned during a back request.
    bool doesContainsWindowTransition = false;

    // Raised after a window is opened (true) or closed (false), with its name.
    static inline engine::Event<bool, std::string> OnScreenStatusChangedEvent;
    static engine::Event<bool, std::string>::Id
    AddScreenStatusListener(std::function<void(bool, std::string)> listener) {
        return OnScreenStatusChangedEvent.Add(std::move(listener));
    }
    static void RemoveScreenStatusListener(engine::Event<bool, std::string>::Id id) {
        OnScreenStatusChangedEvent.Remove(id);
    }

    // ---- Opening and closing ---------------------------------------------------------------
    // Opens a window by name; returns it, or nullptr when there is neither a live pre-spawned
    // window nor a template of that name (then nothing changes, and a line is logged). The window
    // is made (or shown) and its opening animation started at once; its announcement, the hiding
    // of a full screen behind it and the push follow at the end of the frame.
    // doRequireLoading and loadTime act on the pre-spawned path only.
    engine::GameObject* SpawnUIScreen(const std::string& _screenName, bool doRequireLoading, float loadTime,
                                      bool setUIParent, bool SetPositionOnZero);
    // The same with loadTime 0 and SetPositionOnZero true.
    engine::GameObject* SpawnUIScreen(const std::string& _screenName, bool doRequireLoading = false,
                                      bool setUIParent = true);
    // Requests the closing of the front window: the stack's back operation. With ignoreInput
    // false it acts only while input is allowed (InputController::canInput); buttons pass true,
    // the back key false. Input is blocked for 0.5 s at once; the front window (as it is when the
    // request is applied) closes by its BackHandler's rule, or by the standard one.
    void OnBackButtonPressed(bool ignoreInput);
    // ---- For a window's own back rule, while the stack applies a back request -----------------
    // Opens at once, inside the request being applied.
    engine::GameObject* SpawnNow(const std::string& name);
    // Removes the front window from the stack at once; nullptr when empty.
    engine::GameObject* PopNow();
    // The back request being applied came from the back key (not a button).
    bool BackByKey() const { return backByKey_; }
    // The standard back rule of a popup: pops it and starts its closing animation. True: the
    // request then hides or destroys it.
    bool ClosePopup(engine::GameObject& window);
    // Requests that `window` leave the stack wherever it stands in it and be destroyed; the
    // pointer routing is refreshed and its closing announced (a dialog that removes itself).
    void CloseWindow(engine::GameObject& window);
    // Requests the popping of the front window, hidden if it is a live pre-spawned one, with its
    // closing announced and the pointer routing refreshed. A loaded window is only popped (it
    // stays open). delayTime is not used.
    void DeSpawnUIScreen(float delayTime = 0);
    // Blocks input for despawnDelay + 0.5 s, DeSpawnUIScreen, then opens _ScreenName.
    engine::GameObject* DespawnLastScreenAndSpawningNewScreen(const std::string& _ScreenName,
                                                              float despawnDelay);

    // ---- Stack access ----------------------------------------------------------------------
    // Requests a push (none when the stack holds the window by then).
    void PushScreen(engine::GameObject* PushObject);
    // The front window, whose removal from the stack is requested; nullptr when the stack is
    // empty (or its window is gone), and then nothing is requested.
    engine::GameObject* PopScreeen();
    engine::GameObject* PeekScreen() const;
    // The front window's name, or "".
    std::string PeekScreenName() const;
    bool StackContains(const engine::GameObject* window) const;
    // The entry whose window is _screenObject, or nullptr.
    PrespawedScreen* GetPrespawnedScreenData(const engine::GameObject* _screenObject);
    // A new instance of the screen template at resource path _screenName (under the scene root),
    // or nullptr.
    engine::GameObject* GetUIScreen(const std::string& _screenName);
    bool doAllowPerformBackForScreens(const PrespawedScreen* /*entry*/) const { return true; }
    // false only for a window with a ClosableDialog whose close has not started: then it starts it.
    bool doAllowPerformBackForPopups(engine::GameObject* window);
    // The window's own back handler (on its root, or else beneath it), or nullptr.
    static BackHandler* FindBackHandler(engine::GameObject* window);

    // ---- Events and others -----------------------------------------------------------------
    void invokeScreenStatusMethod(bool isSpawned, const std::string& name);
    void InvokeScreenStatusUpdate(bool isSpawned, const std::string& popupName);
    // After `delay` seconds, QuitThisGame: the program ends, after the game in progress, its play
    // time and the preferences are kept (Engine::RequestQuit).
    void QuitGame(float delay);
    void QuitThisGame();
    // Opens "CommonPopup"; with doSetAsLastSibling, draws it above its siblings. The two text
    // identifiers are not displayed (the popup shows its own texts).
    // Removes the game screen (the window holding gameScreen) from the stack with every window
    // above it.
    void CloseGameScreen(engine::GameObject* gameScreen);
    void ShowMessage(const std::string& titleID, const std::string& messageID, bool doSetAsLastSibling);
    // Pointer routing after an opening (true) or a closing (false).
    void ManageUIInput(bool isSpawning);
    // Fades t_loading's opacity to `alpha` over `seconds` of game time.
    void FadeLoading(float alpha, double seconds);

    void OnEnable() override;
    void OnDisable() override;

    static constexpr const char* kSelectionDialog = "SelectionDialog";
    static constexpr const char* kCommonPopup = "CommonPopup";

  private:
    struct Request {
        enum class Kind { Open, Back, Despawn, Push, Remove, Close } kind;
        engine::Ref<engine::GameObject> window;
        std::string name;
        bool hideFront = false;   // Open: a pre-spawned full screen hides the window in front
        bool ignoreInput = false; // Back: made by a button (true) or by the back key (false)
    };
    // Makes or shows the window and starts its animation; the stack change is left to ApplyOpen.
    engine::GameObject* MakeWindow(const std::string& name, bool doRequireLoading, float loadTime,
                                   bool setUIParent, bool SetPositionOnZero, Request& open);
    void Queue(Request request);
    void ApplyRequests();
    void Apply(Request& request);
    void ApplyOpen(const Request& request);
    void ApplyBack();
    void ApplyDespawn();
    void PushNow(engine::GameObject* window);
    PrespawedScreen* FindLivePrespawned(const std::string& name);
    static void SetHitTesting(engine::GameObject* window, bool on);
    engine::Subscription backKey_;
    std::deque<Request> requests_;
    bool applying_ = false;
    bool backByKey_ = false; // the back request being applied came from the back key
    bool scheduled_ = false;
};

} // namespace Orchardline::Controllers
