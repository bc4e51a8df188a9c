#pragma once
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/localization/font_resolver.h"
#include "engine/ui/text.h"

// Problems of the shown labels under root, one line each: overflowing text, missing glyphs in the
// label's font and, when pixelsPerUnit is given, a best fit that shrank the text to small print.
inline std::string LabelProblems(engine::GameObject* root, const std::string& languageCode,
                                 engine::FontResolver& fonts, float pixelsPerUnit = 0) {
    std::string problems;
    std::vector<engine::ui::Text*> labels;
    root->GetComponentsInChildren<engine::ui::Text>(labels);
    for (engine::ui::Text* t : labels) {
        if (!t->isActiveAndEnabled() || t->text.empty()) continue;
        const std::string where = t->gameObject().Path() + " '" + t->text + "'";
        if (!t->Fits()) problems += "overflows: " + where + "\n";
        if (pixelsPerUnit > 0) {
            // Best fit may shrink a long translation, but not to small print.
            const float wanted = std::min(t->fontSize, 40.f) * pixelsPerUnit;
            if (t->LastPixelSize() < wanted * 0.62f)
                problems += "shrunk to " + std::to_string(t->LastPixelSize()) + " px: " + where + "\n";
        }
        const std::string lang = t->fontLanguage.empty() ? languageCode : t->fontLanguage;
        auto choice = fonts.Resolve(lang);
        if (!choice) {
            problems += "no font for " + lang + "\n";
            continue;
        }
        if (!engine::FontResolver::MissingGlyphs(choice->regular, t->text).empty())
            problems += "missing glyphs: " + where + "\n";
    }
    return problems;
}
