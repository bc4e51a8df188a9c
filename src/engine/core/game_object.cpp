/*
 * Keeps the object tree and the component lifecycle in step. An object counts as active in the
 * world when its own flag is set and its parent is active, or it is the world root; changing the
 * flag or the parent leads to RefreshActive, which walks the subtree with Activate or Deactivate
 * only if the answer changed. Each component carries flags that pair OnEnable with OnDisable,
 * while Start, timers, routines and destruction are handed to the current Engine. Callbacks may
 * alter the tree in the middle of a walk, so the walks go by index, hold shared pointers and test
 * the flags again.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

// ---- Component ----

void Component::SetEnabled(bool on) {
    if (enabled_ == on || destroyed_) return;
    enabled_ = on;
    // Under an inactive object only the flag is stored; Activate reads it later and makes the
    // callbacks.
    if (!owner_ || !owner_->activeInWorld_) return;
    if (on) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        // Awake may itself have switched this component off, or off and on again, so both flags
        // are read afresh to avoid a wrong or second OnEnable.
        if (!active_ && enabled_) {
            active_ = true;
            OnEnable();
            if (!started_) Engine::Get().QueueStart(this);
        }
    } else if (active_) {
        active_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return active_ && !destroyed_;
}

void Component::Invoke(const std::string& name, double delay, std::function<void()> fn) {
    Engine::Get().AddInvocation(this, name, delay, -1, std::move(fn));
}
void Component::InvokeRepeating(const std::string& name, double delay, double rate,
                                std::function<void()> fn) {
    // The rate must not be negative here, since a negative rate marks a call that runs once.
    Engine::Get().AddInvocation(this, name, delay, rate, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) {
    Engine::Get().CancelInvocations(this, &name);
}
void Component::CancelInvoke() {
    Engine::Get().CancelInvocations(this, nullptr);
}
bool Component::IsInvoking(const std::string& name) const {
    return Engine::Get().HasInvocation(this, name);
}

void Component::StartCoroutine(const std::string& name, Routine routine) {
    // Only the object's state counts: a disabled component on an active object can still start a
    // routine. A refused routine is dropped, not kept for later.
    if (!owner_ || !owner_->activeInWorld_) {
        LogWarning("routine " + name + " not started: its object is inactive");
        return;
    }
    Engine::Get().AddRoutine(this, name, std::move(routine));
}
void Component::StopCoroutine(const std::string& name) {
    Engine::Get().StopRoutines(this, &name);
}
void Component::StopAllCoroutines() {
    Engine::Get().StopRoutines(this, nullptr);
}
bool Component::IsRunning(const std::string& name) const {
    return Engine::Get().HasRoutine(this, name);
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

// Objects must be owned by a shared_ptr, because activation and reparenting call shared_from_this,
// which throws without one.
std::shared_ptr<GameObject> GameObject::Create(std::string name) {
    return std::make_shared<GameObject>(std::move(name));
}

bool GameObject::InWorld() const {
    const GameObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o->isWorldRoot_;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshActive();
}

void GameObject::RefreshActive() {
    if (destroyed_) return;
    bool want = activeSelf_ && (isWorldRoot_ || (parent_ && parent_->activeInWorld_));
    // Descendants depend on this object only through activeInWorld_, so an unchanged value means
    // the whole subtree can be skipped.
    if (want == activeInWorld_) return;
    if (want) {
        std::vector<GameObject*> path;
        Activate(path);
    } else {
        Deactivate();
    }
}

void GameObject::Activate(std::vector<GameObject*>& path) {
    // Set before any callback, so a component attached during Awake is started by AttachComponent
    // at once; the loop then finds its flags set and passes over it.
    activeInWorld_ = true;
    auto self = shared_from_this(); // a callback may detach us
    for (size_t i = 0; i < components_.size(); ++i) {
        auto c = components_[i];
        if (c->destroyed_ || !activeInWorld_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && !c->active_ && activeInWorld_ && !c->destroyed_) {
            c->active_ = true;
            c->OnEnable();
            if (!c->started_) Engine::Get().QueueStart(c.get());
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        auto ch = children_[i];
        if (!activeInWorld_) break;
        if (ch->activeSelf_ && !ch->activeInWorld_ && !ch->destroyed_) ch->Activate(path);
    }
}

void GameObject::Deactivate() {
    // Cleared first so that an Activate walk still running on this object stops making callbacks.
    activeInWorld_ = false;
    auto self = shared_from_this();
    for (size_t i = 0; i < children_.size(); ++i) {
        auto ch = children_[i];
        if (ch->activeInWorld_) ch->Deactivate();
    }
    for (size_t i = 0; i < components_.size(); ++i) {
        auto c = components_[i];
        // Routines stop for disabled components too, whereas SetEnabled(false) does not stop them
        // here.
        if (Engine::Current()) Engine::Current()->StopRoutines(c.get(), nullptr);
        if (c->active_) {
            c->active_ = false;
            c->OnDisable();
        }
    }
}

int GameObject::SiblingIndex() const {
    if (!parent_) return 0;
    auto& v = parent_->children_;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == this) return int(i);
    return 0;
}

void GameObject::SetSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    auto it = std::find_if(v.begin(), v.end(), [this](auto& p) { return p.get() == this; });
    if (it == v.end()) return;
    auto keep = *it;
    v.erase(it);
    // The index counts positions after removal. With A, B, C, moving A to 3 first leaves B, C,
    // then clamps to 2 and gives B, C, A.
    index = std::min(index, v.size());
    v.insert(v.begin() + long(index), keep);
}

void GameObject::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->children_.size());
}
void GameObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_) return;
    // Starts at the new parent itself, so parenting an object to itself is refused as well. A
    // cycle would make upward walks such as InWorld endless.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            LogError("SetParent: " + name_ + " cannot become its own descendant");
            return;
        }
    // The old parent's list may hold the last reference. After a detach with nullptr, the object
    // outlives this call only if someone else owns it.
    auto keep = shared_from_this();
    if (parent_) {
        auto& v = parent_->children_;
        std::erase_if(v, [this](auto& p) { return p.get() == this; });
    }
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(keep);
    RefreshActive();
}

GameObject* GameObject::AddChild(std::shared_ptr<GameObject> child) {
    GameObject* raw = child.get();
    if (child->parent_)
        child->SetParent(this);
    else {
        child->parent_ = this;
        children_.push_back(std::move(child));
        raw->RefreshActive();
    }
    return raw;
}

GameObject* GameObject::CreateChild(std::string name) {
    return AddChild(Create(std::move(name)));
}

// An empty path returns this object. Each step takes the first live child with the name and never
// backtracks, so a later sibling of the same name is not searched. "Pencil/5" looks up "Pencil",
// drops seven characters and then looks up "5".
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (!ch->destroyed_ && ch->name_ == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

GameObject* GameObject::FindDeep(std::string_view name) const {
    for (auto& ch : children_) {
        if (ch->destroyed_) continue;
        if (ch->name_ == name) return ch.get();
        if (auto* f = ch->FindDeep(name)) return f;
    }
    return nullptr;
}

std::string GameObject::Path() const {
    // The world root's name is left out, so its direct children yield just their own names.
    if (!parent_ || parent_->isWorldRoot_) return name_;
    std::string p = parent_->Path();
    return p.empty() ? name_ : p + "/" + name_;
}

void GameObject::AttachComponent(std::shared_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // On an inactive object nothing is called yet; Activate catches up later.
    if (activeInWorld_) {
        raw->awoken_ = true;
        raw->Awake();
        if (raw->enabled_ && activeInWorld_ && !raw->destroyed_ && !raw->active_) {
            raw->active_ = true;
            raw->OnEnable();
            if (!raw->started_) Engine::Get().QueueStart(raw);
        }
    }
}

Vec3 GameObject::WorldPosition() const {
    Vec2 p = rect_.localToWorld.Apply({0, 0});
    return {p.x, p.y, 0};
}

void GameObject::SetWorldPosition(Vec3 p) {
    // Move by the difference in the parent's space, so the next layout lands on p.
    Vec3 cur = WorldPosition();
    Vec2 d{p.x - cur.x, p.y - cur.y};
    if (parent_) {
        Affine inv = parent_->rect_.localToWorld.Inverse();
        // Subtracting the mapped origin cancels the parent's translation and keeps its scale and
        // rotation. For a parent at x 100 with scale 2, a move of 10 maps 0 to -50 and 10 to -45,
        // giving 5.
        Vec2 a = inv.Apply({0, 0}), b = inv.Apply(d);
        d = b - a;
    }
    rect_.anchoredPosition = rect_.anchoredPosition + d;
    // Lets WorldPosition report p before the next layout; the children's matrices are not updated
    // here.
    rect_.localToWorld.tx = p.x;
    rect_.localToWorld.ty = p.y;
}

void GameObject::MarkDontDestroyOnLoad() {
    auto& e = Engine::Get();
    if (parent_ != &e.PersistentRoot()) SetParent(&e.PersistentRoot());
}

void Destroy(GameObject* obj, double delay) {
    // Without an engine the request is ignored.
    if (obj && Engine::Current()) Engine::Current()->QueueDestroy(obj, delay);
}
void Destroy(Component* c) {
    if (c && Engine::Current()) Engine::Current()->QueueDestroy(c);
}

} // namespace engine
