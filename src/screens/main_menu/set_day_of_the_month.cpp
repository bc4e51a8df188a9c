/*
 * Fills the text label on its own object with the day number; an object without one is left alone.
 */
#include "screens/main_menu/set_day_of_the_month.h"

#include <cstdio>
#include <string>

#include "engine/ui/text.h"
#include "widgets/date_label_clock.h"

// Format "dd", then stripped of its leading "0" characters.
void SetDayOfTheMonth::Start() {
    const std::tm today = DateLabelClock::Today();
    char dd[8];
    std::snprintf(dd, sizeof dd, "%02d", today.tm_mday);
    std::string text = dd;
    // The 5th gives "05" and then "5"; the 10th stays "10".
    text.erase(0, text.find_first_not_of('0'));
    if (auto* label = gameObject().GetComponent<engine::ui::Text>()) label->text = text;
}
