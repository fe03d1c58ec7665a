// Editing a field until its value is accepted, and clicks on choice rows.
#include <cmath>

#include "base/field_number.h"
#include "ui/toolkit_internal.h"

namespace ui {

// Edits a field until its value is acceptable and turns clicks on a choice row into selections.
// EditField reruns EditLine with the cursor at the trouble spot while a number is malformed or out
// of range. Both functions end with a redraw through DrawWidget.
void EditField(Widget& field) {
    int cursor = static_cast<int>(field.text.size()) + 1;
    // Matches where DrawField puts the value: title width plus 4, plus 3.
    int x = field.x + TextWidth8(field.title) + 7;
    for (;;) {
        SetClientArea(*field.owner);
        EditLine(field.text, x, field.y, cursor, field.columns);
        if (field.valueType == ValueType::Text) break;
        Extended value = 0;
        int wrong = ParseNumber(field.text, value);
        if (wrong != 0) {
            cursor = wrong;
            continue;
        }
        field.realValue = value;
        if (field.valueType == ValueType::Integer) {
            // The range is tested before rounding, so 10.4 fails a maximum of 10.
            if (value > field.maxValue || value < field.minValue) {
                cursor = 1;
                continue;
            }
            // 2.5 is stored as 2 and 3.5 as 4.
            field.intValue = static_cast<std::int16_t>(std::nearbyint(value));  // halves to even
        }
        break;
    }
    SetClientArea(*field.owner);
    DrawWidget(field, false);
}

void ClickChoice(Widget& choice) {
    const ToolkitState& g = Toolkit();
    int sum = TextWidth8(choice.title) + 4;
    if (g.EventX > sum && choice.itemCount > 0) {
        // A click beyond the last box counts as the last item.
        int item = choice.itemCount;
        for (int i = 1; i <= choice.itemCount; ++i) {
            sum += TextWidth8(choice.items[i - 1]) + 5;
            if (sum >= g.EventX) {
                item = i;
                break;
            }
        }
        if (choice.singleChoice) {
            choice.selected = static_cast<std::int16_t>(item);
        } else {
            choice.selected = static_cast<std::int16_t>(choice.selected ^ (1 << (item - 1)));
        }
    }
    DrawWidget(choice, false);
}

}  // namespace ui
