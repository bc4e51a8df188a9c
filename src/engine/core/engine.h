#pragma once
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/routine.h"

namespace engine {

class TweenManager;

// Dots per inch of a desktop display as its system reports them (and of a window whose display
// reports none): a headless screen of a window's size uses it too, so that it lays out alike.
inline constexpr float kDesktopDpi = 96.f;

// The desktop's preferred colour scheme, as the freedesktop appearance setting names it.
enum class ColorScheme { NoPreference, Light, Dark };

// What the window (or its absence) provides to the engine.
class PlatformBackend {
  public:
    virtual ~PlatformBackend() = default;
    virtual int ScreenWidth() const = 0; // pixels
    virtual int ScreenHeight() const = 0;
    virtual float Dpi() const { return 160.f; }
    virtual Rect SafeArea() const { return {0, 0, float(ScreenWidth()), float(ScreenHeight())}; }
    virtual bool OpenUrl(const std::string& url) = 0;
    virtual void MoveTaskToBack() = 0;
    virtual bool Headless() const = 0;
    // The desktop's preferred colour scheme; none without a desktop.
    virtual ColorScheme PreferredColorScheme() const { return ColorScheme::NoPreference; }
};

// Hooks the UI layer installs: layout, draw and pointer hit-testing.
class FrameHooks {
  public:
    virtual ~FrameHooks() = default;
    virtual void Layout(GameObject& world) = 0;
    virtual void Draw(GameObject& world) = 0;
    virtual void Pointer(GameObject& world, const InputEvent& e) = 0;
};

// A scene is a function that fills a fresh root object.
using SceneBuilder = std::function<void(GameObject& root)>;
// A template builds a fresh, detached object tree.
using TemplateFactory = std::function<std::shared_ptr<GameObject>()>;

struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
};

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return current_; }
    static Engine& Get();

    // Root of everything alive: children are the persistent root and the current scene's root.
    GameObject& World() { return *world_; }
    GameObject& SceneRoot() { return *sceneRoot_; }
    GameObject& PersistentRoot() { return *persistent_; }

    // Creates an object under parent (default: the current scene's root).
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);

    // Frame loop. Step() runs one frame; game time advances by realDelta x timeScale.
    void Step(double realDelta);
    void Feed(const InputEvent& e);
    bool QuitRequested() const { return quit_; }
    // Ends the run: every active component hears OnApplicationQuit, then the suspend hooks run
    // (preferences flushed). Only the first call acts.
    void RequestQuit();

    // Whether anything will change without input: running routines, invocations or tweens, or a
    // component that asked for frames. The windowed loop sleeps otherwise.
    bool WantsFrames() const;
    // What keeps frames coming (for diagnostics); empty when the loop may sleep.
    std::string WhyFrames() const;
    // Seconds until the next timed invocation or routine is due (or a large number).
    double SecondsUntilNextTimer() const;
    void RequestFrames(double seconds); // keep the loop running for a while (animations)
    // Real time that passes without frames (the application in the background).
    void SkipRealTime(double seconds);
    // Wall clock: seconds since the Unix epoch. Headless runs count from a fixed start (--now).
    double NowUnixSeconds() const;
    void SetVirtualClockStart(double unixSeconds) {
        virtualClockStart_ = unixSeconds;
        virtualClock_ = true;
    }
    bool VirtualClock() const { return virtualClock_; }

    // Time.
    double time = 0, unscaledTime = 0, deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
    uint64_t frameCount = 0;

    // Templates by resource path.
    void RegisterTemplate(const std::string& path, TemplateFactory f);
    bool HasTemplate(const std::string& path) const;
    // Builds the template and attaches it under parent (nullptr: detached). nullptr if none.
    GameObject* Instantiate(const std::string& path, GameObject* parent);
    std::shared_ptr<GameObject> BuildTemplate(const std::string& path);

    // Scenes.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    void LoadScene(const std::string& name); // replaces the scene at the next frame boundary
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    const std::string& ActiveSceneName() const { return sceneName_; }

    // Services.
    void SetPlatform(PlatformBackend* p) { platform_ = p; }
    PlatformBackend* Platform() const { return platform_; }
    void SetHooks(FrameHooks* h) { hooks_ = h; }
    FrameHooks* Hooks() const { return hooks_; }
    TweenManager& Tweens() { return *tweens_; }
    // Run after every frame (preferences flush) and when the application goes to the background
    // or quits.
    void AddFrameEndHook(std::function<void()> fn) { frameEndHooks_.push_back(std::move(fn)); }
    void AddSuspendHook(std::function<void()> fn) { suspendHooks_.push_back(std::move(fn)); }
    void RunSuspendHooks();

    // Application focus and pause reach every active component.
    void SendFocus(bool focus);
    void SendPause(bool paused);
    // The application is away while the platform says so or while a cover is up; its focus, while
    // either. Fed events (Focus, Pause, Cover) move these, and the components hear of each change
    // once: going away focus first, then pause; coming back the other way round. So a trip to the
    // background and back during a full-screen ad leaves the game paused until the ad closes.
    bool Covered() const { return covers_ > 0; }

    // Input state of the current frame.
    bool KeyDownThisFrame(Key k) const;
    bool KeyDownThisFrame(Key k, int mods) const;
    const std::vector<KeyPress>& KeysThisFrame() const { return keysThisFrame_; }
    const std::vector<Key>& KeysHeld() const { return keysHeld_; }

    // Key handlers see each key press before any component polls it, highest order first (the
    // later one among equals). One that returns true takes the key: nothing behind it sees it.
    // A handler may add or remove handlers, itself included, while it runs.
    using KeyHandler = std::function<bool(Key)>;
    uint64_t AddKeyHandler(int order, KeyHandler handler);
    void RemoveKeyHandler(uint64_t id);

    // Whether the application is paused (in the background). Game time stands still meanwhile, as
    // on a phone where no frame runs behind another activity; real time goes on.
    bool ApplicationPaused() const { return appPaused_; }
    // Functions to run after this frame's draw (screenshots, tests).
    void AtEndOfFrame(std::function<void()> fn) { endOfFrameCalls_.push_back(std::move(fn)); }
    // Whether a frame (Step) is running; between frames, work meant for the frame's end can be done
    // at once.
    bool InFrame() const { return inFrame_; }

    // Internal: used by components.
    struct Invocation {
        std::weak_ptr<Component> owner;
        std::string name;
        double due;
        double rate; // < 0: once
        uint64_t order;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct RoutineSlot {
        std::weak_ptr<Component> owner;
        std::string name;
        Routine routine;
        bool stopped = false;
        uint64_t lastStepFrame = ~0ull;
        uint64_t lastEndStepFrame = ~0ull;
        double deadline = 0;
        bool realTime = false;
    };
    void AddInvocation(Component* c, const std::string& name, double delay, double rate,
                       std::function<void()> fn);
    void CancelInvocations(Component* c, const std::string* name);
    bool HasInvocation(const Component* c, const std::string& name) const;
    void AddRoutine(Component* c, const std::string& name, Routine r);
    void StopRoutines(Component* c, const std::string* name);
    bool HasRoutine(const Component* c, const std::string& name) const;
    void QueueStart(Component* c);
    void QueueDestroy(GameObject* o, double delay);
    void QueueDestroy(Component* c);

  private:
    void RunStarts();
    void RunUpdates(bool late);
    void RunInvocations();
    void RunRoutines(bool endOfFrame);
    // Steps one routine; returns true when it has finished.
    bool StepRoutine(RoutineSlot& slot, bool endOfFrame);
    void ApplyDestroys();
    void ApplySceneLoad();
    void DestroyNow(GameObject* o);
    void ForEachActiveComponent(const std::function<void(Component&)>& fn);

    static Engine* current_;
    Engine* previous_ = nullptr;
    std::shared_ptr<GameObject> world_;
    GameObject* persistent_ = nullptr;
    GameObject* sceneRoot_ = nullptr;
    std::string sceneName_;
    std::map<std::string, SceneBuilder> scenes_;
    std::map<std::string, TemplateFactory> templates_;
    std::optional<std::string> pendingScene_;
    std::shared_ptr<AsyncOperation> pendingSceneOp_;

    std::vector<std::weak_ptr<Component>> pendingStart_;
    std::vector<std::unique_ptr<Invocation>> invocations_;
    uint64_t invocationOrder_ = 0;
    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    struct DelayedDestroy {
        std::weak_ptr<GameObject> obj;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::weak_ptr<GameObject>> destroyQueue_;
    std::vector<std::weak_ptr<Component>> componentDestroyQueue_;
    std::vector<std::function<void()>> endOfFrameCalls_;

    // Offers the key to the handlers; true when one took it.
    bool OfferKey(Key k);

    struct KeyHandlerSlot {
        uint64_t id;
        int order;
        std::shared_ptr<KeyHandler> fn;
    };
    std::vector<KeyHandlerSlot> keyHandlers_;
    uint64_t nextKeyHandlerId_ = 0;
    bool appPaused_ = false;
    bool appFocus_ = true;
    bool platformPaused_ = false;
    bool platformFocus_ = true;
    int covers_ = 0;
    void ApplyAppState();
    std::vector<KeyPress> keysThisFrame_;
    std::vector<Key> keysHeld_; // in the order pressed
    std::vector<InputEvent> pendingInput_;
    double framesRequestedUntil_ = 0;
    double virtualClockStart_ = 0;
    bool virtualClock_ = false;
    bool quit_ = false;
    PlatformBackend* platform_ = nullptr;
    FrameHooks* hooks_ = nullptr;
    std::unique_ptr<TweenManager> tweens_;
    std::vector<std::function<void()>> frameEndHooks_;
    bool inFrame_ = false;
    std::vector<std::function<void()>> suspendHooks_;
};

} // namespace engine
