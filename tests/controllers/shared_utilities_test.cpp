/*
 * Checks the small controller helpers one at a time against a live engine: screen-shape tests,
 * timed rotation and tweens, delayed destruction, sound playback and rect resetting. The fixture
 * supplies the engine, canvas and screen stack. A test sets a component's fields, lets simulated
 * time pass with Frames or Wait, then reads the result back from the object. A component starts in
 * the first frame after it is added, so its fields have to be set before that frame. Frames run at
 * 60 a second, which makes 30 frames half a second.
 */
#include "controllers_test_support.h"

#include "controllers/destroy_in_time.h"
#include "controllers/do_tween_controller.h"
#include "controllers/extention_methods.h"
#include "controllers/score_anim.h"
#include "controllers/set_tablet_view.h"
#include "controllers/simple_rotation.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_test_support.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

using namespace controllers_test;
using Orchardline::Controllers::AudioManager;

namespace {

// Reports a fixed screen size and pixel density, so the tablet decision can be tested without a
// real display.
class ScreenOf : public engine::PlatformBackend {
  public:
    ScreenOf(int w, int h, float dpi) : w_(w), h_(h), dpi_(dpi) {}
    int ScreenWidth() const override { return w_; }
    int ScreenHeight() const override { return h_; }
    float Dpi() const override { return dpi_; }
    bool OpenUrl(const std::string&) override { return false; }
    void MoveTaskToBack() override {}
    bool Headless() const override { return true; }

