#pragma once
#include <string>

#include "engine/core/game_object.h"

namespace engine::ui {
class Text;
}

// The notice "ConsentError": the privacy-options form could not be shown. The ad controller fills
// mError right after spawning it; the label Error_MSG shows it when the popup starts. The error
// text comes from the consent service and is not translated.
class ConsentError : public engine::Component {
  public:
    std::string mError;
    engine::ui::Text* Error_MSG = nullptr;

    // Tap; the notice closes after 0.3 s.
    void BtnCloseClick();

    void Start() override;
};
