#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {

class Engine;
class GameObject;
class Component;
struct PointerEventData;

// Layout of an object inside its parent's rectangle, in canvas units with y pointing up.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    Vec3 localScale{1, 1, 1};
    float localRotation = 0; // degrees about z, counter-clockwise

    // Computed by the layout pass.
    Vec2 rectSize{};       // width and height in local units
    Affine localToWorld{}; // maps local coordinates (origin at the pivot) to canvas coordinates

    void StretchToFill() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
    // The rectangle in local coordinates (origin at the pivot).
    Rect LocalRect() const { return {-pivot.x * rectSize.x, -pivot.y * rectSize.y, rectSize.x, rectSize.y}; }
};

// A weak reference to a scene object or component that knows whether its target still exists.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(std::weak_ptr<T> w) : w_(std::move(w)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : w_(o.Weak()) {}

    T* Get() const;
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Alive() const { return Get() != nullptr; }
    const std::weak_ptr<T>& Weak() const { return w_; }
    void Reset() { w_.reset(); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

  private:
    std::weak_ptr<T> w_;
};

// Base class of every behaviour attached to a scene object.
class Component : public std::enable_shared_from_this<Component> {
  public:
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    GameObject* owner() const { return owner_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed_; }

    // Lifecycle, called by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The program is about to end (window closed, a stop signal, the player's quit): last chance
    // to keep what must survive. Called once, before the preferences are flushed.
    virtual void OnApplicationQuit() {}

    // Pointer events reach the first component up the tree from the hit object that wants them.
    virtual bool WantsPointer() const { return false; }
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}

    // Called by the layout pass before this object's children are laid out.
    virtual void OnLayout() {}

    // Timed invocations of an operation by name (game time).
    void Invoke(const std::string& name, double delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, double delay, double rate, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    // Routines by name. The routine runs at once up to its first wait.
    void StartCoroutine(const std::string& name, Routine routine);
    void StopCoroutine(const std::string& name);
    void StopAllCoroutines();
    bool IsRunning(const std::string& name) const;

    template <class T> Ref<T> SelfRef() { return Ref<T>(std::static_pointer_cast<T>(shared_from_this())); }

  private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool active_ = false; // enabled and its object active in the world (OnEnable seen, OnDisable not)
    bool destroyed_ = false;
    bool destroyRequested_ = false;
};

template <class T> T* Ref<T>::Get() const {
    auto p = w_.lock();
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
        if (p->IsDestroyed()) return nullptr;
    } else {
        if (p->IsDestroyed()) return nullptr;
    }
    return p.get(); // owned by the tree, which outlives this call
}

class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Makes a detached object; attach it with SetParent or give it to a factory's caller.
    static std::shared_ptr<GameObject> Create(std::string name);

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    RectTransform& rect() { return rect_; }
    const RectTransform& rect() const { return rect_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInWorld_; }
    void SetActive(bool on);
    bool IsDestroyed() const { return destroyed_; }
    bool IsDestroyRequested() const { return destroyRequested_; }
    bool InWorld() const; // attached under the engine's world root

    GameObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    GameObject* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    int SiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    void SetSiblingIndex(size_t index);

    // Moves this object under a new parent (nullptr detaches it). Keeps the object alive.
    void SetParent(GameObject* newParent);
    // Adds a child made elsewhere (e.g. by a template) and returns it.
    GameObject* AddChild(std::shared_ptr<GameObject> child);
    // Convenience: makes a new child object.
    GameObject* CreateChild(std::string name);

    // Child lookup by path: "Pencil/5", "SafeArea/MainContent". Direct children first, by name.
    GameObject* Find(std::string_view path) const;
    // First descendant (depth first, this object excluded) with that name.
    GameObject* FindDeep(std::string_view name) const;
    std::string Path() const;

    template <class T, class... A> T* AddComponent(A&&... args) {
        auto c = std::make_shared<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_) {
            if (!includeInactive && !ch->activeSelf_) continue;
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) out.push_back(t);
        for (auto& ch : children_)
            if (includeInactive || ch->activeSelf_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    Ref<GameObject> SelfRef() { return Ref<GameObject>(weak_from_this()); }

    // World position of the pivot, in canvas units.
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);

    // Objects marked persistent survive scene loads (moved under the engine's persistent root).
    void MarkDontDestroyOnLoad();

  private:
    friend class Engine;
    friend class Component;
    void AttachComponent(std::shared_ptr<Component> c);
    void RefreshActive();                          // recompute activeInWorld_ for this subtree
    void Activate(std::vector<GameObject*>& path); // parent first
    void Deactivate();                             // children first

    std::string name_;
    RectTransform rect_;
    bool activeSelf_ = true;
    bool activeInWorld_ = false;
    bool destroyed_ = false;
    bool destroyRequested_ = false;
    bool isWorldRoot_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

// Destruction at the end of the frame.
void Destroy(GameObject* obj, double delay = 0);
void Destroy(Component* c);

} // namespace engine
