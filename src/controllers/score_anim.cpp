/*
 * Scales and fades the label at the same time, and starts the vertical bob from the fade's
 * completion. Without a text component only the scale runs, as the bob depends on the fade.
 */
#include "controllers/score_anim.h"

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"

void ScoreAnim::Start() {
    engine::GameObject* score = ScoreOBJ;
    if (!score) return;
    auto& tweens = engine::Engine::Get().Tweens();
    tweens.Scale(score, {1, 1, 1}, kSeconds)->SetEase(AnimEase);
    auto* label = score->GetComponent<engine::ui::Text>();
    if (!label) return;
    const engine::Ease ease = AnimEase;
    engine::Ref<engine::GameObject> ref = score->SelfRef();
    engine::ui::TweenFade(label, 1, kSeconds)->SetEase(ease).OnComplete([ref, ease] {
        engine::GameObject* o = ref.Get();
        if (!o) return;
        // The bob heads for world height 2, not 2 above the label. Yoyo reverses every second
        // pass, so an odd kBobs ends it there.
        engine::Engine::Get()
            .Tweens()
            .To(
                o, [ref] { return ref ? ref->WorldPosition().y : 0.f; },
                [ref](float y) {
                    if (!ref) return;
                    // Read anew on each step, so only the height is driven and other sideways
                    // movement is kept.
                    engine::Vec3 p = ref->WorldPosition();
                    ref->SetWorldPosition({p.x, y, p.z});
                },
                2, kSeconds)
            ->SetEase(ease)
            .SetLoops(kBobs, engine::LoopType::Yoyo);
    });
}
