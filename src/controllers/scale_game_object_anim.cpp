/*
 * Drives a panel's scale with one tween at a time and starts the matching backdrop fade alongside
 * it. Every new movement kills the tween before it, and so does hiding the panel, which also
 * cancels a pending destruction. The panel starts at scale 0, so it stays unseen until a scale-up
 * runs.
 */
#include "controllers/scale_game_object_anim.h"

#include "controllers/fade_game_object_anim.h"
#include "controllers/float_seconds.h"
#include "engine/core/engine.h"

void ScaleGameObjectAnim::Awake() {
    currentTransform = &gameObject();
    currentTransform->rect().localScale = {0, 0, 0};
}

// Asks the parent and then the grandparent; the first BlackBg found ends the search even if it has
// no fade component.
FadeGameObjectAnim* ScaleGameObjectAnim::Backdrop() const {
    engine::GameObject* parent = gameObject().parent();
    for (int up = 0; parent && up < 2; ++up, parent = parent->parent())
        if (engine::GameObject* bg = parent->Find("BlackBg")) return bg->GetComponent<FadeGameObjectAnim>();
    return nullptr;
}

void ScaleGameObjectAnim::DoScaleUpAnim(float delay) {
    if (tween_) tween_->Kill();
    tween_ = engine::Engine::Get().Tweens().Scale(&gameObject(), {1, 1, 1}, kScaleUpSeconds);
    tween_->SetDelay(Orchardline::Controllers::FloatSeconds(delay)).SetEase(engine::Ease::OutBack);
    if (FadeGameObjectAnim* fade = Backdrop()) fade->DoFadeInAnim();
}

void ScaleGameObjectAnim::DoScaleDownAnim(engine::GameObject* objToDestroy, float delay) {
    if (tween_) tween_->Kill();
    // A handle, because the object may be destroyed elsewhere before the tween ends.
    engine::Ref<engine::GameObject> victim =
        objToDestroy ? objToDestroy->SelfRef() : engine::Ref<engine::GameObject>();
    tween_ = engine::Engine::Get().Tweens().Scale(&gameObject(), {0.3f, 0.3f, 0.3f}, kScaleDownSeconds);
    tween_->SetDelay(Orchardline::Controllers::FloatSeconds(delay))
        .SetEase(engine::Ease::InSine)
        .OnComplete([victim] {
            if (victim) engine::Destroy(victim.Get());
        });
    if (FadeGameObjectAnim* fade = Backdrop()) fade->DoFadeOutAnim(0);
}

// False before the first scale-up (scale 0) and after a finished scale-down (0.3).
bool ScaleGameObjectAnim::IsScaledIn() const {
    if (tween_ && tween_->IsActive()) return false;
    const engine::Vec3 scale = gameObject().rect().localScale;
    return scale.x == 1 && scale.y == 1;
}

void ScaleGameObjectAnim::OnDisable() {
    if (tween_) tween_->Kill();
    tween_.reset();
}
