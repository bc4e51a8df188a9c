// The keypad: nine keys built from a template, taps through the input gate with the tap sound and
// the KeyPressed event, hidden keys, remaining counts, and fitting the key row into its area.
#include "controllers/controllers_test_support.h"

#include "audio/ui_audio_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_test_support.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/board_events.h"
#include "game/key_pad_ui_manage.h"

using namespace controllers_test;
using engine::GameObject;
using engine::ui::Button;
using engine::ui::Text;

namespace {

// One key as the game screen's template has it: a button with an image, the digit label "Text"
// as its first child and the remaining count "NoOfRemainCount".
std::shared_ptr<GameObject> KeyTemplate() {
    auto key = GameObject::Create("Key(template)");
    key->AddComponent<engine::ui::Image>();
    key->AddComponent<Button>();
    GameObject* digit = key->CreateChild("Text");
    digit->rect().StretchToFill();
    // The "?" is a placeholder: BuildsNineKeysAndSizesTheRow can tell from it whether the keypad
    // wrote the digit itself.
    digit->AddComponent<Text>()->text = "?";
    GameObject* count = key->CreateChild("NoOfRemainCount");
    count->rect().sizeDelta = {20, 20};
    // Tests read a count that is still "9" as untouched, so a change of this start value has to be
    // carried into their expectations.
    count->AddComponent<Text>()->text = "9";
    return key;
}

// Runs the keypad on a headless engine with real audio and UI systems. SetUp prepares everything
// around the keypad and listens for KeyPressed; the keypad comes from MakePad, which each test
// calls itself so that it can choose the area's size. Until then area, row, grid and pad are null.
class KeyPadTest : public ScreenFlowTest {
  protected:
    audio_test::AssetDir assets;
    std::unique_ptr<engine::AudioSystem> audio;
    engine::AudioSource* effects = nullptr;
    engine::HeadlessPlatform platform{1080, 1920};
    std::unique_ptr<engine::ui::UiSystem> ui;
    GameObject* canvas = nullptr;
    GameObject* area = nullptr; // the keypad's own object: the area the key row fits into
    GameObject* row = nullptr;  // containerTrans
    engine::ui::GridLayoutGroup* grid = nullptr;
    KeyPadUIManage* pad = nullptr;
    // Digits in the order their events arrived, so comparing the whole list checks both the value
    // and the number of events.
    std::vector<int> pressed;
    engine::Subscription pressedToken;

    void SetUp() override {
        ScreenFlowTest::SetUp();
        // The clip has to be on disk before MakePad loads "tap". At 0.25 s it is still sounding
        // when a test counts one-shots after the frame that Tap runs.
        audio_test::WriteWav(assets.sounds() / "tap.wav", 0.25);
        audio = std::make_unique<engine::AudioSystem>(std::make_unique<engine::SilentAudioBackend>(),
                                                      engine.get());
        audio->SetAssetRoot(assets.root());
        GameObject* host = engine->CreateObject("UIAudioController");
        effects = host->AddComponent<engine::AudioSource>();
        host->AddComponent<UIAudioController>();
        engine->SetPlatform(&platform);
        ui = std::make_unique<engine::ui::UiSystem>(*engine);
        ui->Install();
        canvas = engine->CreateObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::CanvasScaler>();
        // Events() dereferences canvas, so this has to follow the canvas's creation. The lambda
        // holds this fixture, which is why the token is kept and dropped in TearDown.
        pressedToken = Events().KeyPressed.Subscribe([this](int d) { pressed.push_back(d); });
        Frames(1);
    }
    void TearDown() override {
        pressedToken.Reset();
        ui.reset(); // the UI and audio systems go before the engine they hook into
        audio.reset();
        ScreenFlowTest::TearDown();
    }

