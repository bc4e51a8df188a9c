#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "profile/constants.h"

namespace engine::ui {
class Button;
}

// How a button acknowledges a tap (through UIAudioController).
enum class ButtonFeedback {
    Tap,         // "tap": OnButtonTap(), the sound and the animation on the selected object
    TapOnButton, // "tap on the button": OnButtonTap(the pressed object, true)
    CloseSound,  // PlayButtonCloseSound()
    None,        // no sound and no animation
};

// The steps a button handler takes; the defaults are those of the pattern.
struct ButtonActionOptions {
    // The component the delayed action is invoked on; BindButton's default: the button itself.
    engine::Component* invoker = nullptr;
    // The invocation's name; BindButton's default: the handler's name.
    std::string actionName{};
    ButtonFeedback feedback = ButtonFeedback::Tap;
    // false: the handler does not consult the gate (e.g. BtnShowGameHelp).
    bool checkInput = true;
    // Seconds the gate closes for; <= 0 leaves the gate alone.
    float blockSeconds = 0.5f;
    // Seconds until the action; <= 0 runs it at once, after the feedback.
    float delay = Constants::MethodInvokeDelay;
};

// The button handler pattern, once for every screen:
//   1. if the input gate refuses input, ignore the tap;
//   2. block input for 0.5 s;
//   3. tap feedback through UIAudioController (the tap sound if sound is on, and the press
//      animation on the button);
//   4. run the action after Constants::MethodInvokeDelay (0.3 s) as an invocation by name on a
//      component (so it can be cancelled by that name, and it ends with that component); a tap on
//      the front window of the screen stack is void when another window is in front by then.
//
// A screen binds each button once, naming the button object after its handler (scripts tap buttons by name):
//   ButtonAction::BindButton(playButton, "BtnPlayClick", [this] { LoadGamePlay(); },
//                            {.invoker = this, .actionName = "LoadGamePlay"});
// and a handler that code calls directly runs the same steps through Perform:
//   void MainMenu::BtnPlayClick() { ButtonAction::Perform(*this, "LoadGamePlay", [this] { LoadGamePlay(); });
//   }
// Screens that act differently pass options (a 0.5 s wait, no input check, the button's own
// transform for the animation, no sound).
class ButtonAction {
  public:
    using Feedback = ButtonFeedback;
    using Options = ButtonActionOptions;

    // Runs the pattern for a tap on `pressed` (may be null); false when the gate refused it.
    // The action is invoked on `invoker` under actionName (else options.actionName, else "Action").
    static bool Perform(engine::Component& invoker, const std::string& actionName,
                        std::function<void()> action, const Options& options = {},
                        engine::GameObject* pressed = nullptr);

    // Names the button's object handlerName and adds the pattern to its onClick; returns the
    // listener's id on that onClick (which lives and goes with the button).
    static uint64_t BindButton(engine::ui::Button* button, const std::string& handlerName,
                               std::function<void()> action, Options options = {});

  private:
    // The front window of the screen stack when `object` lies inside it, else nullptr.
    static engine::GameObject* FrontWindowOf(engine::GameObject* object);
};
