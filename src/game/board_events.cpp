/*
 * Finds the board events for an object's tree, adding them at its top when none exist.
 */
#include "game/board_events.h"

BoardEvents& BoardEvents::Of(engine::GameObject& object) {
    if (BoardEvents* events = object.GetComponentInParent<BoardEvents>()) return *events;
    engine::GameObject* top = &object;
    while (top->parent())
        top = top->parent();
    return *top->AddComponent<BoardEvents>();
}
