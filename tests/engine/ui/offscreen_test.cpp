/*
 * Draws UI scenes without a window and checks the results as pixels, PNG files, a JSON dump and
 * tap positions. Each test builds a scene on its own engine with a headless platform and an
 * offscreen target. Step advances the engine without drawing, while Screenshot and Render bring
 * the picture up to date. Expected pixel positions come from canvas units times the window's width
 * over 1080. Text is judged by whether each label reports that it fits, and by a few pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/backend/sdl/sdl_offscreen.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/ui/vector_icons.h"
#include "ui_sample_scene.h"

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// Screenshots go to $SUDOKU_UI_SHOTS when set (to look at them), else to a temporary folder.
fs::path ShotDir() {
    // The folder is created on demand in both cases, so a test can write to it at once.
    if (const char* d = std::getenv("SUDOKU_UI_SHOTS")) {
        fs::create_directories(d);
        return d;
    }
    fs::path p = fs::temp_directory_path() / "sudoku_ui_test";
    fs::create_directories(p);
    return p;
}

// An engine, its platform and the target that draws it. The target is declared last, so it is
// destroyed before the other two.
struct Offscreen {
    explicit Offscreen(int w = 1080, int h = 1920) : platform(w, h) {
        engine.SetPlatform(&platform);
        // Creation can yield a null target, so each test asserts it before use.
        target = engine::sdl::OffscreenTarget::Create(engine, w, h);
    }
    Engine engine;
    HeadlessPlatform platform;
    std::unique_ptr<engine::sdl::OffscreenTarget> target;
};

} // namespace

TEST(UiOffscreen, ScreenshotIsThePngOfTheDrawnScene) {
    Offscreen o(360, 640);
    ASSERT_TRUE(o.target);
    GameObject* canvas = o.engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>(); // 1080 x 1920 units on 360 x 640 pixels: a third
    GameObject* red = Child(canvas, "Red", {-300, 600}, {300, 300});
    AddImage(red, {220, 40, 30, 255});
    GameObject* panel = Child(canvas, "Panel", {0, 0}, {600, 600});
    auto* pi = AddImage(panel, {30, 90, 220, 255});
    pi->SetCornerRadius(120);
    // At a third of the size the 12 units become 4 pixels, and the panel's 600 become 200, from x
    // = 80 to x = 280.
    pi->borderWidth = 12;
    pi->borderColor = {255, 200, 0, 255};
    pi->shadow = true;
    Label(Stretch(panel, "Text"), "Hello", 80, {255, 255, 255, 255}, true);
    o.engine.Step(1.0 / 60);

    fs::path file = ShotDir() / "ui_small.png";
    // Removes the picture of an earlier run, so that the one loaded below must come from this
    // Screenshot.
    fs::remove(file);
    ASSERT_TRUE(o.target->Screenshot(file));
    auto img = engine::sdl::LoadPng(file);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 360);
    EXPECT_EQ(img->height, 640);
    // The red square: canvas (240, 1560) is pixel (80, 120).
    EXPECT_EQ(img->At(80, 120), (Color{220, 40, 30, 255}));
    EXPECT_EQ(img->At(5, 635), (Color{255, 255, 255, 255})); // cleared to white
    // Inside the panel, left of the text: the fill; on its straight edge: the border.
    EXPECT_EQ(img->At(180 - 80, 320), (Color{30, 90, 220, 255}));
    // x = 81 lies in the 4 pixel border that starts at 80, while x = 100 above is well past it.
    EXPECT_EQ(img->At(180 - 99, 320), (Color{255, 200, 0, 255}));
    // The rounded corner leaves the rectangle's corner pixel to the background (and shadow).
    Color corner = img->At(180 - 99, 320 - 99);
    // Red and blue must both be high. The fill has red 30 and the border has blue 0, so neither
    // can pass for background here.
    EXPECT_GT(corner.r, 200);
    EXPECT_GT(corner.b, 200);
    // Text was drawn: some pixel in the label's middle row is near white.
    bool white = false;
    // Red and blue are enough to tell the text apart: the fill fails on red and the border on
    // blue. The row is searched because the exact place of the strokes depends on the font.
    for (int x = 140; x < 220; ++x)
        white |= img->At(x, 320).r > 230 && img->At(x, 320).b > 230;
    EXPECT_TRUE(white);
    // Reading the target directly must agree with the saved file.
    EXPECT_EQ(o.target->PixelAt(80, 120), (Color{220, 40, 30, 255}));
}

TEST(UiOffscreen, HeadlessFramesDoNotDraw) {
    Offscreen o(100, 100);
    ASSERT_TRUE(o.target);
    GameObject* canvas = o.engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    AddImage(Stretch(canvas, "Fill"), {10, 20, 30, 255});
    o.engine.Step(1.0 / 60);
    // The step has laid the scene out but not drawn it, so the pixel still lacks the fill colour.
    EXPECT_NE(o.target->PixelAt(50, 50), (Color{10, 20, 30, 255}));
    o.target->Render();
    EXPECT_EQ(o.target->PixelAt(50, 50), (Color{10, 20, 30, 255}));
}

TEST(UiOffscreen, SampleScreensRenderAndLabelsShrinkToFit) {
    for (bool dialog : {false, true}) {
        // A new engine for each pass keeps the first screen's objects out of the second.
        Offscreen o;
        ASSERT_TRUE(o.target);
        GameObject* canvas = BuildGameScreen(o.engine, dialog);
        o.engine.Step(1.0 / 60);
        fs::path file = ShotDir() / (dialog ? "ui_dialog.png" : "ui_game.png");
        ASSERT_TRUE(o.target->Screenshot(file));
        auto img = engine::sdl::LoadPng(file);
        ASSERT_TRUE(img);
        EXPECT_EQ(img->width, 1080);
        std::vector<Text*> labels;
        canvas->GetComponentsInChildren<Text>(labels);
        for (Text* t : labels)
            EXPECT_TRUE(t->Fits()) << t->gameObject().Path() << " '" << t->text << "'";
        if (dialog) {
            Text* longLabel =
                canvas->Find("PauseDialog/MainContent/BtnHomeClick/Label")->GetComponent<Text>();
            EXPECT_LT(longLabel->LastPixelSize(), 42);
        }
    }
}

// The picture is for looking at; what is asserted is that it can be written and that no label
// overflows its box.
TEST(UiOffscreen, GalleryOfIconsScriptsAndTurnedShapes) {
    Offscreen o;
    ASSERT_TRUE(o.target);
    GameObject* canvas = BuildGallery(o.engine);
    o.engine.Step(1.0 / 60);
    ASSERT_TRUE(o.target->Screenshot(ShotDir() / "ui_gallery.png"));
    std::vector<Text*> labels;
    canvas->GetComponentsInChildren<Text>(labels);
    for (Text* t : labels)
        EXPECT_TRUE(t->Fits()) << t->text;
}

TEST(UiOffscreen, DumpListsActiveObjectsWithRectsColoursAndTexts) {
    Offscreen o(540, 960);
    ASSERT_TRUE(o.target);
    GameObject* canvas = o.engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    GameObject* btn = Child(canvas, "BtnPlayClick", {0, 0}, {400, 200});
    AddImage(btn, {1, 2, 3, 255});
    btn->AddComponent<Button>();
    Label(Stretch(btn, "Label"), "Play", 40, {9, 8, 7, 255});
    GameObject* hidden = btn->CreateChild("Hidden");
    hidden->SetActive(false);
    hidden->CreateChild("Deeper");
    o.engine.Step(1.0 / 60);

    fs::path file = ShotDir() / "dump.json";
    ASSERT_TRUE(o.target->Dump(file));
    std::ifstream in(file);
    auto doc = nlohmann::json::parse(in);
    EXPECT_EQ(doc["screen"]["width"], 540);
    EXPECT_EQ(doc["screen"]["height"], 960);
    // Keyed by path, so the checks do not depend on the order of objects in the dump. Two objects
    // with one path would leave just the later entry.
    std::map<std::string, nlohmann::json> byPath;
    for (auto& e : doc["objects"])
        byPath[e["path"].get<std::string>()] = e;
    ASSERT_TRUE(byPath.count("Scene/Canvas/BtnPlayClick"));
    auto& b = byPath["Scene/Canvas/BtnPlayClick"];
    EXPECT_EQ(b["name"], "BtnPlayClick");
    EXPECT_EQ(b["active"], true);
    // The scale is 540 / 1080 = 0.5, so 400 x 200 units become 200 x 100 pixels. Centred on (270,
    // 480), the corner is at (170, 430).
    EXPECT_EQ(b["rect"], (nlohmann::json{{"x", 170}, {"y", 430}, {"w", 200}, {"h", 100}}));
    EXPECT_EQ(b["color"], (nlohmann::json{1, 2, 3, 255}));
    EXPECT_EQ(b["interactable"], true);
    auto& l = byPath["Scene/Canvas/BtnPlayClick/Label"];
    EXPECT_EQ(l["text"], "Play");
    EXPECT_EQ(l["color"], (nlohmann::json{9, 8, 7, 255}));
    EXPECT_EQ(byPath["Scene/Canvas/BtnPlayClick/Hidden"]["active"], false);
    // An inactive object is listed by name and state but has no rectangle, and the dump does not
    // go down to its children.
    EXPECT_FALSE(byPath["Scene/Canvas/BtnPlayClick/Hidden"].contains("rect"));
    EXPECT_FALSE(byPath.count("Scene/Canvas/BtnPlayClick/Hidden/Deeper"));
}

TEST(UiOffscreen, FindTappableGivesTheFrontObjectsCentreAndRefusesCoveredOnes) {
    Offscreen o(540, 960);
    ASSERT_TRUE(o.target);
    GameObject* canvas = o.engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    GameObject* menu = Stretch(canvas, "MainMenu");
    GameObject* play = Child(menu, "BtnPlayClick", {200, 0}, {200, 200});
    AddImage(play);
    play->AddComponent<Button>();
    // No step has run yet, so the search must work out the layout for itself. The offset of 200
    // units is 100 pixels at half scale.
    auto at = o.target->FindTappable("BtnPlayClick");
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->x, 270 + 100, 0.01);
    EXPECT_NEAR(at->y, 480, 0.01);
    EXPECT_FALSE(o.target->FindTappable("Nothing"));
    // A dialog over it: the menu's button cannot be tapped; switching the dialog's hit-testing off
    // does not help, its backdrop still covers the button visually but lets the pointer through.
    GameObject* dlg = Stretch(canvas, "Dialog");
    AddImage(dlg, {0, 0, 0, 90});
    // The dialog is a later sibling and fills the canvas, so its image is hit first at the
    // button's centre.
    EXPECT_FALSE(o.target->FindTappable("BtnPlayClick"));
    auto* g = dlg->AddComponent<CanvasGroup>();
    g->blocksRaycasts = false;
    EXPECT_TRUE(o.target->FindTappable("BtnPlayClick"));
    g->blocksRaycasts = true;
    // Front first among same-named objects.
    GameObject* front = Child(dlg, "BtnPlayClick", {-200, 0}, {100, 100});
    AddImage(front);
    at = o.target->FindTappable("BtnPlayClick");
    ASSERT_TRUE(at);
    // Two objects now share the name. The one inside the dialog lies in front, and its centre is
    // 100 pixels left of the middle.
    EXPECT_NEAR(at->x, 270 - 100, 0.01);
}

TEST(UiOffscreen, EveryIconRasterisesSomething) {
    for (auto icon : engine::ui::AllIcons()) {
        // The mask starts out as zeros, so pixels the icon does not touch count as off.
        std::vector<uint8_t> m(48 * 48);
        engine::ui::RasterizeIcon(icon, 48, 48, {0.5f, 0, 0, 0.5f, 0, 0}, 0.5f, m.data());
        int on = 0;
        for (auto v : m)
            on += v > 128;
        // More than 40 of the 2304 pixels must be over half covered, which an empty or nearly
        // empty mask fails.
        EXPECT_GT(on, 40) << engine::ui::IconName(icon);
        // The round trip also fails if two icons share a name, since one name can lead back to
        // just one icon.
        EXPECT_EQ(engine::ui::IconFromName(engine::ui::IconName(icon)), icon);
    }
}
