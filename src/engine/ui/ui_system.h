#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/renderer.h"

namespace engine::ui {

class Canvas;

// The UI's frame hooks: lays out every canvas to the screen, draws them through a Renderer and
// routes the pointer. Window pixels have y down; canvas units have y up.
class UiSystem : public FrameHooks {
  public:
    // renderer may be null (no drawing; text is then never measured).
    explicit UiSystem(Engine& engine, Renderer* renderer = nullptr);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Makes this the engine's hooks (the engine then calls Layout, Draw and Pointer each frame).
    void Install();
    // The UI system installed in that engine, if any.
    static UiSystem* Of(Engine& engine);

    void SetRenderer(Renderer* r) { renderer_ = r; }
    Renderer* renderer() const { return renderer_; }
    // false (headless): frames are not drawn; Render() draws on demand (screenshots).
    void SetDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    // Screen size in pixels: the renderer's output, else the platform's, else 1080 x 1920.
    int ScreenWidth() const;
    int ScreenHeight() const;
    // The language code labels use when they name none (default: the localisation's current one).
    void SetLanguageSource(std::function<std::string()> source) { language_ = std::move(source); }
    Color clearColor{255, 255, 255, 255};

    // FrameHooks.
    void Layout(GameObject& world) override;
    void Draw(GameObject& world) override;
    void Pointer(GameObject& world, const InputEvent& e) override;

    // Lays out and draws the current state now.
    void Render();
    // Lays out the engine's world now.
    void LayoutNow() { Layout(engine_.World()); }

    EventSystem& events() { return events_; }

    // The front-most hit-testable object under a window pixel, and that point in its canvas.
    struct Hit {
        GameObject* object = nullptr;
        GameObject* canvas = nullptr;
        Vec2 canvasPosition{};
    };
    Hit Raycast(Vec2 screen);

    // The root canvas object above o (o itself if it is one), or null.
    GameObject* RootCanvasOf(const GameObject& o) const;
    // Map from o's local coordinates to window pixels (from the last layout).
    Affine ToPixel(const GameObject& o) const;
    // o's rectangle on the screen (axis-aligned bounds, window pixels); nothing if not under a canvas.
    std::optional<Rect> ScreenRect(const GameObject& o) const;
    Vec2 ScreenToCanvas(Vec2 screen, const GameObject& canvas) const;
    Vec2 CanvasToScreen(Vec2 canvasPoint, const GameObject& canvas) const;

    // For the script driver. The window pixel at the centre of the first active, hit-testable
    // object of that name, front-most first, where a press would reach that object (or one of its
    // children). Lays out first. why (if given) says what went wrong.
    std::optional<Vec2> FindTappable(std::string_view name, std::string* why = nullptr);
    // The active object tree as JSON (see ui_system.cpp for the format).
    std::string DumpJson();
    bool Dump(const std::filesystem::path& file);

  private:
    void LayOutCanvas(GameObject& canvasObject, Canvas& canvas);
    void LayOutSubtree(GameObject& o);
    void DrawSubtree(GameObject& o, const Affine& canvasToPixel, float alpha);
    GameObject* RaycastSubtree(GameObject& o, Vec2 p);
    std::vector<GameObject*> SortedCanvases(); // back to front
    void CollectCanvases(GameObject& o, std::vector<GameObject*>& out);
    Affine CanvasToPixel(float scale) const;
    float ScaleOf(const GameObject& canvas) const;

    Engine& engine_;
    Renderer* renderer_ = nullptr;
    EventSystem events_;
    bool drawEveryFrame_ = true;
    bool installed_ = false;
    uint64_t layoutFrame_ = ~0ull;
    bool layoutDirty_ = true;
    std::function<std::string()> language_;
    std::string languageNow_;
};

} // namespace engine::ui
