// Small helpers that create one window or widget of a form with its position, value and
// handler; the widget goes into the current window, as CreateWidget does.
#pragma once

#include <initializer_list>
#include <string>

#include "base/form_fields.h"
#include "ui/widget.h"

constexpr int DefaultColumns = -1;  // the toolkit's FieldColumns at creation

// A closable, resizable window with minimum size 99 x 99 and the main menu as pop-up.
Widget* NewWindow(const std::string& title, int x, int y, int width, int height);
Widget* NewRealField(const std::string& title, int x, int y, Extended value, Handler handler,
                     int columns = DefaultColumns);
Widget* NewIntegerField(const std::string& title, int x, int y, int value, int minValue,
                        int maxValue, Handler handler, int columns = DefaultColumns);
Widget* NewTextField(const std::string& title, int x, int y, const std::string& text,
                     Handler handler, int columns = DefaultColumns);
// A single choice with `selected` the 1-based initial item.
Widget* NewChoice(const std::string& title, int x, int y, std::initializer_list<const char*> items,
                  int selected, Handler handler);
Widget* NewButton(const std::string& title, int x, int y, Handler handler);
// A canvas filling the rest of its window, without pop-up menu.
Widget* NewCanvas(int x, int y, Handler draw, Handler event);

// The widget of a field's row: its label, default and bounds; a choice with the row's items.
Widget* NewField(const FieldSpec& field, int x, int y, Handler handler,
                 int columns = DefaultColumns);

// The value (the enum's) of a choice's selected item, and the item of a value.
int ChosenValue(const Widget& choice, const FieldSpec& field);
template <typename Enum>
Enum Chosen(const Widget& choice, const FieldSpec& field) {
    return static_cast<Enum>(ChosenValue(choice, field));
}
void Choose(Widget& choice, const FieldSpec& field, int value);
template <typename Enum>
void ChooseValue(Widget& choice, const FieldSpec& field, Enum value) {
    Choose(choice, field, static_cast<int>(value));
}
// A yes/no choice: whether "yes" is selected.
bool Yes(const Widget& choice, const FieldSpec& field);

// Wraps a parameter-less change handler as a widget handler.
Handler ChangeHandler(void (*change)());
