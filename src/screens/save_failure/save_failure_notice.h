#pragma once
#include "engine/core/event.h"
#include "engine/core/game_object.h"

// A small notice over every screen that the game's progress could not be saved (an unwritable
// folder, a full disk). It shows once for each streak of failed saves (engine::SaveStatus), for
// kShowSeconds, and never takes a tap: play goes on under it. The log says which file failed and why.
class SaveFailureNotice : public engine::Component {
  public:
    // The notice's panel, shown and hidden here; its label follows the language by itself.
    engine::Ref<engine::GameObject> panel;

    static constexpr double kShowSeconds = 4.0;
    static constexpr const char* kHide = "HideNotice";

    bool Showing() const;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

  private:
    void ShowUntoldStreak();
    void Show();

    engine::Subscription failed_;
    int shownStreak_ = 0;
};

// The notice's template on `canvas` (the main scene's notice canvas), hidden until a save fails. It
// takes no pointer input.
void BuildSaveFailureNotice(engine::GameObject& canvas);
