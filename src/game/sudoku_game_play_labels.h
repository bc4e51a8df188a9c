#pragma once
#include <string>

namespace engine::ui {
class Text;
}

// Writes a text into a label of the game screen (title, pencil ON/OFF); nullptr is skipped.
void SetLabelText(engine::ui::Text* label, const std::string& text);
