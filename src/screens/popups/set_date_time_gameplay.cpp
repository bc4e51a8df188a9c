/*
 * Writes the date once, at Start, so a label kept open past midnight still shows the earlier day.
 */
#include "screens/popups/set_date_time_gameplay.h"

#include <string>

#include "engine/ui/text.h"
#include "widgets/date_label_clock.h"

// Format "MMMM d".
void SetDateTimeGameplay::Start() {
    // tm_mon counts from 0 and tm_mday from 1: March 5 arrives as 2 and 5.
    const std::tm today = DateLabelClock::Today();
    if (auto* label = gameObject().GetComponent<engine::ui::Text>())
        label->text = DateLabelClock::MonthName(today.tm_mon) + " " + std::to_string(today.tm_mday);
}
