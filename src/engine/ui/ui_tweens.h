#pragma once
#include "engine/core/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// Colour and opacity tweens on the engine's tween manager. Each tween targets the graphic's object,
// so it ends quietly when the object is destroyed (or the component removed).
TweenPtr TweenColor(Graphic* graphic, Color to, double duration);
// Opacity (colour alpha) of an image or label, 0..1.
TweenPtr TweenFade(Graphic* graphic, float alpha, double duration);
TweenPtr TweenFade(CanvasGroup* group, float alpha, double duration);

} // namespace engine::ui
