// Dispatch of the main menu and the message-log menu.
#include "shell/main_menu.h"

#include <algorithm>
#include <cstdint>

#include "base/number_text.h"
#include "platform/memory_budget.h"
#include "shell/commands.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "ui/toolkit.h"

namespace {

// An empty handler is skipped, so a menu entry whose command has not been set does nothing.
void Run(const Handler& handler, Widget& widget) {
    if (handler) handler(widget);
}

}  // namespace

void OpenNetlistChoice() {
    // Follows both window pointers without a null test, unlike Open below, so the forms must exist
    // by then.
    OpenWindow(*Forms().directory.window);
    OpenWindow(*Forms().netlistFile.window);
}

void ShowInformations() {
    WriteMessage(VersionText);
    WriteMessage("Z-domain analysis of switched-current filters");
    WriteMessage("Extended precision; Real mode");
    WriteMessage("Circuit analysis program with its own window toolkit,");
    WriteMessage("developed for the study of sampled-data filters.");
    // The count is a 32-bit integer: a larger budget shows as its largest value.
    const std::size_t freeBytes = std::min<std::size_t>(platform::FreeMemory(), INT32_MAX);
    // A budget of 3,000,000,000 bytes shows as 2147483647, which fits even a 32-bit long. The text
    // ends its own line and WriteMessage adds another line end.
    WriteMessage("Free memory: " + IntToText(static_cast<long>(freeBytes)) + " bytes\n\r");
}

namespace {

// A window that has not been created yet is null; choosing its entry then does nothing.
void Open(Widget* window) {
    if (window != nullptr) OpenWindow(*window);
}

// The shell's own entries: the forms and windows it opens and its own commands.
std::vector<MainMenuItem> ShellEntries() {
    // The actions look up Forms, Program and ProgramCommands only when chosen, so the table can be
    // built before any form or command exists.
    return {
        {"netlist", [](Widget&) { OpenNetlistChoice(); }},
        {"analysis", [](Widget&) { Open(Forms().analysis.window); }},
        {"denominator", [](Widget& menu) { Run(ProgramCommands().listDenominator, menu); }},
        {"numerator", [](Widget&) { Open(Forms().numerator.window); }},
        {"poles and zeros", [](Widget&) { Open(Forms().polesZeros.window); }},
        {"frequency response", [](Widget&) { Open(Forms().frequency.window); }},
        {"transient response", [](Widget&) { Open(Forms().transient.window); }},
        {"messages", [](Widget&) { Open(Program().MessagesWindow); }},
        {"informations", [](Widget&) { ShowInformations(); }},
        {"directory", [](Widget&) { Open(Forms().directory.window); }},
        {"mosfet parameters", [](Widget&) { Open(Forms().mosfet.window); }},
        {"sensitivity", {}},  // the sensitivity feature's
        {"back", [](Widget&) { SendToBack(); }},
        {"output spectrum", [](Widget&) { Open(Forms().spectrum.window); }},
        {"quit", [](Widget&) { Toolkit().QuitRequested = true; }},
    };
}

// The one table behind all functions below, filled with the shell's entries at first use and
// changed in place afterwards.
std::vector<MainMenuItem>& Entries() {
    static std::vector<MainMenuItem> entries = ShellEntries();
    return entries;
}

}  // namespace

const std::vector<MainMenuItem>& MainMenuItems() {
    return Entries();
}

// The text must match exactly, case included; without a match nothing changes and nothing is
// reported.
void SetMainMenuAction(const std::string& text, Handler action) {
    for (MainMenuItem& item : Entries())
        if (item.text == text) item.action = std::move(action);
}

void InsertMainMenuEntry(const std::string& text, Handler action, const std::string& before) {
    std::vector<MainMenuItem>& entries = Entries();
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [&](const MainMenuItem& item) { return item.text == before; });
    // Entries from `before` on move down one place: inserting before "quit" in the shell's own
    // table gives the new entry place 15 and "quit" 16. A menu built earlier would then select the
    // wrong actions.
    entries.insert(at, {text, std::move(action)});
}

void ResetMainMenu() {
    Entries() = ShellEntries();
}

int MainMenuPlace(const std::string& text) {
    const std::vector<MainMenuItem>& entries = Entries();
    // The index counts from 0 and places from 1, matching `selected`: "netlist" is 1, and 0 stays
    // free for "not found".
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].text == text) return static_cast<int>(i) + 1;
    return 0;
}

void MainMenuChosen(Widget& menu) {
    const std::vector<MainMenuItem>& entries = Entries();
    // `selected` is 1-based, so 0 and places past the end of the table are ignored.
    if (menu.selected < 1 || menu.selected > static_cast<int>(entries.size())) return;
    // A copy: the action may change the table (a fresh program in a test).
    const Handler action = entries[static_cast<std::size_t>(menu.selected - 1)].action;
    if (action) action(menu);
}

void MessageMenuChosen(Widget& menu) {
    // Item 1 clears the log, item 2 runs the save command if one is set; other selections do
    // nothing.
    if (menu.selected == 1) ClearTextLog(MessageLog());
    if (menu.selected == 2) Run(ProgramCommands().saveMessages, menu);
}
