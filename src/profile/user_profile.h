#pragma once
#include <functional>
#include <string>

#include "controllers/singleton.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "profile/game_selection.h"

// The run's choices passed from screen to screen, the language-change relay and the store's
// in-app review flow. One instance for the whole run (Singleton); nothing of it is stored: every
// launch starts from the initial values below.
class UserProfile : public Orchardline::Controllers::Singleton<UserProfile> {
  public:
    // The game to be entered from the menu flow is the Daily challenge.
    bool isDaily = false;
    // The main menu has not started yet in this run (cleared by its first start).
    bool isLaunch = true;
    // Game type of the game being started or played.
    GameSelectionType currentGameSelectionType = GameSelectionType::Easy;
    // NewGame: the game screen generates a puzzle; Continue: it loads the type's saved game.
    GamePlayType currentGamePlayType = GamePlayType::NewGame;

    // Listeners told of a language change, with the language name. Listeners add themselves when
    // enabled and remove themselves when disabled (Subscribe returns a scoped token).
    static inline engine::Event<std::string> LanguageChangesEvent;
    static engine::Event<std::string>::Id
    AddLanguageChangesListener(std::function<void(std::string)> listener);
    static void RemoveLanguageChangesListener(engine::Event<std::string>::Id id);

    // Calls every LanguageChangesEvent listener with LangName, in the order they were added;
    // nothing without listeners. Called by the language dialog after every choice.
    static void LanguageChangedFunction(const std::string& LangName);

    // The store's in-app review flow, a routine run on this component (so that it outlives the
    // review prompt screen): ask the review client for a review flow and wait; on any error code
    // end; else launch the flow with the returned info and wait; end. Changes no state and reports
    // nothing. The client is standins::ReviewService::DefaultInstance() (install another service to
    // steer it).
    engine::Routine RequestReviewFlow();
    // Starts RequestReviewFlow on this component under the name "RequestReviewFlow"
    // (what the review prompt's like button does).
    void StartRequestReviewFlow();
};
