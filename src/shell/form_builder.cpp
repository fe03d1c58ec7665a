// Creation helpers of the forms.
#include "shell/form_builder.h"

#include <algorithm>
#include <utility>

#include "shell/program.h"
#include "ui/toolkit.h"

namespace {

// Creates windows, fields, choices, buttons and canvases with their position, start value and
// handler already set. Callers use the typed helpers directly or pass a FieldSpec to NewField,
// which picks the helper for its kind; ChosenValue, Choose and Yes translate between a choice's
// selected position and the values in its FieldSpec. Positions, sizes and integer values are
// narrowed to 16 bits, so they must lie within -32768..32767. Nothing is attached to a parent
// here, so the order of creation matters to the caller.
Widget* NewPlaced(WidgetKind kind, const std::string& title, int x, int y) {
    Widget* widget = CreateWidget(kind);
    widget->title = title;
    widget->x = static_cast<std::int16_t>(x);
    widget->y = static_cast<std::int16_t>(y);
    return widget;
}

Widget* NewTypedField(const std::string& title, int x, int y, ValueType type, Handler handler,
                      int columns) {
    Widget* field = NewPlaced(WidgetKind::Field, title, x, y);
    field->valueType = type;
    field->onAction = std::move(handler);
    // With DefaultColumns the width that the new widget came with stays untouched.
    if (columns != DefaultColumns) field->columns = static_cast<std::int16_t>(columns);
    return field;
}

}  // namespace

Widget* NewWindow(const std::string& title, int x, int y, int width, int height) {
    Widget* window = NewPlaced(WidgetKind::Window, title, x, y);
    window->width = static_cast<std::int16_t>(width);
    window->height = static_cast<std::int16_t>(height);
    // Takes the main menu as it stands at this moment; a window made before the menu exists does
    // not get it later.
    window->popupMenu = Program().MainMenu;
    return window;
}

Widget* NewRealField(const std::string& title, int x, int y, Extended value, Handler handler,
                     int columns) {
    Widget* field = NewTypedField(title, x, y, ValueType::Real, std::move(handler), columns);
    field->realValue = value;
    // The number and its text are stored separately, so code that changes one must also update the
    // other.
    field->text = FormatReal(value);
    return field;
}

// The start value is not checked against minValue and maxValue; the caller must pass one within
// the range.
Widget* NewIntegerField(const std::string& title, int x, int y, int value, int minValue,
                        int maxValue, Handler handler, int columns) {
    Widget* field = NewTypedField(title, x, y, ValueType::Integer, std::move(handler), columns);
    field->intValue = static_cast<std::int16_t>(value);
    // An integer field carries its value as a real too, so both numbers and the text have to
    // agree.
    field->realValue = value;
    field->minValue = static_cast<std::int16_t>(minValue);
    field->maxValue = static_cast<std::int16_t>(maxValue);
    field->text = std::to_string(value);
    return field;
}

Widget* NewTextField(const std::string& title, int x, int y, const std::string& text,
                     Handler handler, int columns) {
    Widget* field = NewTypedField(title, x, y, ValueType::Text, std::move(handler), columns);
    // A longer text is cut to MaxTitleLength characters without notice.
    field->text = text.substr(0, MaxTitleLength);
    return field;
}

Widget* NewChoice(const std::string& title, int x, int y, std::initializer_list<const char*> items,
                  int selected, Handler handler) {
    Widget* choice = NewPlaced(WidgetKind::Choice, title, x, y);
    // The items go in before another widget is created, because AddItem does not name the choice
    // it fills.
    for (const char* item : items) AddItem(item);
    choice->singleChoice = true;
    choice->selected = static_cast<std::int16_t>(selected);
    choice->onAction = std::move(handler);
    return choice;
}

// The FieldSpec supplies label, start value, limits and items, while the caller supplies only
// place, handler and width. The width has no effect on a choice.
Widget* NewField(const FieldSpec& field, int x, int y, Handler handler, int columns) {
    const std::string label(field.label);
    switch (field.kind) {
        case FieldKind::Real:
            return NewRealField(label, x, y, field.value, std::move(handler), columns);
        case FieldKind::Integer:
            return NewIntegerField(label, x, y, static_cast<int>(field.Integer()),
                                   static_cast<int>(field.lo), static_cast<int>(field.hi),
                                   std::move(handler), columns);
        case FieldKind::Text:
            return NewTextField(label, x, y, std::string(field.text), std::move(handler), columns);
        case FieldKind::Choice: {
            Widget* choice = NewPlaced(WidgetKind::Choice, label, x, y);
            for (const ChoiceItem& item : field.choices) AddItem(std::string(item.label));
            choice->singleChoice = true;
            // Positions count from 1, as ChosenValue and Choose expect.
            choice->selected = static_cast<std::int16_t>(field.Item());
            choice->onAction = std::move(handler);
            return choice;
        }
    }
    // Reached only by a kind outside the enumerators handled above; the caller then gets null.
    return nullptr;
}

// A selection outside the list is pulled to its nearest end: with three choices, 0 reads as the
// first and 5 as the third. The list must not be empty, since the clamp would then have an upper
// bound below its lower one.
int ChosenValue(const Widget& choice, const FieldSpec& field) {
    const int item = std::clamp<int>(choice.selected, 1, static_cast<int>(field.choices.size()));
    return field.choices[static_cast<std::size_t>(item - 1)].value;
}

// For choices with values 10, 20 and 30, the value 20 is found at i = 1 and selects position 2. A
// value not in the list leaves the selection as it was, and among duplicates the last one wins.
void Choose(Widget& choice, const FieldSpec& field, int value) {
    for (std::size_t i = 0; i < field.choices.size(); ++i)
        if (field.choices[i].value == value) choice.selected = static_cast<std::int16_t>(i + 1);
}

// Tests the value behind the selected item, not its position, so the order of the yes and no items
// does not matter.
bool Yes(const Widget& choice, const FieldSpec& field) {
    return ChosenValue(choice, field) != 0;
}

Widget* NewButton(const std::string& title, int x, int y, Handler handler) {
    Widget* button = NewPlaced(WidgetKind::Button, title, x, y);
    button->onAction = std::move(handler);
    return button;
}

Widget* NewCanvas(int x, int y, Handler draw, Handler event) {
    Widget* canvas = NewPlaced(WidgetKind::Canvas, "", x, y);
    // A canvas has no action of its own, so the draw procedure takes the onAction slot and input
    // goes to onEvent.
    canvas->onAction = std::move(draw);
    canvas->onEvent = std::move(event);
    return canvas;
}

// Adapts a function without arguments to the Handler signature by dropping the widget. The pointer
// is captured by value and called unchecked, so it must not be null.
Handler ChangeHandler(void (*change)()) {
    return [change](Widget&) { change(); };
}
