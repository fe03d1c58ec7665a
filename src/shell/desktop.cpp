// Menus and plot windows of the desktop.
#include "shell/desktop.h"

#include "platform/raster.h"
#include "shell/commands.h"
#include "shell/form_builder.h"
#include "shell/main_menu.h"
#include "shell/program.h"
#include "ui/toolkit.h"

namespace {

// Builds the pop-up menus, then the windows with their canvases, and keeps the widgets in the
// program state. CreateMenus has to run before CreatePlotWindows, because windows, canvases and
// the message log copy their menu pointers when they are made. The command table must be filled
// before both, since its handlers are copied into the widgets.
constexpr int MessageLogCapacity = 10000;

Widget* NewMenu(const char* title, std::initializer_list<const char*> entries, Handler handler) {
    Widget* menu = CreateWidget(WidgetKind::Menu);
    menu->title = title;
    // AddItem is not told which menu it fills, so the entries must follow the creation of their
    // menu directly.
    for (const char* entry : entries) AddItem(entry);
    menu->onAction = std::move(handler);
    return menu;
}

// A plot canvas: white on black, with the plot menu.
Widget* NewPlotCanvas(const Handler& draw, const Handler& event) {
    const ToolkitSettings& settings = Toolkit().settings;
    Widget* canvas = NewCanvas(0, 0, draw, event);
    // Paper and ink change places here, which makes the plot's background dark.
    canvas->foreColor = static_cast<std::int16_t>(settings.PaperColor);
    canvas->backColor = static_cast<std::int16_t>(settings.InkColor);
    canvas->popupMenu = Program().PlotMenu;
    return canvas;
}

}  // namespace

void CreateMenus() {
    ProgramState& program = Program();
    program.MainMenu = NewMenu("Main menu:", {}, MainMenuChosen);
    // Has to stay ahead of the creation of the plot menu, or these entries would no longer follow
    // their own menu.
    for (const MainMenuItem& entry : MainMenuItems()) AddItem(entry.text);
    // The preselected entry is looked up by its text, so the two must be changed together.
    program.MainMenu->selected = static_cast<std::int16_t>(MainMenuPlace("frequency response"));
    program.PlotMenu = NewMenu("Plot menu:",
                               {"save as reference", "delete reference", "save in report file",
                                "close report file", "parameters"},
                               ProgramCommands().plotMenu);
    program.MsgMenu = NewMenu("Msg menu", {"Clear messages", "Save in report"}, MessageMenuChosen);
}

void CreatePlotWindows() {
    ProgramState& program = Program();
    const Commands& c = ProgramCommands();

    program.MessagesWindow = NewWindow("Messages", 320, 0, 319, 239);
    // The capacity is a toolkit setting and not an argument, so it is set before the log is
    // created.
    Toolkit().settings.TextLogCapacity = MessageLogCapacity;
    program.MessageLogWidget = CreateWidget(WidgetKind::TextLog);
    program.MessageLogWidget->popupMenu = program.MsgMenu;

    program.DesktopWindow = NewWindow("BLIV", 0, 0, raster::getmaxx(), raster::getmaxy());
    program.DesktopWindow->closable = false;
    // A canvas is not given its window either; each one is created right after the window it
    // belongs to, and this order must be kept.
    program.FrequencyCanvas = NewPlotCanvas(c.drawFrequency, c.frequencyEvent);

    program.PolesZerosWindow = NewWindow("Poles and Zeros", 0, 240, 319, 239);
    program.PolesZerosCanvas = NewPlotCanvas(c.drawPolesZeros, c.polesZerosEvent);

    program.TransientWindow = NewWindow("Transient Response", 320, 240, 319, 239);
    program.TransientCanvas = NewPlotCanvas(c.drawTransient, c.transientEvent);

    // Where the Transient Response window opens: the Messages window stays in view.
    program.NoiseWindow = NewWindow("Noise", 320, 240, 319, 239);
    program.NoiseCanvas = NewPlotCanvas(c.drawNoise, c.noiseEvent);
}