    // The keypad with a key row whose grid makes the row 700 x 100 for 64 x 64 keys:
    // 9 x 64 + 8 x 15 + 2 + 2 across, 64 + 18 + 18 down.
    void MakePad(engine::Vec2 areaSize = {1000, 200}) {
        area = engine->CreateObject("KeyPad", canvas);
        area->rect().sizeDelta = areaSize;
        // Held inactive until the fields below are set: enabling builds the keys, and that needs
        // the container and the template.
        area->SetActive(false);
        row = area->CreateChild("Keys");
        grid = row->AddComponent<engine::ui::GridLayoutGroup>();
        grid->cellSize = {64, 64};
        // Just the horizontal 15 enters the row's size: nine keys in one line have eight gaps
        // across and none down.
        grid->spacing = {15, 15};
        grid->padding = {2, 2, 18, 18};
        pad = area->AddComponent<KeyPadUIManage>();
        pad->containerTrans = row;
        pad->keyTemplate = KeyTemplate;
        pad->tapSound = engine::AudioClip::Load("tap");
        area->SetActive(true); // enabled: listens and builds the keys
        Frames(1);
    }
    // Looked up by name on each call, so after a rebuild it does not hand out a stale pointer. A
    // renamed key is no longer found under its digit, and MakePad must have run.
    GameObject* Key(int d) const { return row->Find("Key_" + std::to_string(d)); }
    // The events the keypad follows: it sits in no game screen, so those of its tree.
    BoardEvents& Events() const { return BoardEvents::Of(*canvas); }
    // The key and the named child must both exist; neither lookup is checked for null.
    std::string Label(int d, const char* child) const {
        return Key(d)->Find(child)->GetComponent<Text>()->text;
    }
    // A press and release over the key, as the player does it.
    bool Tap(const std::string& name) {
        // False means that no tappable object of that name was found. True says no more than that
        // the press and release were fed and a frame ran: a tap swallowed by the closed input gate
        // also returns true.
        std::optional<engine::Vec2> at = ui->FindTappable(name);
        if (!at) return false;
        engine->Feed({engine::InputEvent::Type::PointerDown, *at});
        engine->Feed({engine::InputEvent::Type::PointerUp, *at});
        Frames(1);
        return true;
    }
};

} // namespace

TEST_F(KeyPadTest, BuildsNineKeysAndSizesTheRow) {
    MakePad();
    EXPECT_TRUE(pad->isKeyGenerated);
    ASSERT_EQ(row->ChildCount(), 9u);
    for (int d = 1; d <= 9; ++d) {
        // Children are read by index here, not by name, which pins the order as well: child 0 is
        // Key_1 and child 8 is Key_9.
        GameObject* k = row->Child(std::size_t(d - 1));
        EXPECT_EQ(k->name(), "Key_" + std::to_string(d));
        EXPECT_TRUE(k->activeSelf());
        EXPECT_EQ(Label(d, "Text"), std::to_string(d));
    }
    EXPECT_EQ(pad->RowSize(), (engine::Vec2{700, 100}));
    EXPECT_EQ(row->rect().sizeDelta, (engine::Vec2{700, 100}));
    EXPECT_EQ(grid->constraint, engine::ui::GridLayoutGroup::Constraint::FixedColumnCount);
    // A fixed count of nine columns keeps the keys in one line; the 700 x 100 row size holds for
    // that arrangement.
    EXPECT_EQ(grid->constraintCount, 9);
}

TEST_F(KeyPadTest, ATapPlaysTheSoundBlocksInputAndRaisesTheDigit) {
    MakePad();
    ASSERT_TRUE(Tap("Key_6"));
    EXPECT_EQ(pressed, std::vector<int>{6});
    EXPECT_EQ(effects->oneShotsPlaying(), 1);
    EXPECT_FALSE(InputController::canInput()) << "blocked for 0.5 s";
    ASSERT_TRUE(Tap("Key_2")); // within the block: ignored
    EXPECT_EQ(pressed, std::vector<int>{6});
    Wait(0.5);
    EXPECT_TRUE(InputController::canInput());
    ASSERT_TRUE(Tap("Key_2"));
    EXPECT_EQ(pressed, (std::vector<int>{6, 2}));
}

TEST_F(KeyPadTest, ATapWhileInputIsBlockedPlaysNothingAndRaisesNothing) {
    MakePad();
    // The block must outlast the nine taps below, as each of them runs a frame.
    InputController::DisableInputForDelay(2);
    for (int d = 1; d <= 9; ++d)
        ASSERT_TRUE(Tap("Key_" + std::to_string(d)));
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(effects->oneShotsPlaying(), 0);
    InputController::isLoading = true; // the other way the gate is shut
    // Ends the timed block, so that isLoading alone is what holds back the next tap.
    InputController::EnableInput();
    ASSERT_TRUE(Tap("Key_1"));
    EXPECT_TRUE(pressed.empty());
    // This flag belongs to the class, not to the fixture, so it would carry over into later tests.
    InputController::isLoading = false;
}

TEST_F(KeyPadTest, WithoutListenersATapStillBlocksAndSounds) {
    MakePad();
    pressedToken.Reset();
    ASSERT_TRUE(Tap("Key_3"));
    EXPECT_EQ(effects->oneShotsPlaying(), 1);
    EXPECT_FALSE(InputController::canInput());
}

