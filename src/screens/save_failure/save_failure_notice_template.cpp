/*
 * Builds the hidden panel that reports a failed save, near the top of the canvas, and attaches the
 * component that shows it.
 */
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "screens/save_failure/save_failure_notice.h"
#include "widgets/theme.h"

using namespace engine;

void BuildSaveFailureNotice(GameObject& canvas) {
    ui::Image* panel =
        Theme::MakeRect(canvas, "SaveFailureNotice", Theme::Colors().tooltip, {900, 120}, {}, 30);
    // Panel and label both give up pointer input, so taps reach the screen below.
    panel->raycastTarget = false;
    panel->shadow = true;
    panel->shadowOffset = {0, -6};
    panel->shadowSoftness = 18;
    panel->shadowColor = Theme::WithAlphaByte(Theme::Colors().shadow, 60);
    Theme::Anchor(panel->gameObject(), {0.5f, 1}, {0, -150});
    ui::Text* text = Theme::MakeLabel(panel->gameObject(), "Text", "Your progress could not be saved",
                                      Theme::kFontSmall, Theme::Colors().tooltipText, {840, 96});
    text->raycastTarget = false;
    panel->gameObject().SetActive(false);
    // The component sits on the canvas, not on the panel it hides, so hiding the panel does not
    // end its subscription.
    auto* notice = canvas.AddComponent<SaveFailureNotice>();
    notice->panel = panel->gameObject().SelfRef();
}
