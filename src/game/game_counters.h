#pragma once
#include <string>

#include "profile/game_selection.h"

struct GameServices;

// What a game type counts and tells: the title key of its game screen, its analytics event on
// opening ("mode_easy" ...), and its stored counters of games started and completed
// ("TotalStartedEasyGames", "TotalCompletedEasyGames" ...). A type outside Easy..Daily counts
// nothing and tells nothing (its title is Easy's).
class GameCounters {
  public:
    explicit GameCounters(const GameServices& services) : services_(services) {}

    // Easy..Daily: a type with a row of its own.
    static bool Known(GameSelectionType type);

    std::string TitleKey() const;
    // The game screen opened: the type's analytics event.
    void CountOpened() const;
    void CountStarted() const;
    void CountCompleted() const;
    // A finished game (won, or given up after its last mistake) joins the type's history, with the
    // play time the timer stored when it paused for the end.
    void RecordFinished(bool won) const;
    void Event(const std::string& eventName) const;

  private:
    GameSelectionType Type() const;
    const GameServices& services_;
};
