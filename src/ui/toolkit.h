// The toolkit's operations, used by the program's handlers.
#pragma once

#include <string>

#include "base/number_text.h"
#include "platform/raster.h"
#include "ui/widget.h"

// Creation. A widget other than a Window or a Menu joins the child list of CurrentContainer;
// a Window becomes CurrentContainer. AddItem and SetFocusWidget act on LastCreated.
Widget* CreateWidget(WidgetKind kind);
void AddItem(const std::string& text);  // cut to 60 characters; a 21st item is ignored
void SetFocusWidget();

// Event loop.
int RunDesktop(Widget& firstWindow);  // opens it and runs until QuitRequested; 0
// The loop of RunDesktop, without opening the first window and waiting for the buttons to be
// released; it also returns when QuitRequested is set while it waits for input (the idle
// wait of a scripted session may set it).
void RunEventLoop();
// Runs a handler in the top window's client viewport with the pointer hidden, then restores
// the drawing area and the default text, line and write settings. An empty handler is skipped.
void CallHandler(const Handler& handler, Widget& widget);
void WaitButtonsUp();
void Beep();  // the refusal for lack of memory: a short tone, MemoryOk false

// Drawing and small widgets.
void BevelBox(int x, int y, int w, int h, bool pressed, bool filled);
void DrawWidget(Widget& widget, bool pressed);  // pressed matters for Buttons only
// Retitles the widget and redraws it, bringing its window to the front first.
void SetTitle(Widget& widget, const std::string& text);
// Edits text in place until Enter; cursor is 1-based; LastEditText receives the result.
void EditLine(std::string& text, int x, int y, int& cursor, int columns);
// Shows the menu at the pointer and tracks it; the chosen menu's onAction runs afterwards
// and reads the entry from its selected. A shortage of memory beeps and shows nothing.
void PopupMenu(Widget& menu);

// Text log and canvas.
// Stores the text (the oldest characters give way when full) and draws it; the log's window
// comes to the front first, and when it cannot the text is not stored.
void AppendText(Widget& log, const std::string& text);
// AppendText for a text that must be seen whole: when it would run past the bottom of the
// page on screen, it starts the next page instead.
void AppendTextOnOnePage(Widget& log, const std::string& text);
void ClearTextLog(Widget& log);
std::string TextLogContents(const Widget& log);  // the retained text, oldest first
std::string TextLogPage(const Widget& log);      // the text of the page on screen

// Geometry of windows and their children, screen coordinates.
namespace ui {
// The client area of a window: FrameLeft and FrameTop inside its top-left corner to
// FrameRight and FrameBottom inside its bottom-right corner, clipped.
raster::ViewPort ClientArea(const Widget& window);
// The drawing area a canvas's draw procedure receives: one pixel inside the canvas frame.
raster::ViewPort CanvasInterior(const Widget& canvas);
void SetCanvasInterior(const Widget& canvas);
// The child a press at client point (x, y) of the window reaches, as the event loop finds it:
// nullptr outside the client area or where no child lies.
Widget* ChildAt(const Widget& window, int x, int y);
}  // namespace ui

// Window stack.
// The results are in MemoryOk: false when refused for lack of memory (nothing changed).
void OpenWindow(Widget& window);   // opens on top, or brings an open window to the front
void CloseWindow(Widget& window);  // then runs its onAction; the last one ends the loop
void SendToBack();                 // the top window to the bottom

// Graphics start-up and pointer.
bool InitGraphics(int driver, int mode);  // false: the library's message was printed
void InitPointer();
void ShowPointer();
void HidePointer();
void MovePointer(int x, int y);
void PollPointer();
bool KeyAvailable();
int ReadKey();  // the console's key read: a character, or 0 then the scan code
