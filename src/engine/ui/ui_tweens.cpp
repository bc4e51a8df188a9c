/*
 * Builds tweens from a getter and a setter that capture a Ref to the component, not the raw
 * pointer. Both test the Ref on every call, so once the component is gone the getter returns a
 * default and the setter writes nothing.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/core/engine.h"

namespace engine::ui {

TweenPtr TweenColor(Graphic* g, Color to, double duration) {
    Ref<Graphic> ref = g->SelfRef<Graphic>();
    return Engine::Get().Tweens().ToColor(
        g->owner(), [ref] { return ref ? ref->color : Color{}; },
        [ref](Color c) {
            if (ref) ref->color = c;
        },
        to, duration);
}

TweenPtr TweenFade(Graphic* g, float alpha, double duration) {
    Ref<Graphic> ref = g->SelfRef<Graphic>();
    return Engine::Get().Tweens().To(
        g->owner(), [ref] { return ref ? ref->opacity() : 0.f; },
        [ref](float a) {
            if (ref) ref->SetOpacity(a);
        },
        alpha, duration);
}

// Animates the group's own alpha field and writes to no graphic's colour.
TweenPtr TweenFade(CanvasGroup* group, float alpha, double duration) {
    Ref<CanvasGroup> ref = group->SelfRef<CanvasGroup>();
    return Engine::Get().Tweens().To(
        group->owner(), [ref] { return ref ? ref->alpha : 0.f; },
        [ref](float a) {
            if (ref) ref->alpha = a;
        },
        alpha, duration);
}

} // namespace engine::ui