// A digit typed on the keyboard presses its key as a tap would show it: the sound, the key's press
// animation, the digit; the input gate is left as it is.
TEST_F(KeyPadTest, AKeyboardDigitSoundsAndPressesItsKey) {
    MakePad();
    pad->PressFromKeyboard(4);
    EXPECT_EQ(pressed, std::vector<int>{4});
    EXPECT_EQ(effects->oneShotsPlaying(), 1);
    EXPECT_TRUE(InputController::canInput());
    // Sampled twice: 0.05 s into the press, when the key is smaller, and about 0.35 s after it,
    // when the scale is 1 again.
    Wait(0.05);
    EXPECT_LT(Key(4)->rect().localScale.x, 1.f) << "the key shrinks";
    EXPECT_FLOAT_EQ(Key(5)->rect().localScale.x, 1.f);
    Wait(0.3);
    EXPECT_FLOAT_EQ(Key(4)->rect().localScale.x, 1.f) << "and comes back";
}

TEST_F(KeyPadTest, TheDigitComesFromTheKeysName) {
    // The text after the underscore must be an integer as a whole, with a sign allowed. Trailing
    // letters, a missing underscore, no digits or a number too large for an int all give 0, so
    // "Key_5a" is 0 and not 5.
    EXPECT_EQ(KeyPadUIManage::NumberOfKeyName("Key_5"), 5);
    EXPECT_EQ(KeyPadUIManage::NumberOfKeyName("Key_12"), 12);
    EXPECT_EQ(KeyPadUIManage::NumberOfKeyName("Key_-2"), -2);
    EXPECT_EQ(KeyPadUIManage::NumberOfKeyName("Key_+3"), 3);
    EXPECT_EQ(KeyPadUIManage::NumberOfKeyName("Key_x"), 0);
    EXPECT_EQ(KeyPadUIManage::NumberOfKeyName("Key_"), 0);
    EXPECT_EQ(KeyPadUIManage::NumberOfKeyName("Key5"), 0);
    EXPECT_EQ(KeyPadUIManage::NumberOfKeyName("Key_5a"), 0);
    EXPECT_EQ(KeyPadUIManage::NumberOfKeyName("Key_99999999999"), 0);
    MakePad();
    // Renamed after the build, yet the tap raises 0 and not 4: the digit is read from the name
    // when the key is tapped. An unreadable name still raises an event.
    Key(4)->SetName("Key_x");
    ASSERT_TRUE(Tap("Key_x"));
    EXPECT_EQ(pressed, std::vector<int>{0});
}

TEST_F(KeyPadTest, AHiddenKeyStaysVisibleWithoutLabelCountOrTap) {
    MakePad();
    // KeyHide carries the hide flag first and the digit second; RemainNumbers carries the digit
    // first and the count second.
    Events().KeyHide.Raise(true, 7);
    GameObject* k = Key(7);
    EXPECT_TRUE(k->activeSelf());
    EXPECT_FALSE(k->Find("Text")->activeSelf());
    EXPECT_FALSE(k->Find("NoOfRemainCount")->activeSelf());
    EXPECT_FALSE(k->GetComponent<Button>()->interactable);
    EXPECT_TRUE(k->GetComponent<engine::ui::Image>()->enabled()) << "the background stays";
    // The result is left unchecked, because what matters is that neither an event nor a sound
    // follows.
    Tap("Key_7");
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(effects->oneShotsPlaying(), 0);
    // The other keys are untouched.
    EXPECT_TRUE(Key(6)->Find("Text")->activeSelf());
    EXPECT_TRUE(Key(6)->GetComponent<Button>()->interactable);

    Events().KeyHide.Raise(false, 7);
    EXPECT_TRUE(k->Find("Text")->activeSelf());
    EXPECT_TRUE(k->Find("NoOfRemainCount")->activeSelf());
    EXPECT_TRUE(k->GetComponent<Button>()->interactable);
    ASSERT_TRUE(Tap("Key_7"));
    EXPECT_EQ(pressed, std::vector<int>{7});
    // A digit without a key is ignored.
    pad->KeyHideShow(true, 0);
    pad->KeyHideShow(true, 10);
}

TEST_F(KeyPadTest, RemainingCountShowsZeroForNegatives) {
    MakePad();
    Events().RemainNumbers.Raise(4, -1);
    EXPECT_EQ(Label(4, "NoOfRemainCount"), "0");
    Events().RemainNumbers.Raise(4, 6);
    EXPECT_EQ(Label(4, "NoOfRemainCount"), "6");
    pad->KeyRemainCountShow(9, 0);
    EXPECT_EQ(Label(9, "NoOfRemainCount"), "0");
    EXPECT_EQ(Label(8, "NoOfRemainCount"), "9") << "other keys untouched";
    pad->KeyRemainCountShow(12, 3); // no such key
}

TEST_F(KeyPadTest, ADisabledKeypadDoesNotListen) {
    MakePad();
    area->SetActive(false);
    // Both changes would show if they were heard: the count would turn to 2 and the digit label
    // would go inactive.
    Events().RemainNumbers.Raise(4, 2);
    Events().KeyHide.Raise(true, 4);
    EXPECT_EQ(Label(4, "NoOfRemainCount"), "9");
    EXPECT_TRUE(Key(4)->Find("Text")->activeSelf());
}

