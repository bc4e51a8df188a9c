/*
 * Builds the review prompt in code and registers the builder under the screen's name. The builder
 * creates the window, backdrop, panel and controller, then a column helper places the badge, texts
 * and buttons from top to bottom and finally sizes the panel to fit them. Button clicks reach the
 * controller through Refs, so the controller has to exist before the buttons are wired.
 */
#include "screens/review/review_screen_template.h"

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "screens/review/google_review_screen.h"
#include "widgets/theme.h"

namespace ReviewScreenTemplate {

namespace {

using engine::GameObject;
using namespace Theme;

// Width left for content once the padding is taken off both sides of the panel.
constexpr float kInner = kPanelWidth - 2 * kPanelPadding;

// Calls handler(the pressed button) on the controller when the button on `o` is clicked.
void OnPressed(GameObject& o, ReviewManagerController* controller,
               void (ReviewManagerController::*handler)(GameObject*)) {
    // The controller is dereferenced here, at wiring time, so it must not be null. Later, each
    // click looks both Refs up afresh and does nothing if the controller is gone.
    engine::Ref<ReviewManagerController> ref = controller->SelfRef<ReviewManagerController>();
    engine::Ref<GameObject> pressed = o.SelfRef();
    OnClick(o, [ref, pressed, handler] {
        if (ReviewManagerController* c = ref.Get()) (c->*handler)(pressed.Get());
    });
}

// Stacks objects down the panel from its top edge.
class Column {
  public:
    explicit Column(GameObject& panel, float top) : panel_(panel), y_(top) {}
    void Add(GameObject* o, float gapAfter) {
        // Offsets are negative because y grows upwards from the panel's top edge. The object's
        // height must already be set, as the next position is computed from it.
        Anchor(*o, {0.5f, 1}, {0, -y_});
        y_ += o->rect().sizeDelta.y + gapAfter;
        last_ = gapAfter;
    }
    // The gap after the last object is taken back out, so only the bottom margin follows it.
    void Finish(float bottom) { panel_.rect().sizeDelta.y = y_ - last_ + bottom; }

  private:
    GameObject& panel_;
    float y_;
    float last_ = 0;
};

} // namespace

std::shared_ptr<GameObject> BuildGoogleReviewScreen() {
    auto window = MakeWindow(kScreenName);
    MakeBackdrop(*window);
    // The height of 600 is provisional; Finish replaces it once the content has been stacked.
    GameObject* panel = MakePanel(*window, {kPanelWidth, 600});
    auto* controller = window->AddComponent<ReviewManagerController>();

    // The first object starts 64 below the top. The badge takes 168 + 32, so the title starts at
    // 264; the title takes 88 + 16, so the message starts at 368; the message takes 150 + 44, so
    // the first button starts at 562.
    Column col(*panel, 64);
    engine::ui::Image* badge = MakeRect(*panel, "Badge", Colors().accentSoft, {168, 168});
    badge->sprite = "circle";
    MakeIcon(*badge->owner(), "Icon", "star", Colors().accent, 88);
    col.Add(badge->owner(), 32);
    col.Add(MakeLabel(*panel, "Title", "Enjoying Sudoku?", kFontHeading, Colors().textPrimary, {kInner, 88},
                      {0, 0}, engine::ui::TextAnchor::MiddleCenter, true)
                ->owner(),
            16);
    engine::ui::Text* message =
        MakeLabel(*panel, "Message", "Your rating helps us make the game even better.", kFontBody,
                  Colors().textSecondary, {kInner, 150});
    message->lineSpacing = 1.15f;
    col.Add(message->owner(), 44);

    GameObject* like =
        MakeButton(*panel, "OnLikeButtonClick", "Yes", ButtonStyle::Primary, {kInner, kButtonHeight});
    OnPressed(*like, controller, &ReviewManagerController::OnLikeButtonClick);
    col.Add(like, 16);
    GameObject* no = MakeButton(*panel, "OnNoButtonPressed", "Not Now", ButtonStyle::Plain, {kInner, 112});
    OnPressed(*no, controller, &ReviewManagerController::OnNoButtonPressed);
    col.Add(no, 0);
    // The panel ends up 730 + kButtonHeight high: 562 + kButtonHeight + 16 + 112, with a last gap
    // of 0, plus 40 at the bottom.
    col.Finish(40);
    return window;
}

} // namespace ReviewScreenTemplate

void RegisterReviewTemplates(engine::Engine& engine) {
    engine.RegisterTemplate(ReviewScreenTemplate::kScreenName, ReviewScreenTemplate::BuildGoogleReviewScreen);
}
