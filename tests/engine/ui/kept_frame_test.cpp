// A window's renderer keeps its frame and redraws only where the drawing changed: after every kind of
// change its pixels must be those of a whole redraw.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>

#include "engine/backend/sdl/raster_target.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "ui_sample_scene.h"

using namespace uitest;

namespace {

// Owns its SDL surface and frees it when it goes out of scope. A copy would free the same surface
// twice, so it is passed by reference.
struct Surface {
    Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {}
    ~Surface() { SDL_FreeSurface(s); }
    // The pitch is in bytes and may exceed four times the width, so the row is found on a byte
    // pointer before x indexes whole pixels. Alpha is forced to opaque, which makes a comparison
    // of two results one of colour alone.
    uint32_t At(int x, int y) const {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                 size_t(y) * size_t(s->pitch))[x] |
               0xFF000000u;
    }
    SDL_Surface* s;
};

// Loops over the size of a, so b must be at least as large. A result of 0 means that the two
// pictures agree in every pixel.
int DifferentPixels(const Surface& a, const Surface& b) {
    int n = 0;
    for (int y = 0; y < a.s->h; ++y)
        for (int x = 0; x < a.s->w; ++x)
            n += a.At(x, y) != b.At(x, y);
    return n;
}

// Adds up the rectangles one by one, so pixels where two of them overlap count twice. Each product
// is widened to 64 bits before the multiplication.
int64_t Area(const std::vector<engine::sdl::IRect>& rects) {
    int64_t area = 0;
    for (const auto& r : rects)
        area += int64_t(r.w) * r.h;
    return area;
}

} // namespace

TEST(UiKeptFrame, RedrawsOnlyWhatChangedAndMatchesAWholeRedraw) {
    constexpr int kW = 360, kH = 640;
    World w(kW, kH);
    Surface keptPixels(kW, kH), wholePixels(kW, kH);
    // The renderer built with true is the one under test and reports its changed rectangles. The
    // other serves as the reference, and its TakeChanged returns false.
    engine::sdl::SdlRenderer kept(keptPixels.s, true), whole(wholePixels.s);
    std::vector<engine::sdl::IRect> changed;
    ASSERT_FALSE(whole.TakeChanged(changed));
    // The loop below calls Render itself, once for each renderer, on the same state of the scene.
    w.ui.SetDrawEveryFrame(false);

    GameObject* game = BuildGameScreen(w.engine, false);
    GameObject* canvas = BuildGallery(w.engine);
    GameObject* a = Child(canvas, "A", {-200, 0}, {300, 300});
    AddImage(a, {200, 40, 40, 255})->shadow = true;
    GameObject* b = Child(canvas, "B", {-100, 100}, {300, 300});
    AddImage(b, {40, 40, 200, 160})->SetCornerRadius(40);
    auto* fade = b->AddComponent<CanvasGroup>();
    Text* timer = game->Find("Info/Timer")->GetComponent<Text>();
    GameObject* turned = canvas->Find("Turned");

    // One change to the scene with the largest area it may cost. Steps build on each other:
    // "faded" still sees the colour and place that earlier steps gave A, so their order matters.
    struct Step {
        const char* what;
        std::function<void()> change;
        int64_t maxArea; // what the kept frame may redraw, in pixels
    };
    // The screen has 230400 pixels, so the clock step, at a twentieth, may redraw at most 11520.
    const int64_t kScreen = int64_t(kW) * kH;
    const Step steps[] = {
        {"first frame", [] {}, kScreen},
        {"nothing", [] {}, 0},
        {"clock text", [&] { timer->text = "00:04:28"; }, kScreen / 20},
        {"colour",
         [&] {
             a->GetComponent<Image>()->color = {40, 160, 60, 255};
         },
         kScreen / 4},
        {"moved",
         [&] {
             a->rect().anchoredPosition = {-150, -60};
         },
         kScreen / 3},
        {"faded", [&] { fade->alpha = 0.4f; }, kScreen / 4},
        {"order swapped", [&] { a->SetAsLastSibling(); }, kScreen / 3},
        {"turned and scaled",
         [&] {
             turned->rect().localRotation = 35;
             turned->rect().localScale = {1.2f, 1.2f, 1};
         },
         kScreen / 4},
        {"hidden", [&] { b->SetActive(false); }, kScreen / 4},
        {"back again", [&] { b->SetActive(true); }, kScreen / 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        w.Frame();
        // The reference is drawn first and the kept renderer second. That leaves the kept one set,
        // which the two renders after the loop rely on.
        w.ui.SetRenderer(&whole);
        w.ui.Render();
        w.ui.SetRenderer(&kept);
        w.ui.Render();
        changed.clear();
        ASSERT_TRUE(kept.TakeChanged(changed));
        EXPECT_LE(Area(changed), s.maxArea);
        // A limit of 0 already demands an empty redraw above. With any other limit some area must
        // be reported, or a renderer that missed the change could pass the area check.
        if (s.maxArea > 0) {
            EXPECT_GT(Area(changed), 0);
        }
        EXPECT_EQ(DifferentPixels(keptPixels, wholePixels), 0);
    }
    // Two frames before the window takes what changed: the first one's change is still there.
    a->rect().anchoredPosition = {-200, 0};
    w.Frame();
    w.ui.Render();
    w.Frame();
    w.ui.Render();
    changed.clear();
    // The second render had nothing new to draw, so an area above 0 can come only from the move
    // before the first one.
    ASSERT_TRUE(kept.TakeChanged(changed));
    EXPECT_GT(Area(changed), 0);
}
