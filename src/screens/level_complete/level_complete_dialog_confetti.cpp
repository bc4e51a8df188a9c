/*
 * Plays the same tweened burst on the object's children each time it is enabled. Awake stores
 * every child's place; OnEnable returns the pieces there and starts their move, turn and fade, so
 * it depends on Awake having run.
 */
#include "screens/level_complete/level_complete_dialog_confetti.h"

#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tweens.h"

void LevelCompleteDialogConfetti::Awake() {
    for (const auto& piece : gameObject().children())
        home_.push_back(piece->rect().anchoredPosition);
}

void LevelCompleteDialogConfetti::OnEnable() {
    engine::TweenManager& tweens = engine::Engine::Get().Tweens();
    const auto& pieces = gameObject().children();
    for (size_t i = 0; i < pieces.size() && i < home_.size(); ++i) {
        engine::GameObject* piece = pieces[i].get();
        // Tweens left from an earlier showing would pull the piece away from its reset place.
        tweens.KillAll(piece);
        // A fixed spread per piece: the same burst every time, no random source needed.
        const float spread = float(int((i * 37) % 11) - 5);      // -5..5
        const float speed = 0.75f + float((i * 53) % 7) * 0.06f; // 0.75..1.11
        piece->rect().anchoredPosition = home_[i];
        piece->rect().localRotation = float((i * 29) % 90);
        if (auto* g = piece->GetComponent<engine::ui::Graphic>()) {
            g->SetOpacity(1);
            engine::ui::TweenFade(g, 0, duration * 0.45)
                ->SetDelay(duration * 0.55 * speed)
                .SetEase(engine::Ease::InSine);
        }
        // The first piece has spread -5 and speed 0.75: it drifts 140 left and falls 525 in 1.65
        // s.
        const engine::Vec2 to{home_[i].x + spread * 28, home_[i].y - fallDistance * speed};
        tweens.AnchorPos(piece, to, duration * speed)->SetEase(engine::Ease::OutQuad);
        tweens.Rotate(piece, piece->rect().localRotation + (spread >= 0 ? 300.f : -300.f), duration * speed)
            ->SetEase(engine::Ease::OutSine);
    }
}
