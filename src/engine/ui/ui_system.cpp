/*
 * Lays out, draws and hit-tests the canvases of an engine's object tree. Layout runs from the top
 * down: a parent's rectangle and matrix must be ready before its children's. Drawing and pointer
 * handling both start from that result, and redo it first if the frame has advanced or a pointer
 * event has marked it dirty. Hit testing walks the tree in the reverse of drawing order, so the
 * object drawn last is found first. The driver helpers at the end lay out afresh, then find a
 * point to tap or write the tree as JSON.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/localization/localization.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine::ui {
namespace {

// Returns the first match that is active, so a disabled component does not hide an enabled one of
// the same type after it.
template <class T> T* Enabled(const GameObject& o) {
    for (auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->isActiveAndEnabled()) return t;
    return nullptr;
}

// Compares only the values a rectangle is computed from, not the computed rectSize and
// localToWorld.
bool SameLayout(const RectTransform& a, const RectTransform& b) {
    return a.anchorMin == b.anchorMin && a.anchorMax == b.anchorMax && a.pivot == b.pivot &&
           a.anchoredPosition == b.anchoredPosition && a.sizeDelta == b.sizeDelta &&
           a.localScale == b.localScale && a.localRotation == b.localRotation;
}

bool Inside(const GameObject& o, Vec2 p) {
    const RectTransform& rt = o.rect();
    if (rt.rectSize.x <= 0 || rt.rectSize.y <= 0) return false;
    const Affine& m = rt.localToWorld;
    // A zero determinant means the matrix has no inverse, so this must come before Inverse().
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-8f) return false; // scaled to nothing
    return rt.LocalRect().Contains(m.Inverse().Apply(p));
}

bool IsHitTarget(const GameObject& o) {
    for (auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->isActiveAndEnabled())
            return true;
    return false;
}

} // namespace

UiSystem::UiSystem(Engine& engine, Renderer* renderer)
    : engine_(engine), renderer_(renderer), events_(*this) {}

UiSystem::~UiSystem() {
    // Clears the hooks only while they still point here, so hooks set later by someone else
    // survive.
    if (installed_ && engine_.Hooks() == this) engine_.SetHooks(nullptr);
}

void UiSystem::Install() {
    engine_.SetHooks(this);
    installed_ = true;
}

UiSystem* UiSystem::Of(Engine& engine) {
    return dynamic_cast<UiSystem*>(engine.Hooks());
}

EventSystem* EventSystem::current() {
    Engine* e = Engine::Current();
    UiSystem* ui = e ? UiSystem::Of(*e) : nullptr;
    return ui ? &ui->events() : nullptr;
}

// Asks the renderer first, then the platform; with neither, layout still works on a fixed 1080 by
// 1920 screen.
int UiSystem::ScreenWidth() const {
    if (renderer_) return renderer_->Width();
    if (auto* p = engine_.Platform()) return p->ScreenWidth();
    return 1080;
}

int UiSystem::ScreenHeight() const {
    if (renderer_) return renderer_->Height();
    if (auto* p = engine_.Platform()) return p->ScreenHeight();
    return 1920;
}

// ---- layout ----

void UiSystem::CollectCanvases(GameObject& o, std::vector<GameObject*>& out) {
    // Does not look below a canvas it has found: a nested canvas is laid out and drawn as part of
    // the outer one, and its sorting order has no effect.
    for (auto& ch : o.children()) {
        if (!ch->activeInHierarchy() || ch->IsDestroyed()) continue;
        if (Enabled<Canvas>(*ch))
            out.push_back(ch.get());
        else
            CollectCanvases(*ch, out);
    }
}

std::vector<GameObject*> UiSystem::SortedCanvases() {
    std::vector<GameObject*> out;
    CollectCanvases(engine_.World(), out);
    // The sort is stable, so canvases of equal order keep their tree order. Dereferencing is valid
    // because CollectCanvases adds only objects with an enabled canvas.
    std::stable_sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) {
        return Enabled<Canvas>(*a)->sortingOrder < Enabled<Canvas>(*b)->sortingOrder;
    });
    return out;
}

void UiSystem::Layout(GameObject& world) {
    (void)world;
    // Records the frame so that Render and Pointer can reuse this layout until the frame changes
    // or the dirty flag is set.
    layoutFrame_ = engine_.frameCount;
    layoutDirty_ = false;
    for (GameObject* c : SortedCanvases())
        LayOutCanvas(*c, *Enabled<Canvas>(*c));
}

void UiSystem::LayOutCanvas(GameObject& o, Canvas& canvas) {
    float w = float(ScreenWidth()), h = float(ScreenHeight());
    auto* scaler = Enabled<CanvasScaler>(o);
    float s = scaler ? scaler->ScaleFor(w, h) : 1.f;
    // Written as a negation so that NaN is caught as well as zero and negative scales, all of
    // which would spoil the divisions below.
    if (!(s > 0) || !std::isfinite(s)) s = 1;
    canvas.scaleFactor_ = s;
    RectTransform& rt = o.rect();
    rt.rectSize = {w / s, h / s};
    canvas.sideMargin_ = 0;
    // Letterboxing caps the width and centres the canvas: 2000 units against a reference of 1080
    // leaves 1080 with a margin of 460 on each side.
    if (scaler && scaler->letterbox && rt.rectSize.x > scaler->referenceResolution.x) {
        canvas.sideMargin_ = (rt.rectSize.x - scaler->referenceResolution.x) / 2;
        rt.rectSize.x = scaler->referenceResolution.x;
    }
    // Moves the local origin to the pivot. With that margin of 460 and a centred pivot, x starts
    // at 460 + 540 = 1000.
    rt.localToWorld =
        Affine::Translate(canvas.sideMargin_ + rt.pivot.x * rt.rectSize.x, rt.pivot.y * rt.rectSize.y);
    for (auto& c : o.components())
        if (c->isActiveAndEnabled()) c->OnLayout();
    for (size_t i = 0; i < o.children().size(); ++i) {
        GameObject* ch = o.children()[i].get();
        if (ch->activeSelf() && !ch->IsDestroyed()) {
            LayOutChild(o.rect(), ch->rect());
            LayOutSubtree(*ch);
        }
    }
}

// The object's own rectangle is laid out already; its components adjust it or its children
// (OnLayout), then the children are laid out.
void UiSystem::LayOutSubtree(GameObject& o) {
    // Indexes and rereads the size on each pass, so the loop stays valid if OnLayout adds a
    // component.
    for (size_t i = 0; i < o.components().size(); ++i) {
        auto c = o.components()[i];
        if (!c->isActiveAndEnabled()) continue;
        RectTransform before = o.rect();
        c->OnLayout();
        // A component may change its own object's anchors or size; recomputing the rectangle at
        // once lets the following components and the children see the new one.
        if (o.parent() && !SameLayout(before, o.rect())) LayOutChild(o.parent()->rect(), o.rect());
    }
    for (size_t i = 0; i < o.children().size(); ++i) {
        GameObject* ch = o.children()[i].get();
        if (ch->activeSelf() && !ch->IsDestroyed()) {
            LayOutChild(o.rect(), ch->rect());
            LayOutSubtree(*ch);
        }
    }
    // A scroll view keeps its content in range once the content has been measured.
    ScrollRect* sr = Enabled<ScrollRect>(o);
    // The scroll view may sit on the viewport itself or on its parent. Waiting until the
    // viewport's subtree is done means the content already has its size.
    if (!sr && o.parent()) sr = Enabled<ScrollRect>(*o.parent());
    if (sr && sr->viewport() == &o && sr->Clamp()) {
        GameObject* c = sr->content();
        // The content's descendants were placed from its old position, so its whole subtree is
        // laid out again.
        LayOutChild(o.rect(), c->rect());
        LayOutSubtree(*c);
    }
}

// ---- coordinates ----

GameObject* UiSystem::RootCanvasOf(const GameObject& o) const {
    // Keeps climbing after a match, so the outermost enabled canvas wins, the same one that
    // CollectCanvases finds.
    const GameObject* root = nullptr;
    for (const GameObject* p = &o; p; p = p->parent())
        if (Enabled<Canvas>(*p)) root = p;
    return const_cast<GameObject*>(root);
}

float UiSystem::ScaleOf(const GameObject& canvas) const {
    auto* c = Enabled<Canvas>(canvas);
    return c ? c->scaleFactor() : 1.f;
}

Affine UiSystem::CanvasToPixel(float s) const {
    // Canvas y runs up and pixel y runs down. With scale 2 and a height of 1920, canvas point
    // (100, 200) lands on pixel (200, 1520); ScreenToCanvas reverses this.
    return {s, 0, 0, -s, 0, float(ScreenHeight())};
}

Affine UiSystem::ToPixel(const GameObject& o) const {
    GameObject* canvas = RootCanvasOf(o);
    return CanvasToPixel(canvas ? ScaleOf(*canvas) : 1.f) * o.rect().localToWorld;
}

std::optional<Rect> UiSystem::ScreenRect(const GameObject& o) const {
    if (!RootCanvasOf(o)) return std::nullopt;
    // For a rotated object this is the upright box around its corners, larger than the object
    // itself.
    return QuadOf(ToPixel(o), o.rect().LocalRect()).Bounds();
}

Vec2 UiSystem::ScreenToCanvas(Vec2 p, const GameObject& canvas) const {
    float s = ScaleOf(canvas);
    return {p.x / s, (float(ScreenHeight()) - p.y) / s};
}

Vec2 UiSystem::CanvasToScreen(Vec2 p, const GameObject& canvas) const {
    return CanvasToPixel(ScaleOf(canvas)).Apply(p);
}

// ---- drawing ----

void UiSystem::Draw(GameObject& world) {
    (void)world;
    // With drawEveryFrame_ off, the engine's draw step does nothing and a frame appears only when
    // Render is called directly.
    if (drawEveryFrame_) Render();
}

void UiSystem::Render() {
    if (!renderer_) return;
    if (layoutDirty_ || layoutFrame_ != engine_.frameCount) Layout(engine_.World());
    // Read once per frame into a member, because each DrawContext holds a pointer to it while the
    // tree is drawn.
    languageNow_ = language_ ? language_() : Localization::Instance().LanguageCode();
    renderer_->BeginFrame(clearColor);
    for (GameObject* c : SortedCanvases())
        DrawSubtree(*c, CanvasToPixel(ScaleOf(*c)), 1.f);
    renderer_->EndFrame();
}

void UiSystem::DrawSubtree(GameObject& o, const Affine& canvasToPixel, float alpha) {
    bool clip = false;
    DrawContext ctx;
    // Group alpha is gathered in a pass of its own, so it also applies to graphics listed before
    // the group. Nested groups multiply: 0.5 inside 0.5 draws at 0.25.
    for (auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        Component* raw = c.get();
        if (auto* g = dynamic_cast<CanvasGroup*>(raw)) alpha *= std::clamp(g->alpha, 0.f, 1.f);
    }
    if (alpha <= 0.002f) return;
    ctx.renderer = renderer_;
    ctx.toPixel = canvasToPixel * o.rect().localToWorld;
    ctx.alpha = alpha;
    ctx.language = &languageNow_;
    // Component order matters: a graphic listed before the mask is drawn unclipped, while later
    // ones and all children are clipped. At most one clip is pushed per object, matching the
    // single pop at the end.
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component* raw = o.components()[i].get();
        if (!raw->isActiveAndEnabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(raw))
            g->Draw(ctx);
        else if (dynamic_cast<RectMask*>(raw) && !clip) {
            clip = true;
            renderer_->PushClip(QuadOf(ctx.toPixel, o.rect().LocalRect()).Bounds());
        }
    }
    for (size_t i = 0; i < o.children().size(); ++i) {
        GameObject* ch = o.children()[i].get();
        if (ch->activeInHierarchy() && !ch->IsDestroyed()) DrawSubtree(*ch, canvasToPixel, alpha);
    }
    if (clip) renderer_->PopClip();
}

// ---- pointer ----

void UiSystem::Pointer(GameObject& world, const InputEvent& e) {
    // Hit-test against the tree as it is now, not as it was drawn (a scene may have loaded).
    if (layoutDirty_ || layoutFrame_ != engine_.frameCount) Layout(world);
    events_.HandlePointer(e);
    // Handlers may have moved, shown or hidden objects, so the next draw or pointer event must lay
    // out again, even within this frame.
    layoutDirty_ = true;
}

UiSystem::Hit UiSystem::Raycast(Vec2 screen) {
    auto canvases = SortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        // Converted anew for each canvas, since their scales can differ.
        Vec2 p = ScreenToCanvas(screen, **it);
        if (GameObject* hit = RaycastSubtree(**it, p)) return {hit, *it, p};
    }
    return {};
}

GameObject* UiSystem::RaycastSubtree(GameObject& o, Vec2 p) {
    if (!o.activeInHierarchy() || o.IsDestroyed()) return nullptr;
    // A group that does not block raycasts takes its whole subtree out of hit testing, not just
    // its own object.
    if (auto* g = Enabled<CanvasGroup>(o); g && !g->blocksRaycasts) return nullptr;
    if (Enabled<RectMask>(o) && !Inside(o, p)) return nullptr;
    // Last child first, and children before their parent, because they are drawn on top. Without a
    // mask, a child can be hit outside its parent's rectangle.
    for (size_t i = o.children().size(); i-- > 0;)
        if (GameObject* hit = RaycastSubtree(*o.children()[i], p)) return hit;
    if (IsHitTarget(o) && Inside(o, p)) return &o;
    return nullptr;
}

// ---- driver helpers ----

std::optional<Vec2> UiSystem::FindTappable(std::string_view name, std::string* why) {
    // Lays out unconditionally, as the caller may have changed the tree without the dirty flag
    // being set.
    Layout(engine_.World());
    // Candidates front to back, in the order the pointer meets them.
    std::vector<GameObject*> found;
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        if (!o.activeInHierarchy() || o.IsDestroyed()) return;
        if (auto* g = Enabled<CanvasGroup>(o); g && !g->blocksRaycasts) return;
        for (size_t i = o.children().size(); i-- > 0;)
            visit(*o.children()[i]);
        // Added after its children, which gives the same front to back order as RaycastSubtree.
        if (o.name() == name) found.push_back(&o);
    };
    auto canvases = SortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        visit(**it);
    if (found.empty()) {
        if (why) *why = "no active object named '" + std::string(name) + "' that takes pointer input";
        return std::nullopt;
    }
    for (GameObject* o : found) {
        auto r = ScreenRect(*o);
        if (!r || r->w <= 0 || r->h <= 0) continue;
        PixelQuad q = QuadOf(ToPixel(*o), o->rect().LocalRect());
        Vec2 c{q.cx, q.cy};
        // Being found by name is not enough: a real raycast at the centre must land on the object
        // or a descendant, so a button whose label takes the hit still counts.
        Hit hit = Raycast(c);
        for (GameObject* h = hit.object; h; h = h->parent())
            if (h == o) return c;
    }
    if (why)
        *why = "'" + std::string(name) + "' is covered by another object or has nothing the pointer can hit";
    return std::nullopt;
}

// Format: {"screen": {"width": W, "height": H}, "objects": [...]}, one entry per active object in
// tree order (parents first), and one for each inactive object directly under an active one.
// Entry: "path", "name", "active"; "rect": {"x", "y", "w", "h"} in window pixels, y down (objects
// under a canvas); "color": [r, g, b, a] of its image, else of its label; "text" for labels;
// "isOn" for toggles; "interactable" for buttons and toggles.
std::string UiSystem::DumpJson() {
    Layout(engine_.World());
    using nlohmann::json;
    json objects = json::array();
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        if (o.IsDestroyed()) return;
        json e;
        e["path"] = o.Path();
        e["name"] = o.name();
        e["active"] = o.activeInHierarchy();
        // Layout skips inactive objects, so their rectangles may be out of date and are left out.
        if (o.activeInHierarchy())
            if (auto r = ScreenRect(o))
                e["rect"] = {{"x", std::lround(r->x)},
                             {"y", std::lround(r->y)},
                             {"w", std::lround(r->w)},
                             {"h", std::lround(r->h)}};
        Image* img = o.GetComponent<Image>();
        Text* txt = o.GetComponent<Text>();
        if (Graphic* g = img ? static_cast<Graphic*>(img) : txt)
            e["color"] = {g->color.r, g->color.g, g->color.b, g->color.a};
        if (txt) e["text"] = txt->text;
        if (auto* t = o.GetComponent<Toggle>()) e["isOn"] = t->isOn();
        if (auto* s = o.GetComponent<Selectable>()) e["interactable"] = s->IsInteractable();
        objects.push_back(std::move(e));
        if (!o.activeInHierarchy()) return;
        for (size_t i = 0; i < o.children().size(); ++i)
            visit(*o.children()[i]);
    };
    // Starts from the world's children, so the root object itself gets no entry.
    for (size_t i = 0; i < engine_.World().children().size(); ++i)
        visit(*engine_.World().children()[i]);
    json doc;
    doc["screen"] = {{"width", ScreenWidth()}, {"height", ScreenHeight()}};
    doc["objects"] = std::move(objects);
    return doc.dump(1);
}

bool UiSystem::Dump(const std::filesystem::path& file) {
    std::string text = DumpJson();
    // Opened only after the JSON is built, since opening empties an existing file. Binary mode
    // keeps line ends the same on all platforms.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        LogError("dump: cannot write " + file.string());
        return false;
    }
    out << text << '\n';
    return bool(out);
}

} // namespace engine::ui
