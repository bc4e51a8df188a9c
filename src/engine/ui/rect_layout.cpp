/*
 * Turns anchors, pivot and offsets into a size and a transform. The parent's computed layout is
 * the input, so parents must be laid out before their children.
 */
#include "engine/ui/rect_layout.h"

#include <algorithm>

namespace engine::ui {

Placement PlaceInParent(const RectTransform& parent, const RectTransform& child) {
    Rect pr = parent.LocalRect();
    Vec2 aMin{pr.x + child.anchorMin.x * pr.w, pr.y + child.anchorMin.y * pr.h};
    Vec2 aMax{pr.x + child.anchorMax.x * pr.w, pr.y + child.anchorMax.y * pr.h};
    Placement p;
    // Anchors 0 and 1 in a parent 400 wide with a sizeDelta of -20 give 380; a negative result
    // becomes 0.
    p.size = {std::max(0.f, aMax.x - aMin.x + child.sizeDelta.x),
              std::max(0.f, aMax.y - aMin.y + child.sizeDelta.y)};
    p.pivotPosition = {aMin.x + (aMax.x - aMin.x) * child.pivot.x + child.anchoredPosition.x,
                       aMin.y + (aMax.y - aMin.y) * child.pivot.y + child.anchoredPosition.y};
    return p;
}

void LayOutChild(const RectTransform& parent, RectTransform& child) {
    Placement p = PlaceInParent(parent, child);
    child.rectSize = p.size;
    // Applied right to left: scale and rotation act about the child's pivot, its local origin,
    // before the move into the parent.
    child.localToWorld = parent.localToWorld * Affine::Translate(p.pivotPosition.x, p.pivotPosition.y) *
                         Affine::Rotate(child.localRotation) *
                         Affine::Scale(child.localScale.x, child.localScale.y);
}

} // namespace engine::ui
