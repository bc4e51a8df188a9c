/*
 * Runs a game world frame by frame and owns all that lives between frames: the object tree,
 * timers, coroutines, tweens, key handlers and the pending scene. Step() is the path everything
 * takes: it moves the clocks, drains the fed input, runs starts, updates, invocations, routines,
 * tweens, late updates, layout and draw, then applies destruction and scene changes. Requests made
 * meanwhile are only queued or marked, so lists and objects stay whole while callbacks run.
 * Between frames, WantsFrames() and SecondsUntilNextTimer() tell a loop how long it may sleep. The
 * Time and Input facades read the current engine.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"

namespace engine {

// Engines nest: each remembers the one it displaced and puts it back when destroyed, so they must
// be destroyed in the reverse order of their creation.
Engine* Engine::current_ = nullptr;

namespace {
// How long the windowed loop may sleep while a routine waits for a condition.
constexpr double kConditionPollSeconds = 1.0;
} // namespace

// previous_ takes the old current_ before the body overwrites it. The body sets current_ before it
// creates any object, so code reached from there already finds this engine through Get().
Engine::Engine() : previous_(current_), tweens_(std::make_unique<TweenManager>()) {
    current_ = this;
    world_ = GameObject::Create("");
    world_->isWorldRoot_ = true;
    world_->RefreshActive();
    persistent_ = world_->CreateChild("DontDestroyOnLoad");
    sceneRoot_ = world_->CreateChild("Scene");
}

Engine::~Engine() {
    // Tear the world down with the usual callbacks so components can let go of their listeners.
    DestroyNow(world_.get());
    // Destroying a routine's frame runs its locals' destructors, which may stop or start
    // routines: the list is emptied first.
    auto routines = std::move(routines_);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly;
    // the same pattern recurs wherever a queue is moved out below.
    routines_.clear();
    routines.clear();
    invocations_.clear();
    // Tweens go after the world and the routines, whose callbacks and destructors may still call
    // Tweens(). current_ changes last for the same reason.
    tweens_.reset();
    current_ = previous_;
}

Engine& Engine::Get() {
    // Precondition: an engine exists. Callers that may run without one use Current(), which can
    // return nullptr.
    assert(current_ && "no engine");
    return *current_;
}

GameObject* Engine::CreateObject(const std::string& name, GameObject* parent) {
    return (parent ? parent : sceneRoot_)->CreateChild(name);
}

// ---- templates and scenes ----

void Engine::RegisterTemplate(const std::string& path, TemplateFactory f) {
    // Registering a path again replaces its factory; trees already built are unaffected.
    templates_[path] = std::move(f);
}
bool Engine::HasTemplate(const std::string& path) const {
    return templates_.count(path) != 0;
}

std::shared_ptr<GameObject> Engine::BuildTemplate(const std::string& path) {
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        LogWarning("no template at " + path);
        return nullptr;
    }
    return it->second();
}

GameObject* Engine::Instantiate(const std::string& path, GameObject* parent) {
    auto obj = BuildTemplate(path);
    if (!obj) return nullptr;
    // Taken before the moves below, which leave obj empty.
    GameObject* raw = obj.get();
    if (parent)
        parent->AddChild(std::move(obj));
    else
        sceneRoot_->AddChild(std::move(obj));
    return raw;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

// Only records the request; ApplySceneLoad() acts on it at the end of the frame. With several
// requests in one frame the last known name wins, and an unknown name leaves an earlier request
// standing.
void Engine::LoadScene(const std::string& name) {
    if (!scenes_.count(name)) {
        LogError("no scene named " + name);
        return;
    }
    pendingScene_ = name;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!scenes_.count(name)) {
        LogError("no scene named " + name);
        // Reported as finished although nothing loads, so a routine that waits for isDone does not
        // hang on an unknown name.
        op->isDone = true;
        op->progress = 1;
        return op;
    }
    pendingScene_ = name;
    pendingSceneOp_ = op;
    // A fixed halfway value: the scene is built in one go, so progress jumps from here to 1.
    op->progress = 0.5f;
    return op;
}

void Engine::ApplySceneLoad() {
    if (!pendingScene_) return;
    std::string name = *pendingScene_;
    // Cleared before any callback runs, so that a load requested by an OnDestroy or by the scene
    // builder is kept for the next frame.
    pendingScene_.reset();
    auto op = std::move(pendingSceneOp_);
    // The old scene hears its OnDestroy calls before the new root exists. The persistent root is a
    // sibling of the scene root and is not touched.
    DestroyNow(sceneRoot_);
    sceneRoot_ = world_->CreateChild("Scene");
    sceneName_ = name;
    scenes_[name](*sceneRoot_);
    if (op) {
        op->progress = 1;
        op->isDone = true;
    }
}

// ---- invocations ----

void Engine::AddInvocation(Component* c, const std::string& name, double delay, double rate,
                           std::function<void()> fn) {
    auto inv = std::make_unique<Invocation>();
    // Held weakly: a pending timer does not keep its component alive, and RunInvocations() drops
    // it once the owner is gone.
    inv->owner = c->weak_from_this();
    inv->name = name;
    // A negative delay counts as 0: at time 10 a delay of -2 gives due 10, not 8, so it cannot
    // jump ahead of timers that are already due.
    inv->due = time + std::max(0.0, delay);
    inv->rate = rate;
    inv->order = ++invocationOrder_;
    inv->fn = std::move(fn);
    invocations_.push_back(std::move(inv));
}

// Only marks the entries, because this may be called from a function that RunInvocations() is
// running; that pass erases them at its end. A null name matches each invocation of the component.
void Engine::CancelInvocations(Component* c, const std::string* name) {
    for (auto& inv : invocations_) {
        auto o = inv->owner.lock();
        if (o.get() == c && (!name || inv->name == *name)) inv->cancelled = true;
    }
}

bool Engine::HasInvocation(const Component* c, const std::string& name) const {
    for (auto& inv : invocations_) {
        auto o = inv->owner.lock();
        if (!inv->cancelled && o.get() == c && inv->name == name) return true;
    }
    return false;
}

void Engine::RunInvocations() {
    // Only invocations that existed when the pass began; due ones in due order, then schedule order.
    const size_t count = invocations_.size();
    std::vector<Invocation*> due;
    for (size_t i = 0; i < count; ++i) {
        Invocation* inv = invocations_[i].get();
        // The tolerance absorbs rounding in the summed clock: ten steps of 0.1 add up to slightly
        // less than 1.0, and a timer due at 1.0 should still fire on the tenth.
        if (!inv->cancelled && inv->due <= time + 1e-9) due.push_back(inv);
    }
    std::stable_sort(due.begin(), due.end(), [](Invocation* a, Invocation* b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
    });
    for (Invocation* inv : due) {
        // A function run earlier in this pass may have cancelled it.
        if (inv->cancelled) continue;
        auto owner = inv->owner.lock();
        if (!owner || owner->IsDestroyed()) {
            inv->cancelled = true;
            continue;
        }
        // The entry is settled before its function runs: a one-shot no longer shows in
        // HasInvocation(), and its function can schedule the same name again or cancel a repeating
        // one.
        if (inv->rate < 0)
            inv->cancelled = true;
        else {
            // Steps from the old due time, not from now, to keep the rhythm: due 1.0 at rate 0.5,
            // run at 1.1, gives 1.5. Run at 3.2, the result 1.5 is already past, so it becomes 3.7
            // and the missed runs are dropped.
            inv->due += std::max(inv->rate, 1e-6);
            if (inv->due <= time) inv->due = time + inv->rate; // no bursts after a long frame
        }
        auto fn = inv->fn;
        fn();
    }
    // Erased only after the loop, since due holds raw pointers to these entries.
    std::erase_if(invocations_, [](auto& inv) { return inv->cancelled; });
}

// ---- routines ----

void Engine::AddRoutine(Component* c, const std::string& name, Routine r) {
    if (!r.Valid()) return;
    auto slot = std::make_unique<RoutineSlot>();
    slot->owner = c->weak_from_this();
    slot->name = name;
    slot->routine = std::move(r);
    RoutineSlot* raw = slot.get();
    // Listed before its first step, so that StopRoutines() and HasRoutine() called from inside the
    // routine find it. The slot lives on the heap, so raw outlasts any growth of the list.
    routines_.push_back(std::move(slot));
    // Runs at once up to its first wait, like a call.
    if (StepRoutine(*raw, false)) raw->stopped = true;
}

// Only marks the slots, as a routine may stop itself or its siblings while it runs; RunRoutines()
// removes them after its pass. A null name stops each routine of the component.
void Engine::StopRoutines(Component* c, const std::string* name) {
    for (auto& s : routines_) {
        auto o = s->owner.lock();
        if (o.get() == c && (!name || s->name == *name)) s->stopped = true;
    }
}

bool Engine::HasRoutine(const Component* c, const std::string& name) const {
    for (auto& s : routines_) {
        auto o = s->owner.lock();
        if (!s->stopped && o.get() == c && s->name == name) return true;
    }
    return false;
}

// Routines nest through promise().child, and only the innermost one is ever resumed. The loop goes
// on while inner routines begin or end, and returns false once the innermost has to wait. True
// means the slot is over: finished, failed or stopped.
bool Engine::StepRoutine(RoutineSlot& slot, bool endOfFrame) {
    using H = Routine::Handle;
    for (;;) {
        if (slot.stopped) return true;
        H root = slot.routine.Get();
        if (!root || root.done()) return true;
        // Outermost first, and rebuilt on each turn because the last resume may have added or
        // removed a level.
        std::vector<H> chain{root};
        while (chain.back().promise().child)
            chain.push_back(chain.back().promise().child);
        H leaf = chain.back();
        WaitSpec& w = leaf.promise().wait;
        bool ready = false;
        switch (w.kind) {
        case WaitSpec::Kind::None:
            ready = true;
            break;
        case WaitSpec::Kind::GameSeconds:
            // Time waits, NextFrame and Until are met only in the main pass, and EndOfFrame only
            // in the pass after drawing; a wait of kind None is ready in both.
            ready = !endOfFrame && time + 1e-9 >= w.deadline;
            break;
        case WaitSpec::Kind::RealSeconds:
            ready = !endOfFrame && unscaledTime + 1e-9 >= w.deadline;
            break;
        case WaitSpec::Kind::NextFrame:
            ready = !endOfFrame;
            break;
        case WaitSpec::Kind::EndOfFrame:
            ready = endOfFrame;
            break;
        case WaitSpec::Kind::Until:
            // An empty condition counts as met, so the routine cannot wait forever on it.
            ready = !endOfFrame && (!w.condition || w.condition());
            break;
        }
        if (!ready) return false;
        leaf.resume();
        // An exception at any depth ends the whole routine: outer levels are not resumed and
        // cannot catch it. It is rethrown here only to read its message for the log.
        if (leaf.promise().error) {
            try {
                std::rethrow_exception(leaf.promise().error);
            } catch (const std::exception& ex) {
                LogError("routine " + slot.name + " failed: " + ex.what());
            } catch (...) {
                LogError("routine " + slot.name + " failed");
            }
            return true;
        }
        if (leaf.done()) {
            // The outermost frame belongs to slot.routine and goes with the slot; only inner
            // frames are destroyed here.
            if (chain.size() == 1) return true;
            H parent = chain[chain.size() - 2];
            // Unlinked before the destroy, so that no walk along the chain can reach a dead frame.
            parent.promise().child = {};
            leaf.destroy();
            // Back to a wait of kind None, which makes the parent ready on the next turn of the
            // loop.
            parent.promise().wait = WaitSpec{};
            continue; // the outer routine goes on at once
        }
        if (leaf.promise().child) continue; // run the new inner routine to its first wait
        WaitSpec& nw = leaf.promise().wait;
        // The wait is counted from the moment of suspension: 2 seconds asked for at time 10 gives
        // deadline 12, in game or real time according to the kind.
        if (nw.kind == WaitSpec::Kind::GameSeconds) nw.deadline = time + nw.seconds;
        if (nw.kind == WaitSpec::Kind::RealSeconds) nw.deadline = unscaledTime + nw.seconds;
        // The mark keeps RunRoutines() from resuming it twice in a frame. A routine started from
        // an Update in frame 7 that waits for the next frame is marked 7, so that frame's main
        // pass skips it and it goes on in frame 8. The passes have separate marks, so a wait for
        // the end of frame 7 is still met in frame 7.
        if (endOfFrame)
            slot.lastEndStepFrame = frameCount;
        else
            slot.lastStepFrame = frameCount;
        return false;
    }
}

void Engine::RunRoutines(bool endOfFrame) {
    // Routines added during the pass are left out; AddRoutine() has already run them to their
    // first wait.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineSlot* s = routines_[i].get();
        if (s->stopped) continue;
        auto owner = s->owner.lock();
        if (!owner || owner->IsDestroyed()) {
            s->stopped = true;
            continue;
        }
        // A routine resumes at most once per pass and frame.
        if (endOfFrame ? s->lastEndStepFrame == frameCount : s->lastStepFrame == frameCount) continue;
        if (StepRoutine(*s, endOfFrame)) s->stopped = true;
    }
    // Ended routines leave the list before their frames are destroyed: a destructor in a frame
    // may stop or start routines and must meet a whole list.
    std::vector<std::unique_ptr<RoutineSlot>> ended;
    for (auto& s : routines_)
        if (s->stopped) ended.push_back(std::move(s));
    // The moves above left null slots behind; these are what is erased.
    std::erase_if(routines_, [](auto& s) { return !s; });
    ended.clear();
}

// ---- lifecycle ----

void Engine::QueueStart(Component* c) {
    pendingStart_.push_back(c->weak_from_this());
}

void Engine::RunStarts() {
    // Repeats because a Start() may create components that queue themselves; they start within the
    // same call.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& w : batch) {
            auto c = w.lock();
            // One that is inactive now is dropped, not kept, and starts only if it is queued
            // again.
            if (!c || c->destroyed_ || c->started_ || !c->active_) continue;
            // Set before the call, so a second queue entry for the same component is skipped.
            c->started_ = true;
            c->Start();
        }
    }
}

void Engine::ForEachActiveComponent(const std::function<void(Component&)>& fn) {
    // Snapshot so callbacks can change the tree.
    std::vector<std::weak_ptr<Component>> all;
    std::vector<GameObject*> stack{world_.get()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // An inactive object hides its whole subtree, since its children are not pushed.
        if (!o->activeInWorld_) continue;
        for (auto& c : o->components_)
            all.push_back(c);
        // Pushed in reverse so that the first child is popped first: parents come before children,
        // and siblings in their order.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            stack.push_back(it->get());
    }
    for (auto& w : all) {
        auto c = w.lock();
        // Checked again at call time, as an earlier callback may have disabled or destroyed it.
        if (c && c->active_ && !c->destroyed_) fn(*c);
    }
}

void Engine::RunUpdates(bool late) {
    ForEachActiveComponent([late](Component& c) {
        if (!c.started_) return; // made during this frame: starts next frame, before its first update
        if (late)
            c.LateUpdate();
        else
            c.Update();
    });
}

void Engine::SendFocus(bool focus) {
    ForEachActiveComponent([focus](Component& c) { c.OnApplicationFocus(focus); });
    // The hooks run after the components, so they also store what a component changed on losing
    // focus.
    if (!focus) RunSuspendHooks();
}

// Derives focus and pause afresh from the platform flags and the cover count, and reports only
// differences from the last state. A cover going up with the platform in front gives focus false,
// then pause true; when it comes down, pause false, then focus true.
void Engine::ApplyAppState() {
    const bool focus = platformFocus_ && !Covered();
    const bool paused = platformPaused_ || Covered();
    if (!focus || paused) keysHeld_.clear(); // away: their releases will not come here
    if (!focus && appFocus_) {
        appFocus_ = false;
        SendFocus(false);
    }
    if (paused != appPaused_) SendPause(paused);
    if (focus && !appFocus_) {
        appFocus_ = true;
        SendFocus(true);
    }
}

void Engine::SendPause(bool paused) {
    // Set before the callbacks, so ApplicationPaused() already gives the new state inside them.
    appPaused_ = paused;
    ForEachActiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
    if (paused) RunSuspendHooks();
}

void Engine::RequestQuit() {
    if (quit_) return;
    // Set first, so a RequestQuit() made from OnApplicationQuit returns at once.
    quit_ = true;
    Engine* saved = current_;
    // This can be called outside Step(), so the callbacks need this engine made current for Get()
    // and the facades.
    current_ = this;
    ForEachActiveComponent([](Component& c) { c.OnApplicationQuit(); });
    RunSuspendHooks();
    current_ = saved;
}

void Engine::RunSuspendHooks() {
    for (auto& h : suspendHooks_)
        h();
}

// ---- destruction ----

void Engine::QueueDestroy(GameObject* o, double delay) {
    if (o->destroyRequested_ || o->destroyed_) return;
    if (delay > 0) {
        // A delayed object is not marked as requested, so an immediate destroy can still overtake
        // it. The delay is in game time: asked for at time 5 with delay 2, it goes at the end of
        // the first frame whose time reaches 7.
        delayedDestroys_.push_back({o->weak_from_this(), time + delay});
        return;
    }
    o->destroyRequested_ = true;
    destroyQueue_.push_back(o->weak_from_this());
}

void Engine::QueueDestroy(Component* c) {
    if (c->destroyRequested_ || c->destroyed_) return;
    c->destroyRequested_ = true;
    componentDestroyQueue_.push_back(c->weak_from_this());
}

void Engine::DestroyNow(GameObject* o) {
    if (!o || o->destroyed_) return;
    // Keeps the object alive to the end of the function, as its parent's list may hold the last
    // other reference.
    auto keep = o->shared_from_this();
    if (o->activeInWorld_) o->Deactivate();
    // Children first, as on deactivation.
    std::vector<GameObject*> order;
    // The walk lists parents before their children, and the loop below reads it backwards. For a
    // root R with children A and B, and C under B, the list is R, B, C, A, so destruction runs A,
    // C, B, R.
    std::vector<GameObject*> stack{o};
    while (!stack.empty()) {
        GameObject* x = stack.back();
        stack.pop_back();
        order.push_back(x);
        for (auto& ch : x->children_)
            stack.push_back(ch.get());
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* x = *it;
        for (auto& c : x->components_) {
            if (c->destroyed_) continue;
            bool wasAwake = c->awoken_;
            // Set before OnDestroy, so a destroy request for this component from inside the
            // callback is ignored. OnDestroy goes only to components that were awake.
            c->destroyed_ = true;
            StopRoutines(c.get(), nullptr);
            CancelInvocations(c.get(), nullptr);
            if (wasAwake) c->OnDestroy();
        }
        x->destroyed_ = true;
    }
    if (o->parent_) {
        auto& v = o->parent_->children_;
        std::erase_if(v, [o](auto& p) { return p.get() == o; });
        o->parent_ = nullptr;
    }
}

void Engine::ApplyDestroys() {
    for (auto& d : delayedDestroys_) {
        auto o = d.obj.lock();
        if (o && d.due <= time) {
            // Passes the object to the immediate queue; the reset then lets the erase below drop
            // the entry, together with those whose object has already died.
            QueueDestroy(o.get(), 0);
            d.obj.reset();
        }
    }
    std::erase_if(delayedDestroys_, [](auto& d) { return d.obj.expired(); });
    // Until nothing is left: OnDestroy may destroy more.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Taken out as a batch: what the callbacks queue lands in the emptied list and is handled
        // in the next round.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& w : comps) {
            auto c = w.lock();
            if (!c || c->destroyed_) continue;
            if (c->active_) {
                c->active_ = false;
                c->OnDisable();
            }
            bool wasAwake = c->awoken_;
            c->destroyed_ = true;
            StopRoutines(c.get(), nullptr);
            CancelInvocations(c.get(), nullptr);
            if (wasAwake) c->OnDestroy();
            // The shared pointer c keeps the component alive while its owner's list lets go of it.
            if (GameObject* o = c->owner_) std::erase_if(o->components_, [&](auto& p) { return p == c; });
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& w : objs) {
            auto o = w.lock();
            if (o) DestroyNow(o.get());
        }
    }
}

// ---- frame ----

void Engine::Feed(const InputEvent& e) {
    // Events wait for the next Step(). Those fed while a frame handles its input are left for the
    // frame after.
    pendingInput_.push_back(e);
}

// Presses with Ctrl held do not count here, so a shortcut does not also trigger the plain key;
// other modifiers make no difference.
bool Engine::KeyDownThisFrame(Key k) const {
    return std::any_of(keysThisFrame_.begin(), keysThisFrame_.end(),
                       [k](const KeyPress& p) { return p.key == k && !(p.mods & KeyModCtrl); });
}

bool Engine::KeyDownThisFrame(Key k, int mods) const {
    return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), KeyPress{k, mods}) != keysThisFrame_.end();
}

uint64_t Engine::AddKeyHandler(int order, KeyHandler handler) {
    // Ids start at 1, so 0 never names a handler and callers can use it for none.
    const uint64_t id = ++nextKeyHandlerId_;
    // The shared pointer lets the copy in OfferKey() keep a handler alive while it runs, even if
    // it removes itself.
    keyHandlers_.push_back({id, order, std::make_shared<KeyHandler>(std::move(handler))});
    return id;
}

void Engine::RemoveKeyHandler(uint64_t id) {
    std::erase_if(keyHandlers_, [id](const KeyHandlerSlot& s) { return s.id == id; });
}

bool Engine::OfferKey(Key k) {
    // Front to back over a copy: handlers may come and go while one runs. Among equal orders the
    // later one is in front.
    std::vector<KeyHandlerSlot> front = keyHandlers_;
    // Orders 5, 0 and 5 with ids 1, 2 and 3 are asked as 3, 1, 2.
    std::sort(front.begin(), front.end(), [](const KeyHandlerSlot& a, const KeyHandlerSlot& b) {
        return a.order != b.order ? a.order > b.order : a.id > b.id;
    });
    for (const KeyHandlerSlot& slot : front) {
        // One removed by a handler in front of it must not run any more. One added meanwhile is
        // not in the copy and does not see this key.
        const bool registered = std::any_of(keyHandlers_.begin(), keyHandlers_.end(),
                                            [&](const KeyHandlerSlot& s) { return s.id == slot.id; });
        if (registered && *slot.fn && (*slot.fn)(k)) return true;
    }
    return false;
}

void Engine::Step(double realDelta) {
    Engine* saved = current_;
    current_ = this;
    const bool wasInFrame = inFrame_;
    inFrame_ = true;
    ++frameCount;
    unscaledDeltaTime = realDelta;
    // With a timeScale of 0.5, a real step of 0.02 moves game time by 0.01.
    deltaTime = realDelta * timeScale;
    unscaledTime += unscaledDeltaTime;
    time += deltaTime;

    keysThisFrame_.clear();
    auto input = std::move(pendingInput_);
    pendingInput_.clear();
    for (auto& e : input) {
        switch (e.type) {
        case InputEvent::Type::KeyDown:
            // Removed before it is added, so a repeated press leaves one entry, now the latest.
            std::erase(keysHeld_, e.key);
            keysHeld_.push_back(e.key);
            // A key taken by a handler is hidden from KeyDownThisFrame() but still counts as held.
            if (!OfferKey(e.key)) keysThisFrame_.push_back({e.key, e.mods});
            break;
        case InputEvent::Type::KeyUp:
            // A release of Key::None stands for all keys at once.
            if (e.key == Key::None)
                keysHeld_.clear();
            else
                std::erase(keysHeld_, e.key);
            break;
        case InputEvent::Type::Focus:
            platformFocus_ = e.flag;
            // Away while covered: nothing changes for the components, but the stores are written
            // at once, as for any trip away that may end in the process being stopped.
            if (!e.flag && Covered()) RunSuspendHooks();
            ApplyAppState();
            break;
        case InputEvent::Type::Pause:
            platformPaused_ = e.flag;
            if (e.flag && Covered()) RunSuspendHooks();
            ApplyAppState();
            break;
        case InputEvent::Type::Cover:
            // Never below zero, so an uncover without a matching cover cannot cancel a later one.
            covers_ = std::max(0, covers_ + (e.flag ? 1 : -1));
            ApplyAppState();
            break;
        case InputEvent::Type::Quit:
            RequestQuit();
            break;
        default:
            if (hooks_) hooks_->Pointer(*world_, e);
            break;
        }
    }
    // Checked after the input, so a pause or resume that arrived this frame already decides
    // whether game time moves.
    if (appPaused_) {
        // In the background (behind a full-screen ad): this frame moves real time only.
        time -= deltaTime;
        deltaTime = 0;
    }

    RunStarts();
    RunUpdates(false);
    RunInvocations();
    RunRoutines(false);
    tweens_->Update(deltaTime, unscaledDeltaTime);
    // Components made by the updates, invocations, routines or tweens start here, in time for this
    // frame's LateUpdate; their first Update comes next frame.
    RunStarts();
    RunUpdates(true);
    if (hooks_) {
        hooks_->Layout(*world_);
        hooks_->Draw(*world_);
    }
    RunRoutines(true);
    // Moved out first, so a function that registers another one defers it to the next frame.
    auto calls = std::move(endOfFrameCalls_);
    endOfFrameCalls_.clear();
    for (auto& fn : calls)
        fn();
    // Objects queued during the frame stay in the tree until here, after drawing. Destroys
    // requested while the scene changes below wait for the next frame.
    ApplyDestroys();
    ApplySceneLoad();
    for (auto& h : frameEndHooks_)
        h();
    inFrame_ = wasInFrame;
    current_ = saved ? saved : this;
}

void Engine::RequestFrames(double seconds) {
    // The later end wins: frames requested until 10 stay so when 1 second more is asked for at 6.
    framesRequestedUntil_ = std::max(framesRequestedUntil_, unscaledTime + seconds);
}

void Engine::SkipRealTime(double seconds) {
    // Game time stays put, so waits in real seconds come due after the gap while game timers do
    // not.
    if (seconds > 0) unscaledTime += seconds;
}

double Engine::NowUnixSeconds() const {
    if (virtualClock_) return virtualClockStart_ + unscaledTime;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool Engine::WantsFrames() const {
    // Timed invocations, timed waits and conditions are not counted here; SecondsUntilNextTimer()
    // covers them, and a loop needs both answers before it sleeps.
    if (pendingScene_ || !pendingStart_.empty() || !pendingInput_.empty()) return true;
    if (tweens_->ActiveCount() > 0) return true;
    if (framesRequestedUntil_ > unscaledTime) return true;
    if (!destroyQueue_.empty() || !delayedDestroys_.empty()) return true;
    for (auto& s : routines_) {
        if (s->stopped) continue;
        auto h = s->routine.Get();
        // The innermost routine's wait is the one that holds up the whole chain.
        while (h && h.promise().child)
            h = h.promise().child;
        if (!h) continue;
        auto k = h.promise().wait.kind;
        // Conditions are polled on the frames that run anyway, and a few times a second at most.
        if (k == WaitSpec::Kind::NextFrame || k == WaitSpec::Kind::EndOfFrame || k == WaitSpec::Kind::None)
            return true;
    }
    return false;
}

// Makes the same checks as WantsFrames(), so a new reason for frames has to be added to both.
std::string Engine::WhyFrames() const {
    std::string why;
    auto add = [&](const std::string& s) { why += (why.empty() ? "" : ", ") + s; };
    if (pendingScene_) add("scene load");
    if (!pendingStart_.empty()) add("components to start");
    if (!pendingInput_.empty()) add("input");
    if (size_t n = tweens_->ActiveCount()) add(std::to_string(n) + " tweens");
    if (framesRequestedUntil_ > unscaledTime) add("frames requested");
    if (!destroyQueue_.empty() || !delayedDestroys_.empty()) add("destroys");
    for (auto& s : routines_) {
        if (s->stopped) continue;
        auto h = s->routine.Get();
        while (h && h.promise().child)
            h = h.promise().child;
        if (!h) continue;
        auto k = h.promise().wait.kind;
        if (k == WaitSpec::Kind::NextFrame || k == WaitSpec::Kind::EndOfFrame || k == WaitSpec::Kind::None)
            add("routine " + s->name);
    }
    return why;
}

double Engine::SecondsUntilNextTimer() const {
    double best = std::numeric_limits<double>::infinity();
    // Converts game time to real: 3 game seconds at a timeScale of 0.5 are 6 real ones. The floor
    // avoids a division by zero; at scale 0 the same timer is 3,000,000 seconds away.
    for (auto& inv : invocations_)
        if (!inv->cancelled) best = std::min(best, (inv->due - time) / std::max(timeScale, 1e-6));
    for (auto& s : routines_) {
        if (s->stopped) continue;
        auto h = s->routine.Get();
        while (h && h.promise().child)
            h = h.promise().child;
        if (!h) continue;
        auto& w = h.promise().wait;
        if (w.kind == WaitSpec::Kind::Until) best = std::min(best, kConditionPollSeconds);
        if (w.kind == WaitSpec::Kind::GameSeconds)
            best = std::min(best, (w.deadline - time) / std::max(timeScale, 1e-6));
        if (w.kind == WaitSpec::Kind::RealSeconds) best = std::min(best, w.deadline - unscaledTime);
    }
    // An overdue timer gives 0, not a negative sleep; with nothing pending the result is infinity.
    return std::max(0.0, best);
}

// ---- static facades ----

double Time::time() {
    return Engine::Get().time;
}
double Time::deltaTime() {
    return Engine::Get().deltaTime;
}
double Time::unscaledTime() {
    return Engine::Get().unscaledTime;
}
double Time::unscaledDeltaTime() {
    return Engine::Get().unscaledDeltaTime;
}
double Time::realtimeSinceStartup() {
    return Engine::Get().unscaledTime;
}
double Time::timeScale() {
    return Engine::Get().timeScale;
}
void Time::SetTimeScale(double s) {
    // Clamped at 0, so game time can stand still but not run backwards.
    Engine::Get().timeScale = std::max(0.0, s);
}
uint64_t Time::frameCount() {
    return Engine::Get().frameCount;
}

bool Input::GetKeyDown(Key k) {
    return Engine::Get().KeyDownThisFrame(k);
}
bool Input::GetKeyDown(Key k, int mods) {
    return Engine::Get().KeyDownThisFrame(k, mods);
}
// Refers to the engine's own list, which the next Step() clears; copy it to keep the presses
// longer.
const std::vector<KeyPress>& Input::KeysDown() {
    return Engine::Get().KeysThisFrame();
}
bool Input::GetKey(Key k) {
    const std::vector<Key>& held = Engine::Get().KeysHeld();
    return std::find(held.begin(), held.end(), k) != held.end();
}
const std::vector<Key>& Input::KeysHeld() {
    return Engine::Get().KeysHeld();
}

} // namespace engine
