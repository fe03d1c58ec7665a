// Small helpers that create one window or widget of a form with its position, value and
// handler; the widget goes into the current window, as CreateWidget does.
#pragma once

#include <initializer_list>
#include <string>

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

// Wraps a parameter-less change handler as a widget handler.
Handler ChangeHandler(void (*change)());
