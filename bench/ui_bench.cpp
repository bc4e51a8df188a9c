// One frame of a board screen, laid out and drawn offscreen by the software renderer at 1080 x 1920:
// 81 cells (an image with a digit label and a hidden layer of nine pencil marks) and 30 other
// objects (buttons with icons and labels, panels with shadows, a banner).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/backend/headless/headless_platform.h"
#include "engine/backend/sdl/sdl_offscreen.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Creates a child with the given position and size. The anchors are not touched, so the position
// is relative to whatever anchor a new rect starts with.
GameObject* Make(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject* o = parent->CreateChild(name);
    o->rect().anchoredPosition = pos;
    o->rect().sizeDelta = size;
    return o;
}

// Returns the Text so that the caller can go on to set its colour or weight, or reach the object's
// rect through it, in the same statement.
Text* Label(GameObject* o, const std::string& s, float size) {
    auto* t = o->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    return t;
}

// Builds the whole screen once in its constructor, and the benchmarks then only lay it out and
// draw it. The target is declared after the engine it is created with, so it is destroyed first.
// The cells vector holds plain pointers to components that belong to the object tree, kept for
// recolouring.
struct Scene {
    Engine engine;
    HeadlessPlatform platform{1080, 1920};
    std::unique_ptr<sdl::OffscreenTarget> target;
    std::vector<Image*> cells;
    int objects = 0;

