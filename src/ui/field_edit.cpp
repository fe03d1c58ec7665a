// Editing a field until its value is accepted, and clicks on choice rows.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/fault_trap.h"
#include "ui/toolkit_internal.h"

namespace ui {

int ParseNumber(const std::string& text, Extended& value) {
    const int n = static_cast<int>(text.size());
    int i = 0;
    auto digit = [&](int k) { return k < n && std::isdigit(static_cast<unsigned char>(text[k])); };
    while (i < n && text[i] == ' ') ++i;
    int start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    int digits = 0;
    while (digit(i)) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (digit(i)) ++i, ++digits;
    }
    if (digits == 0) return i + 1;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digit(i)) return i + 1;
        while (digit(i)) ++i;
    }
    if (i < n) return i + 1;
    Extended parsed;
    {
        platform::MaskedFaults masked;  // the C library's conversion may overflow internally
        parsed = std::strtold(text.c_str() + start, nullptr);
    }
    // Values are kept in 64-bit arrays by the commands that read them: a value beyond their
    // range is refused like a wrong character.
    if (!std::isfinite(parsed) || std::fabs(parsed) > std::numeric_limits<double>::max())
        return start + 1;
    value = parsed;
    return 0;
}

void EditField(Widget& field) {
    int cursor = static_cast<int>(field.text.size()) + 1;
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
            if (value > field.maxValue || value < field.minValue) {
                cursor = 1;
                continue;
            }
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
