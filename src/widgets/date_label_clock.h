#pragma once
#include <ctime>
#include <string>

// Today's local date for the date labels (SetDateTimeGameplay, SetDayOfTheMonth,
// SetMonthOftheYear), from the engine's wall clock (the virtual clock in headless runs, so --now
// steers it). Month names are English whatever the language.
namespace DateLabelClock {

// Today, local time.
std::tm Today();
// "January" .. "December" for tm_mon 0..11 ("" outside).
std::string MonthName(int month0);

} // namespace DateLabelClock