    Scene() {
        engine.SetPlatform(&platform);
        target = sdl::OffscreenTarget::Create(engine, 1080, 1920);
        GameObject* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        GameObject* bg = canvas->CreateChild("Background");
        bg->rect().StretchToFill();
        bg->AddComponent<Image>()->color = {246, 247, 250, 255};

        // The sizes fit exactly: three boxes of 196, two gaps of 3 and a padding of 3 on both
        // sides make 600. The scale of 1.75 enlarges this to 1050, just inside the 1080 width.
        GameObject* board = Make(canvas, "Board", {0, 180}, {600, 600});
        board->rect().localScale = {1.75f, 1.75f, 1};
        auto* bi = board->AddComponent<Image>();
        bi->color = {52, 58, 64, 255};
        auto* grid = board->AddComponent<GridLayoutGroup>();
        grid->cellSize = {196, 196};
        grid->spacing = {3, 3};
        grid->padding = {3, 3, 3, 3};
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 3;
        int n = 0;
        for (int b = 0; b < 9; ++b) {
            GameObject* box = board->CreateChild("Box_" + std::to_string(b));
            auto* g = box->AddComponent<GridLayoutGroup>();
            // Three cells of 64 and two gaps of 2 make 196, the cell size of the outer grid. If
            // one of these numbers changes, the other has to follow.
            g->cellSize = {64, 64};
            g->spacing = {2, 2};
            g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
            g->constraintCount = 3;
            for (int i = 0; i < 9; ++i) {
                GameObject* cell = box->CreateChild("Cell_" + std::to_string(++n));
                cells.push_back(cell->AddComponent<Image>());
                GameObject* text = cell->CreateChild("Text");
                text->rect().StretchToFill();
                // As 7 and 9 share no factor, nine cells in a row of n get nine different digits:
                // n = 1 shows 8, n = 2 shows 6, n = 9 shows 1. Every box therefore holds 1 to 9 in
                // the same order. It is sample text, not a valid sudoku.
                Label(text, std::to_string(1 + (n * 7) % 9), 44)->color = {33, 37, 41, 255};
                GameObject* pencil = cell->CreateChild("Pencil");
                pencil->rect().StretchToFill();
                auto* pg = pencil->AddComponent<GridLayoutGroup>();
                // Three columns of 21 take 63 of the cell's 64 units.
                pg->cellSize = {21, 21};
                pg->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
                pg->constraintCount = 3;
                for (int k = 1; k <= 9; ++k)
                    Label(pencil->CreateChild(std::to_string(k)), std::to_string(k), 15);
                // The layer is switched off after its nine labels exist, so the tree has its full
                // size of 81 times nine marks while they stay hidden.
                pencil->SetActive(false);
            }
        }
        // 30 other objects: a title, 2 top buttons with icons, 4 power-ups with icons and captions,
        // 9 keys with labels, a banner.
        Label(Make(canvas, "Title", {0, 860}, {600, 90}), "Medium", 54)->bold = true;
        for (int i = 0; i < 2; ++i) {
            GameObject* b =
                Make(canvas, i ? "BtnPauseClick" : "BtnBackClick", {i ? 450.f : -450.f, 860}, {110, 110});
            // With alpha 0 the button's own image is invisible and only the icon on top of it
            // shows.
            b->AddComponent<Image>()->color = {0, 0, 0, 0};
            b->AddComponent<Button>();
            auto* icon = Make(b, "Icon", {0, 0}, {56, 56})->AddComponent<Image>();
            icon->sprite = i ? "pause" : "back";
            icon->color = {33, 37, 41, 255};
        }
        const char* icons[4] = {"undo", "eraser", "pencil", "lightbulb"};
        for (int i = 0; i < 4; ++i) {
            GameObject* b =
                Make(canvas, "Power" + std::to_string(i), {float(i * 240 - 360), -490}, {128, 128});
            auto* img = b->AddComponent<Image>();
            img->sprite = "circle";
            img->shadow = true;
            b->AddComponent<Button>();
            auto* icon = Make(b, "Icon", {0, 0}, {64, 64})->AddComponent<Image>();
            icon->sprite = icons[i];
            icon->color = {33, 37, 41, 255};
        }
        for (int k = 1; k <= 9; ++k) {
            // Key 5 sits in the middle, and the centres run from -456 to 456. A width of 104 in
            // steps of 114 leaves gaps of 10, and the outer edges at 508 stay within the half
            // width of 540.
            GameObject* key =
                Make(canvas, "Key_" + std::to_string(k), {float((k - 5) * 114), -720}, {104, 140});
            auto* ki = key->AddComponent<Image>();
            ki->SetCornerRadius(22);
            ki->shadow = true;
            key->AddComponent<Button>();
            Label(key->CreateChild("Digit"), std::to_string(k), 64)->gameObject().rect().StretchToFill();
        }
        GameObject* banner = Make(canvas, "Banner", {0, -885}, {1080, 150});
        banner->AddComponent<Image>()->color = {233, 236, 239, 255};
        std::vector<GameObject*> all;
        // The lambda calls itself, so it needs a named std::function that it can capture by
        // reference; an auto variable could not be used in its own initializer.
        std::function<void(GameObject*)> count = [&](GameObject* o) {
            ++objects;
            for (auto& c : o->children())
                count(c.get());
        };
        // The count starts with the canvas itself and includes the boxes, labels and icons as
        // separate objects, so it is far higher than the number of cells and buttons.
        count(canvas);
        engine.Step(1.0 / 60);
        target->Render(); // warm the caches: the first frame renders every text and corner once
    }
};

// The scene is built before the loop and is not measured. Each round forces a layout and draws,
// without an engine step, so nothing in the scene is changed between frames by this code.
void BM_BoardFrame(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.target->Ui().LayoutNow();
        s.target->Render();
    }
    state.counters["objects"] = s.objects;
}
// The benchmark runs five times, and only the summary values such as mean, median and deviation
// are reported.
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame while the selection paints a different row, column and box each time.
void BM_BoardFrameRecoloured(benchmark::State& state) {
    Scene s;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // Every cell is written each time, so the highlight of the round before is cleared. Nine
        // of the 81 cells match: in frame 1 these are the indices 8, 17 and so on up to 80, the
        // last cell of each box, because the vector is filled box by box. The next frame moves the
        // highlight one cell back.
        for (size_t i = 0; i < s.cells.size(); ++i)
            s.cells[i]->color =
                (int(i) + frame) % 9 == 0 ? Color{150, 235, 248, 255} : Color{255, 255, 255, 255};
        s.target->Ui().LayoutNow();
        s.target->Render();
    }
}
BENCHMARK(BM_BoardFrameRecoloured)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