TEST_F(KeyPadTest, EnabledAgainItBuildsTheKeysAfresh) {
    MakePad();
    area->SetActive(false);
    area->SetActive(true);
    for (int d = 1; d <= 9; ++d)
        ASSERT_NE(Key(d), nullptr);
    // The new keys can be found at once, but the total is taken after a frame, which gives the
    // first build's keys time to go. Left in the row, they would make it 18.
    Frames(1);
    EXPECT_EQ(row->ChildCount(), 9u) << "the keys of the first build are gone";
    ASSERT_TRUE(Tap("Key_8"));
    EXPECT_EQ(pressed, std::vector<int>{8}) << "one tap, one event";
}

TEST(KeyPadFit, TheScaleOnlyEverShrinks) {
    // Arguments are area width, area height, row width, row height. The result is the smaller of
    // the two ratios: 350/700 = 0.5 and 80/100 = 0.8 give 0.5, while a height of 40 gives 0.4.
    EXPECT_EQ(KeyPadUIManage::FitScale(350, 80, 700, 100), 0.5f);
    EXPECT_EQ(KeyPadUIManage::FitScale(350, 40, 700, 100), 0.4f);
    EXPECT_EQ(KeyPadUIManage::FitScale(800, 50, 700, 100), 0.5f);
    // The height ratio is exactly 1 and the width ratio above it, so there is nothing to shrink
    // and no scale is returned.
    EXPECT_EQ(KeyPadUIManage::FitScale(800, 100, 700, 100), std::nullopt) << "fits: kept";
    EXPECT_EQ(KeyPadUIManage::FitScale(1400, 1000, 700, 100), std::nullopt) << "never enlarged";
    // A row size of zero or below, or a NaN on either side, yields no scale instead of a
    // meaningless one.
    EXPECT_EQ(KeyPadUIManage::FitScale(350, 80, 0, 100), std::nullopt);
    EXPECT_EQ(KeyPadUIManage::FitScale(350, 80, 700, -1), std::nullopt);
    EXPECT_EQ(KeyPadUIManage::FitScale(std::nanf(""), 80, 700, 100), std::nullopt);
    EXPECT_EQ(KeyPadUIManage::FitScale(350, 80, std::nanf(""), 100), std::nullopt);
}

TEST_F(KeyPadTest, GirdSizeCalculateFitsTheRowIntoTheArea) {
    const std::pair<engine::Vec2, float> cases[] = {
        {{350, 80}, 0.5f}, {{350, 40}, 0.4f}, {{800, 50}, 0.5f}, {{1000, 200}, 1.0f}};
    // The last case has room to spare on both axes, so the row stays at scale 1.
    for (auto [size, scale] : cases) {
        MakePad(size);
        pad->GirdSizeCalculate();
        EXPECT_FLOAT_EQ(row->rect().localScale.x, scale) << size.x << " x " << size.y;
        EXPECT_FLOAT_EQ(row->rect().localScale.y, scale);
        EXPECT_FLOAT_EQ(row->rect().localScale.z, scale);
        // Removes this keypad before the next MakePad, which overwrites area, row, grid and pad.
        engine::Destroy(area);
        Frames(1);
    }
}

TEST_F(KeyPadTest, ASizeChangeRefitsThe015SecondsLater) {
    MakePad({1000, 200});
    Frames(2);
    EXPECT_FLOAT_EQ(row->rect().localScale.x, 1.0f);
    area->rect().sizeDelta = {350, 80};
    Frames(1); // the layout sees the new size
    Wait(0.1);
    EXPECT_FLOAT_EQ(row->rect().localScale.x, 1.0f) << "not yet";
    // Together with the 0.1 s above this passes the 0.15 s delay; the scale becomes 350/700 = 0.5.
    Wait(0.06);
    EXPECT_FLOAT_EQ(row->rect().localScale.x, 0.5f);
    // A second change within the delay replaces the pending refit.
    area->rect().sizeDelta = {350, 40};
    Frames(1);
    Wait(0.05);
    area->rect().sizeDelta = {700, 80};
    Frames(1);
    // About 0.17 s after the first change but 0.12 s after the second. Had the first refit
    // survived, it would have run by now and set 40/100 = 0.4.
    Wait(0.12);
    EXPECT_FLOAT_EQ(row->rect().localScale.x, 0.5f) << "the first refit was cancelled";
    Wait(0.05);
    // Now the second change's delay has passed: 700/700 = 1 and 80/100 = 0.8 give 0.8. The scale
    // rises from 0.5, so a refit measures the unscaled row and does not multiply onto the earlier
    // scale.
    EXPECT_FLOAT_EQ(row->rect().localScale.x, 0.8f);
}
