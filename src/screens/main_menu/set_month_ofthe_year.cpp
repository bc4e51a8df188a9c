/*
 * Writes the current month's name into its object's text label, passing on tm_mon, which counts
 * from 0.
 */
#include "screens/main_menu/set_month_ofthe_year.h"

#include "engine/ui/text.h"
#include "widgets/date_label_clock.h"

// Format "MMMM".
void SetMonthOftheYear::Start() {
    if (auto* label = gameObject().GetComponent<engine::ui::Text>())
        label->text = DateLabelClock::MonthName(DateLabelClock::Today().tm_mon);
}
