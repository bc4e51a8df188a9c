#pragma once
#include "engine/core/game_object.h"

namespace engine::ui {

// Where a child lands in its parent's local coordinates (origin at the parent's pivot, y up),
// before its own scale and rotation: its size and the position of its pivot.
struct Placement {
    Vec2 size;
    Vec2 pivotPosition;
    // The child's rectangle in the parent's coordinates.
    Rect RectIn(const RectTransform& child) const {
        return {pivotPosition.x - child.pivot.x * size.x, pivotPosition.y - child.pivot.y * size.y, size.x,
                size.y};
    }
};

// Anchors, pivot, size delta and anchored position against the parent's computed rectangle.
Placement PlaceInParent(const RectTransform& parent, const RectTransform& child);

// Fills the child's rectSize and localToWorld from its parent's computed layout.
void LayOutChild(const RectTransform& parent, RectTransform& child);

} // namespace engine::ui
