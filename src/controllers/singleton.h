#pragma once
#include <string>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace Orchardline::Controllers {

// Base of one-of-a-kind components; a second copy removes its object.
template <class T> class Singleton : public engine::Component {
  public:
    // The live instance, or nullptr: never makes one.
    [[nodiscard]] static T* Existing() { return instance_.Get(); }
    // The live instance, or one found in the world, or one made on a new object: the name says it
    // may create. Null only when no engine runs (before start-up, after shutdown): callers that can
    // run then check it.
    [[nodiscard]] static T* InstanceOrCreate() {
        if (T* t = instance_.Get()) return t;
        auto* eng = engine::Engine::Current();
        if (!eng) return nullptr;
        if (T* found = eng->World().GetComponentInChildren<T>(true)) {
            if (!found->IsDestroyed()) {
                instance_ = found->template SelfRef<T>();
                return found;
            }
        }
        engine::GameObject* host =
            eng->PersistentRoot().CreateChild(std::string("[") + typeid(T).name() + "]");
        T* made = host->AddComponent<T>();
        instance_ = made->template SelfRef<T>();
        return made;
    }
    static bool HasInstance() { return instance_.Alive(); }

    void Awake() override {
        T* self = static_cast<T*>(this);
        T* current = instance_.Get();
        if (!current)
            instance_ = self->template SelfRef<T>();
        else if (current != self) {
            // The duplicate goes with its whole object at the end of the frame; disabled now, it
            // never gets OnEnable, Start or frames, so it adds no listeners meanwhile.
            duplicate_ = true;
            SetEnabled(false);
            engine::Destroy(&gameObject());
            return;
        }
        SingletonAwake();
    }

  protected:
    // Derived classes put their creation work here; it does not run on a duplicate.
    virtual void SingletonAwake() {}
    bool IsDuplicate() const { return duplicate_; }

  private:
    static inline engine::Ref<T> instance_;
    bool duplicate_ = false;
};

// Keeps its scene object across scene loads.
class DontDestroy : public engine::Component {
  public:
    void Awake() override { gameObject().MarkDontDestroyOnLoad(); }
};

} // namespace Orchardline::Controllers
