// The demo desktop: windows, a form with every widget kind, menus, a text log and a canvas.
#include "ui/toolkit_demo.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/input.h"
#include "ui/events.h"
#include "ui/graphics/graphics.h"
#include "ui/toolkit.h"

namespace {

// The menu and button handlers receive just the widget that was acted on, so they find the others
// through this record. BuildToolkitDemo fills it, and it must have run before a handler does.
struct Demo {
    Widget* desk = nullptr;
    Widget* form = nullptr;
    Widget* messages = nullptr;
    Widget* log = nullptr;
    Widget* plot = nullptr;
    Widget* name = nullptr;
    Widget* gain = nullptr;
    Widget* points = nullptr;
    Widget* scale = nullptr;
    Widget* show = nullptr;
};

Demo& TheDemo() {
    static Demo demo;
    return demo;
}

Widget* Make(WidgetKind kind, const std::string& title, int x, int y) {
    Widget* w = CreateWidget(kind);
    w->title = title;
    w->x = static_cast<std::int16_t>(x);
    w->y = static_cast<std::int16_t>(y);
    return w;
}

Widget* MakeWindow(const std::string& title, int x, int y, int width, int height) {
    Widget* w = Make(WidgetKind::Window, title, x, y);
    w->width = static_cast<std::int16_t>(width);
    w->height = static_cast<std::int16_t>(height);
    return w;
}

// Both characters are needed: the log takes the carriage return as a move to the left margin and
// the line feed as a move down. The append also brings the message window to the front.
void Say(const std::string& text) {
    AppendText(*TheDemo().log, text + "\r\n");
}

void DescribeForm() {
    Demo& d = TheDemo();
    Say("Name: " + d.name->text + "\tGain: " + FormatReal(d.gain->realValue) +
        "\tPoints: " + std::to_string(d.points->intValue));
    Say("Scale item " + std::to_string(d.scale->selected) + ", curves shown (bits) " +
        std::to_string(d.show->selected));
}

// Draws in the canvas's interior, one pixel inside its frame on each side, hence the 2 taken from
// both sizes. It reads the form's values on each call, so a redraw is enough to show a change.
void DrawSine(Widget& canvas) {
    Demo& d = TheDemo();
    int w = canvas.width - 2, h = canvas.height - 2;
    gr::setcolor(7);
    gr::line(0, h / 2, w, h / 2);
    gr::setcolor(d.scale->selected == 2 ? 12 : 14);
    // Zero or a negative count falls back to one cycle.
    int cycles = d.points->intValue > 0 ? d.points->intValue : 1;
    gr::moveto(0, h / 2);
    for (int x = 1; x <= w; ++x) {
        // The product starts as a double, so x / w is not an integer division. At x = w the phase
        // is a whole number of turns and the curve ends on the axis.
        double phase = 2 * 3.14159265358979 * cycles * x / w;
        gr::lineto(x, h / 2 - static_cast<int>(std::lround((h / 2 - 4) * std::sin(phase))));
    }
}

// Serves both the main menu and its "windows" submenu, which works because their first three
// entries open the same windows in the same order. Entry 4 only leads to the submenu and falls to
// the default.
void MainMenuChosen(Widget& menu) {
    Demo& d = TheDemo();
    switch (menu.selected) {
        case 1:
            OpenWindow(*d.form);
            break;
        case 2:
            OpenWindow(*d.messages);
            break;
        case 3:
            OpenWindow(*d.plot);
            break;
        case 5:
            Toolkit().QuitRequested = true;
            break;
        default:
            break;
    }
}

// Must run after the windows, the canvas and the log exist, since it follows their pointers to
// attach the menus.
void BuildMenus() {
    Demo& d = TheDemo();
    Widget* windows = CreateWidget(WidgetKind::Menu);
    windows->title = "Windows:";
    AddItem("form");
    AddItem("messages");
    AddItem("plot");
    windows->onAction = MainMenuChosen;

    Widget* main = CreateWidget(WidgetKind::Menu);
    main->title = "Main menu:";
    AddItem("parameter form");
    AddItem("message log");
    AddItem("plot");
    AddItem("windows");
    AddItem("quit");
    main->selected = 1;
    // The subMenus index counts from 0 while selected counts from 1, so index 3 belongs to the
    // fourth entry, "windows".
    main->subMenus[3] = windows;
    main->onAction = MainMenuChosen;
    d.desk->popupMenu = main;
    d.form->popupMenu = main;

    Widget* plotMenu = CreateWidget(WidgetKind::Menu);
    plotMenu->title = "Plot menu:";
    AddItem("redraw");
    AddItem("send to back");
    plotMenu->onAction = [](Widget& m) {
        if (m.selected == 1) {
            // The plot may lie behind other windows, so it is brought forward before it is
            // redrawn.
            OpenWindow(*TheDemo().plot);
            DrawWidget(*TheDemo().plot, false);
        }
        if (m.selected == 2) SendToBack();
    };
    // Reaches the canvas as the plot window's only child. Another child in that window could make
    // this attach the menu to the wrong widget.
    d.plot->nextChild->popupMenu = plotMenu;

    Widget* msgMenu = CreateWidget(WidgetKind::Menu);
    msgMenu->title = "Msg menu:";
    AddItem("Clear messages");
    msgMenu->onAction = [](Widget&) { ClearTextLog(*TheDemo().log); };
    d.log->popupMenu = msgMenu;
}

}  // namespace

