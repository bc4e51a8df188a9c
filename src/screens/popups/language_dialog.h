#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/localization/localization.h"

namespace engine::ui {
class Toggle;
}

// The language popup "LanguageDialog", opened from the settings dialog: the list of the 24
// languages, the current one marked and scrolled into view; choosing one switches the localisation
// package to it (which keeps it across launches) and tells the rest of the system through
// UserProfile::LanguageChangedFunction. The dialog stays open.
class LanguageDialog : public engine::Component {
  public:
    // One of the localisation package's language names (the names of the children of
    // ToggleParent).
    bool IsLanguageName(std::string_view name) const;

    // ---- Fields ----------------------------------------------------------------------------------
    // One child per language, named by the language; each has a child "Toggle" with a toggle and
    // is the button that chooses the language. The scroll view's content.
    engine::GameObject* ToggleParent = nullptr;
    // The scrolling list (carries the ScrollRect); shown 0.13 s after the dialog is enabled.
    engine::GameObject* ScrollContentView = nullptr;
    // Every language toggle (filled with the rows).
    std::vector<engine::ui::Toggle*> ToggleList;
    // Builds one language's row under ToggleParent (set on the template). The rows are built at the
    // first showing, from the languages of the localisation service the dialog is handed.
    std::function<void(engine::GameObject& list, LanguageDialog& dialog,
                       const engine::LanguageInfo& language)>
        makeRow;

    // ---- Handlers ----------------------------------------------------------------------------------
    // Tap (no argument); at once, if the currently selected object exists and carries a button:
    // LanguageChange(name, that object). Input blocked for 0.5 s first.
    void BtnLanguageClick(const std::string& name);
    // Tap on the button; after 0.3 s OnCloseDialog.
    void BtnCloseClick(engine::GameObject* pressed);

    // Every toggle off; the pressed object's "Toggle" on; the language set when it is one of the 24;
    // LanguageChangedFunction(name) in any case.
    void LanguageChange(const std::string& name, engine::GameObject* pressed);
    void OnCloseDialog();

    void OnEnable() override;

    static constexpr double kShowListDelay = 0.13;
    static constexpr double kScrollDelay = 0.2;
    static constexpr double kScrollSeconds = 0.3;

  private:
    engine::Routine ListRoutine();
};
