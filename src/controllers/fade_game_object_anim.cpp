/*
 * Holds the current fade in fade_ and kills it before another begins, so this component's tweens
 * do not compete for one graphic's opacity.
 */
#include "controllers/fade_game_object_anim.h"

#include "engine/ui/graphic.h"
#include "engine/ui/ui_tweens.h"

void FadeGameObjectAnim::DoFadeInAnim() {
    auto* image = gameObject().GetComponent<engine::ui::Graphic>();
    if (!image) return;
    if (fade_) fade_->Kill();
    image->SetOpacity(0);
    fade_ = engine::ui::TweenFade(image, 1, kFadeInSeconds);
}

void FadeGameObjectAnim::DoFadeOutAnim(float) {
    // A fade-in left running would raise the opacity again after it is set to 0.
    if (fade_) fade_->Kill();
    fade_.reset();
    if (auto* image = gameObject().GetComponent<engine::ui::Graphic>()) image->SetOpacity(0);
}

void FadeGameObjectAnim::OnDisable() {
    if (fade_) fade_->Kill();
    fade_.reset();
}