  private:
    int w_, h_;
    float dpi_;
};

class SharedUtilitiesTest : public ScreenFlowTest {};

TEST_F(SharedUtilitiesTest, TheTabletTestUsesTheDiagonalAndTheWholeRatio) {
    EXPECT_TRUE(SetTabletView::IsTablet(2048, 1536, 264)); // about 9.7 inches, ratio 1
    EXPECT_TRUE(SetTabletView::IsTablet(1536, 2048, 264));
    // The diagonal is sqrt(2400² + 1080²) / 400, about 6.6 inches, and 2400 / 1080 = 2.2 is cut to
    // 2. The phone below has a whole ratio of 1 (1920 / 1080 = 1.8), so there it is the short
    // diagonal that decides.
    EXPECT_FALSE(SetTabletView::IsTablet(2400, 1080, 400)) << "about 6.6 inches but a whole ratio of 2";
    EXPECT_FALSE(SetTabletView::IsTablet(1080, 1920, 480)) << "a 4.6 inch phone";
    // A density of zero gives no usable diagonal, and the answer must then be false.
    EXPECT_FALSE(SetTabletView::IsTablet(1000, 1000, 0));
}

TEST_F(SharedUtilitiesTest, AWindowIsWideWhenItIsWiderThanFourToThree) {
    // 1024x768 is exactly 4:3 and not wide, while one more pixel of width makes it wide. A height
    // of zero or below counts as not wide.
    const struct {
        int w, h;
        bool wide;
    } cases[] = {{1024, 768, false},  {1025, 768, true},   {900, 600, true}, {1920, 1080, true},
                 {1080, 1920, false}, {1000, 1000, false}, {0, 0, false},    {800, -1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(SetTabletView::IsWide(c.w, c.h), c.wide) << c.w << "x" << c.h;
}

TEST_F(SharedUtilitiesTest, OnATabletTheCanvasFollowsTheHeightAtStartAndAtEveryScreenChange) {
    ScreenOf tablet(1536, 2048, 264);
    // The platform must be in place before the view is added, because isTablet is already read
    // before the first frame. The engine is given a pointer to a local object, so it is set back
    // to null before the test ends.
    engine->SetPlatform(&tablet);
    auto* scaler = uiCanvas->AddComponent<engine::ui::CanvasScaler>();
    auto* view = uiCanvas->AddComponent<SetTabletView>();
    EXPECT_TRUE(view->isTablet);
    Frames(1);
    EXPECT_EQ(scaler->matchWidthOrHeight, 1.f);
    // Moving the weight off 1 makes the next write by the view visible; otherwise a missed update
    // would look the same as a good one.
    scaler->matchWidthOrHeight = 0.5f;
    stack->invokeScreenStatusMethod(true, "");
    EXPECT_EQ(scaler->matchWidthOrHeight, 0.5f) << "an empty name changes nothing";
    stack->invokeScreenStatusMethod(false, "SettingsDialog");
    EXPECT_EQ(scaler->matchWidthOrHeight, 1.f);
    uiCanvas->SetActive(false);
    scaler->matchWidthOrHeight = 0.5f;
    stack->invokeScreenStatusMethod(true, "SettingsDialog");
    EXPECT_EQ(scaler->matchWidthOrHeight, 0.5f) << "no longer listening while disabled";
    engine->SetPlatform(nullptr);
}

TEST_F(SharedUtilitiesTest, OnAPhoneTheCanvasKeepsItsWeight) {
    ScreenOf phone(1080, 2400, 400);
    engine->SetPlatform(&phone);
    auto* scaler = uiCanvas->AddComponent<engine::ui::CanvasScaler>();
    scaler->matchWidthOrHeight = 0.25f;
    auto* view = uiCanvas->AddComponent<SetTabletView>();
    Frames(1);
    stack->invokeScreenStatusMethod(true, "MainMenu");
    EXPECT_FALSE(view->isTablet);
    EXPECT_EQ(scaler->matchWidthOrHeight, 0.25f);
    engine->SetPlatform(nullptr);
}

TEST_F(SharedUtilitiesTest, SimpleRotationStepsAtMostOncePerFrameAndOnlyAfterItsTimeStep) {
    engine::GameObject* icon = engine->CreateObject("Spinner");
    auto* spin = icon->AddComponent<SimpleRotation>();
    spin->_mainIcon = icon;
    engine->Step(0.1); // start
    // Each 0.1 s frame is long enough for two steps of 0.05 s, yet the icon turns by 36 and not
    // 72: time left over in a long frame is not caught up.
    for (int i = 1; i <= 3; ++i) {
        engine->Step(0.1); // 10 frames a second: one step every frame
        EXPECT_FLOAT_EQ(icon->rect().localRotation, 36.f * i);
    }
    // At 60 frames a second the 0.05 s step takes three frames.
    icon->rect().localRotation = 0;
    // Two frames are 0.033 s, still short of the step; the third reaches 0.05 s.
    Frames(2);
    EXPECT_FLOAT_EQ(icon->rect().localRotation, 0.f);
    Frames(1);
    EXPECT_FLOAT_EQ(icon->rect().localRotation, 36.f);
    Frames(3);
    EXPECT_FLOAT_EQ(icon->rect().localRotation, 72.f);
}

TEST_F(SharedUtilitiesTest, DoTweenControllerWithNoTargetDoesNotMove) {
    engine::GameObject* o = engine->CreateObject("Deco");
    o->rect().anchoredPosition = {40, 50};
    o->AddComponent<DoTweenController>();
    Wait(1.5);
    EXPECT_EQ(o->rect().anchoredPosition, (engine::Vec2{40, 50}));
}

TEST_F(SharedUtilitiesTest, DoTweenControllerMovesThereAndBack) {
    engine::GameObject* o = engine->CreateObject("Deco");
    auto* t = o->AddComponent<DoTweenController>();
    t->_targetLocation = {100, 0, 0};
    t->_doTweenType = DoTweenType::MovementTwoWay;
    Frames(60); // starts in the first, arrives in the 60th
    EXPECT_NEAR(o->WorldPosition().x, 100.f, 0.01f);
    Frames(60); // the way back starts 1 s after the start
    EXPECT_NEAR(o->WorldPosition().x, 0.f, 0.01f);
}

TEST_F(SharedUtilitiesTest, DoTweenControllerMovesScalesAndColoursInSequence) {
    engine::GameObject* o = engine->CreateObject("Deco");
    auto* image = o->AddComponent<engine::ui::Image>();
    auto* t = o->AddComponent<DoTweenController>();
    t->_targetLocation = {0, 60, 0};
    t->_doTweenType = DoTweenType::MovementOneWayColorChangeAndScale;
    t->_targetColor = {1, 0, 0, 1};
    // The first frame starts the component, so the waits below are measured from the start of its
    // sequence.
    Frames(1);
    Wait(1.0);
    EXPECT_NEAR(o->WorldPosition().y, 60.f, 0.5f);
    EXPECT_NEAR(o->rect().localScale.x, 1.f, 0.1f) << "the scale comes after the move";
    Wait(0.5);
    Frames(1);
    EXPECT_NEAR(o->rect().localScale.x, 3.f, 0.01f);
    Wait(1.0);
    Frames(1);
    // The target colour is given in the range 0 to 1 and the image stores 0 to 255, so {1, 0, 0,
    // 1} arrives as {255, 0, 0, 255}.
    EXPECT_EQ(image->color, (engine::Color{255, 0, 0, 255}));
}

TEST_F(SharedUtilitiesTest, ScoreAnimGrowsFadesInThenBobsFiveTimes) {
    engine::GameObject* score = engine->CreateObject("Score");
    // Scale and opacity start at zero here so that growing and fading in can be seen in the final
    // values.
    score->rect().localScale = {0, 0, 0};
    auto* label = score->AddComponent<engine::ui::Text>();
    label->SetOpacity(0);
    auto* anim = engine->CreateObject("ScoreAnim")->AddComponent<ScoreAnim>();
    anim->ScoreOBJ = score;
    Frames(1);
    Wait(2.0);
    Frames(1);
    EXPECT_NEAR(score->rect().localScale.x, 1.f, 1e-3);
    EXPECT_NEAR(label->opacity(), 1.f, 1e-2);
    // Each play of the bob lasts 2 s. Play 1 ends at 2, play 2 at 0, and the 6 s wait covers plays
    // 3 to 5 (2, 0, 2). An odd number of plays therefore leaves the score raised.
    Wait(2.0);
    EXPECT_NEAR(score->WorldPosition().y, 2.f, 0.05f);
    Wait(2.0);
    EXPECT_NEAR(score->WorldPosition().y, 0.f, 0.05f) << "there and back";
    Wait(6.0);
    Frames(2);
    EXPECT_NEAR(score->WorldPosition().y, 2.f, 0.05f) << "five plays end up there";
    EXPECT_EQ(engine->Tweens().ActiveCount(), 0u);
}

TEST_F(SharedUtilitiesTest, DestroyInTimeRemovesItsObjectAfterTheDelay) {
    engine::GameObject* o = engine->CreateObject("Sparkle");
    // The reference turns false once the object is gone, whereas the raw pointer could not be
    // tested after that.
    engine::Ref<engine::GameObject> ref = o->SelfRef();
    o->AddComponent<DestroyInTime>();
    Frames(29);
    EXPECT_TRUE(ref);
    // FIXME: the engine's delayed Destroy compares its deadline without the tolerance its
    // invocations and routines use, so a 0.5 s delay may take the 31st frame instead of the 30th.
    Frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(SharedUtilitiesTest, AudioHelpersRespectTheSoundSwitch) {
    audio_test::AssetDir assets;
    // The audio system is a local, so it dies at the end of this body, earlier than the fixture
    // would release its engine. That is why the engine is reset by hand on the last line.
    engine::AudioSystem audio(std::make_unique<engine::SilentAudioBackend>(), engine.get());
    audio.SetAssetRoot(assets.root());
    auto* source = engine->CreateObject("Fx")->AddComponent<engine::AudioSource>();
    auto clip = engine::AudioClip::Load("quarter");

    // The switch is static, shared by all sources. No time passes between the next calls, so the
    // one-shot count only adds up: 0 while muted, 1 when forced, 2 when switched on.
    AudioManager::SoundStatus = false;
    AudioManager::audio_playOneShot(source, clip);
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    AudioManager::audio_playOneShot(source, clip, true);
    EXPECT_EQ(source->oneShotsPlaying(), 1) << "fromPlayer plays whatever the switch";
    AudioManager::SoundStatus = true;
    AudioManager::audio_playOneShot(source, clip);
    EXPECT_EQ(source->oneShotsPlaying(), 2);

    AudioManager::audio_play(source, engine::AudioClip::Load("second"));
    EXPECT_TRUE(source->isPlaying());
    AudioManager::audio_play(source); // keeps the clip
    EXPECT_EQ(source->clip()->name(), "second");
    // A delayed play replaces the clip and silences the source until the delay is over.
    AudioManager::audio_playDelayed(source, 0.5, clip);
    EXPECT_FALSE(source->isPlaying());
    Wait(0.5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip()->name(), "quarter");
    engine.reset(); // its sources go before the audio system
}

TEST_F(SharedUtilitiesTest, ResetRectTransformFillsTheAnchors) {
    engine::GameObject* o = engine->CreateObject("W");
    o->rect().anchoredPosition = {3, 4};
    o->rect().localScale = {2, 2, 2};
    o->rect().sizeDelta = {10, 10};
    // The three fields start away from their reset values, so each expectation proves a write.
    ExtentionMethods::ResetRectTransform(o);
    EXPECT_EQ(o->rect().anchoredPosition, (engine::Vec2{0, 0}));
    EXPECT_EQ(o->rect().localScale, (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(o->rect().sizeDelta, (engine::Vec2{0, 0}));
    EXPECT_FALSE(ExtentionMethods::OnWindowSpawned(o));
    EXPECT_FALSE(ExtentionMethods::OnWindowDespawned(o));
}

} // namespace
