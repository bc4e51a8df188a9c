/*
 * On layout, stretches the object over its parent and widens it by the side margin of the
 * outermost enabled Canvas above it.
 */
#include "engine/ui/fill_screen.h"

#include "engine/ui/canvas.h"

namespace engine::ui {

void FillScreen::OnLayout() {
    float margin = 0;
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (auto* canvas = p->GetComponent<Canvas>(); canvas && canvas->enabled())
            margin = canvas->sideMargin();
    RectTransform& rt = gameObject().rect();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.pivot = {0.5f, 0.5f};
    rt.anchoredPosition = {0, 0};
    // With stretched anchors this is added to the parent's size: a margin of 40 on a width of 1000
    // gives 1080, 40 beyond each side.
    rt.sizeDelta = {2 * margin, 0};
}

} // namespace engine::ui
