/*
 * Turns pointer events into calls on UI components. Down finds the component that takes the press
 * and stores it in handler_; Move and Up then deliver to it wherever the pointer goes, unless Move
 * has handed the drag to a scroll view held in scrollTo_. Each of these steps first calls Update,
 * which refreshes the shared data_ passed to the components. Up ends the press and clears both
 * references.
 */
#include "engine/ui/event_system.h"

#include <cmath>

#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {
namespace {

// The search includes the starting object itself, so Move passes the parent of the pressed object.
template <class T> T* FirstUp(GameObject* from) {
    for (GameObject* o = from; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->isActiveAndEnabled()) return t;
    return nullptr;
}

} // namespace

Component* EventSystem::HandlerFor(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent())
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && c->WantsPointer()) return c.get();
    return nullptr;
}

void EventSystem::HandlePointer(const InputEvent& e) {
    switch (e.type) {
    case InputEvent::Type::PointerDown:
        Down(e);
        break;
    case InputEvent::Type::PointerMove:
        Move(e);
        break;
    case InputEvent::Type::PointerUp:
        Up(e);
        break;
    case InputEvent::Type::Scroll:
        Scroll(e);
        break;
    default:
        break;
    }
}

bool EventSystem::Update(const InputEvent& e) {
    UiSystem::Hit hit = ui_.Raycast(e.screen);
    GameObject* canvas = hit.canvas;
    // While a press is held, its own root canvas sets the coordinates, so drag positions stay
    // comparable when the pointer is over another canvas or none.
    if (Component* h = handler_.Get()) canvas = ui_.RootCanvasOf(h->gameObject());
    if (canvas) data_.position = ui_.ScreenToCanvas(e.screen, *canvas);
    data_.pointerCurrentRaycast = hit.object;
    lastHit_ = hit.object ? hit.object->SelfRef() : Ref<GameObject>();
    Component* h = handler_.Get();
    data_.pointerPress = h ? h->owner() : nullptr;
    return canvas != nullptr;
}

void EventSystem::Down(const InputEvent& e) {
    if (down_) {
        // A release we never saw: finish the old press first, without a click.
        clickable_ = false;
        Up(e);
    }
    // Update prefers the handler's canvas, so this must be empty for the new press to use the
    // canvas it hit.
    handler_.Reset();
    scrollTo_.Reset();
    Update(e);
    data_.pressPosition = data_.position;
    data_.used = false;
    pressScreen_ = e.screen;
    down_ = true;
    Component* h = HandlerFor(data_.pointerCurrentRaycast);
    clickable_ = h != nullptr;
    if (!h) return;
    handler_ = h->SelfRef<Component>();
    data_.pointerPress = h->owner();
    // Measured again in the handler's root canvas, the space Update uses for the drags that
    // follow.
    if (GameObject* canvas = ui_.RootCanvasOf(h->gameObject())) {
        data_.position = data_.pressPosition = ui_.ScreenToCanvas(e.screen, *canvas);
    }
    h->OnPointerDown(data_);
}

void EventSystem::Move(const InputEvent& e) {
    if (!down_) return;
    Update(e);
    Component* h = handler_.Get();
    if (!h) return;
    // A press on a button in a scroll view becomes a scroll once the pointer has travelled.
    if (!scrollTo_ && dynamic_cast<Selectable*>(h)) {
        float dx = e.screen.x - pressScreen_.x, dy = e.screen.y - pressScreen_.y;
        // Measured in window pixels, whatever the canvas scale: at the default 12, a travel of (8,
        // 8) is about 11.3 and stays a press, while (9, 8) is about 12.04 and starts a scroll.
        if (std::hypot(dx, dy) >= dragThresholdPixels) {
            if (auto* sr = FirstUp<ScrollRect>(h->owner()->parent())) {
                static_cast<Selectable*>(h)->CancelPress();
                clickable_ = false;
                scrollTo_ = sr->SelfRef<Component>();
                // The scroll view gets a copy placed at the press point, so the travel before the
                // takeover counts as scrolling; data_ keeps the current position for the OnDrag
                // below.
                PointerEventData start = data_;
                start.position = data_.pressPosition;
                sr->OnPointerDown(start);
            }
        }
    }
    if (Component* s = scrollTo_.Get())
        s->OnDrag(data_);
    else
        h->OnDrag(data_);
}

void EventSystem::Up(const InputEvent& e) {
    if (!down_) return;
    down_ = false;
    Update(e);
    Component* h = handler_.Get();
    if (Component* s = scrollTo_.Get()) s->OnPointerUp(data_);
    if (h && !scrollTo_) h->OnPointerUp(data_);
    // Read again because OnPointerUp may have destroyed the component.
    h = handler_.Get();
    if (h && clickable_ && h->isActiveAndEnabled() && HandlerFor(data_.pointerCurrentRaycast) == h) {
        // Selected before the click, so a click callback already sees the new selection.
        selected_ = h->owner()->SelfRef();
        h->OnPointerClick(data_);
    }
    handler_.Reset();
    scrollTo_.Reset();
    clickable_ = false;
}

void EventSystem::Scroll(const InputEvent& e) {
    Update(e);
    for (GameObject* o = data_.pointerCurrentRaycast; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* s = dynamic_cast<ScrollHandler*>(c.get()); s && c->isActiveAndEnabled()) {
                s->OnScroll(data_, e.scroll);
                return;
            }
}

} // namespace engine::ui
