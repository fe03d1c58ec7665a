// The toolkit's operations, used by the program's handlers.
#pragma once

#include <string>

#include "ui/widget.h"

// Creation.
Widget* CreateWidget(WidgetKind kind);
void AddItem(const std::string& text);
void SetFocusWidget();

// Event loop.
int RunDesktop(Widget& firstWindow);
// The loop of RunDesktop, without opening the first window and waiting for the buttons to be
// released; it also returns when QuitRequested is set while it waits for input (the idle
// wait of a scripted session may set it).
void RunEventLoop();
void CallHandler(const Handler& handler, Widget& widget);
void WaitButtonsUp();
void Beep();

// Drawing and small widgets.
void BevelBox(int x, int y, int w, int h, bool pressed, bool filled);
void DrawWidget(Widget& widget, bool pressed);
void SetTitle(Widget& widget, const std::string& text);
std::string FormatReal(Extended value);
void EditLine(std::string& text, int x, int y, int& cursor, int columns);
void PopupMenu(Widget& menu);

// Text log and canvas.
void AppendText(Widget& log, const std::string& text);
void ClearTextLog(Widget& log);
std::string TextLogContents(const Widget& log);  // the retained text, oldest first

// Window stack.
void OpenWindow(Widget& window);
void CloseWindow(Widget& window);
void SendToBack();

// Graphics start-up and pointer.
bool InitGraphics(int driver, int mode);  // false: the library's message was printed
void InitPointer();
void ShowPointer();
void HidePointer();
void MovePointer(int x, int y);
void PollPointer();
bool KeyAvailable();
int ReadKey();  // the console's key read: a character, or 0 then the scan code