// Builds the widgets and opens no window. The order of creation is part of the layout: each new
// window becomes the container for the widgets made after it, so a widget moved past a MakeWindow
// call changes its parent.
Widget& BuildToolkitDemo() {
    Demo& d = TheDemo();
    d = Demo{};
    int maxX = gr::getmaxx(), maxY = gr::getmaxy();
    d.desk = MakeWindow("Toolkit demo", 0, 0, maxX, maxY);
    d.desk->closable = false;
    d.desk->resizable = false;
    Make(WidgetKind::Label, "Right button: main menu. Drag title bars and corners.", 8, 4);

    d.form = MakeWindow("Parameters", 30, 40, 380, 170);
    Make(WidgetKind::Label, "Every kind of widget:", 4, 2);
    d.name = Make(WidgetKind::Field, "Name      ", 4, 18);
    d.name->text = "filter.net";
    // Acts on the widget created last, so it has to stay directly behind the name field. The
    // AddItem calls below depend on their place in the same way.
    SetFocusWidget();
    d.gain = Make(WidgetKind::Field, "Gain      ", 4, 34);
    d.gain->valueType = ValueType::Real;
    d.gain->realValue = 2.5e-7L;
    d.points = Make(WidgetKind::Field, "Cycles    ", 4, 50);
    d.points->valueType = ValueType::Integer;
    d.points->intValue = 3;
    d.points->minValue = 1;
    d.points->maxValue = 20;
    d.scale = Make(WidgetKind::Choice, "Colour ", 4, 68);
    AddItem("yellow");
    AddItem("red");
    d.scale->singleChoice = true;
    d.scale->selected = 1;
    d.show = Make(WidgetKind::Choice, "Show   ", 4, 86);
    AddItem("gain");
    AddItem("phase");
    AddItem("delay");
    // Several items can be chosen here, so selected holds bits: 5 is 1 + 4, the first and third
    // items, "gain" and "delay". In the single choice above it is the item's number.
    d.show->selected = 5;
    Widget* apply = Make(WidgetKind::Button, "Apply", 4, 108);
    apply->onAction = [](Widget&) {
        DescribeForm();
        // Describing the form brings the message window forward, so the plot is opened after it to
        // end up on top.
        OpenWindow(*TheDemo().plot);
        DrawWidget(*TheDemo().plot, false);
    };
    Widget* messages = Make(WidgetKind::Button, "Messages", 60, 108);
    messages->onAction = [](Widget&) { OpenWindow(*TheDemo().messages); };
    Widget* close = Make(WidgetKind::Button, "Close", 140, 108);
    close->onAction = [](Widget&) { CloseWindow(*TheDemo().form); };

    d.plot = MakeWindow("Plot", 330, 90, 290, 200);
    Widget* canvas = Make(WidgetKind::Canvas, "", 0, 0);
    canvas->backColor = 1;
    canvas->foreColor = 15;
    canvas->onAction = DrawSine;
    canvas->onEvent = [](Widget&) {
        const ToolkitState& g = Toolkit();
        // The circle is drawn straight on the canvas and stored nowhere, so it is gone after the
        // next redraw by DrawSine.
        if (g.EventCode == LeftPress) gr::circle(g.EventX, g.EventY, 3);
    };

    d.messages = MakeWindow("Messages", 60, 250, 420, 200);
    d.log = Make(WidgetKind::TextLog, "", 0, 0);

    BuildMenus();
    return *d.desk;
}

// Opens the desktop first because it fills the screen and would cover the rest. The form is
// returned unopened: RunDesktop opens it as its first window, which puts it on top.
Widget& OpenToolkitDemo() {
    Widget& desk = BuildToolkitDemo();
    Demo& d = TheDemo();
    OpenWindow(desk);
    OpenWindow(*d.messages);
    Say("Messages of the demo appear here.");
    Say("Columns:\tone\ttwo\tthree");
    OpenWindow(*d.plot);
    return *d.form;
}

int RunToolkitDemo() {
    std::unique_ptr<platform::Display> display;
    std::unique_ptr<platform::InputSource> input;
    // When graphics are already running, the demo uses that display and leaves it as it is.
    // display then stays null, which is what the clean-up below tests.
    if (!raster::GraphicsActive()) {
        std::string whyNot;
        display = platform::OpenWindowDisplay(whyNot);
        if (display == nullptr) {
            std::printf("%s\n", whyNot.c_str());
            return 1;
        }
        platform::SetDisplay(display.get());
        input = platform::OpenWindowInput();
        platform::SetInputSource(input.get());
        if (!InitGraphics(0, 0)) return 1;
    }
    RunDesktop(OpenToolkitDemo());
    if (display != nullptr) {
        platform::EnterTextMode();
        // The input source is detached while the object still exists, since input is destroyed on
        // return.
        platform::SetInputSource(nullptr);
    }
    return 0;
}
