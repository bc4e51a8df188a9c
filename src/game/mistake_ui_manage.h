#pragma once
#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "rules/game_state.h"

namespace engine::ui {
class Text;
}

// The mistake counter of the game screen: a label "count/limit". It shows the count the game tells
// (OnMistakeSet of its screen's BoardEvents, after a wrong number and when a game is loaded) and 0 after a
// restart or a second chance; the game judges the count against the limit itself.
class MistakeUIManage : public engine::Component {
  public:
    static constexpr int kDefaultMistakeLimit = rules::kDefaultMistakeLimit;

    int currentMistakeCount = 0;                  // mistakes in this game, as told
    int totalMistakeCount = kDefaultMistakeLimit; // the limit
    engine::ui::Text* mistakeText = nullptr;      // this object's own label

    // Reads the limit from "total_mistake", listens, takes its label, shows the count.
    void OnEnable() override;
    void OnDisable() override;

    // The game's count, shown.
    void setGameUI(int count);
    // Restart and second chance: the count back to 0.
    void ResetGameUI();

    // The label text, "1/3".
    std::string LabelText() const;
    // A stored limit as used: values of 0 or less (a remote value can be anything) give the default.
    static int EffectiveLimit(int stored);

  private:
    void ShowCount();
    engine::Subscriptions subs_;
};
