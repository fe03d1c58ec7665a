// The "Main menu:" and the "Msg menu" handlers, and the commands behind their entries.
#pragma once

#include <string>
#include <vector>

#include "base/version.h"
#include "ui/widget.h"

// One entry of the "Main menu:": its text and what choosing it does (nothing while empty).
struct MainMenuItem {
    std::string text;
    Handler action;
};

// The entries in menu order. The shell fills its own; a feature sets the action of its entry,
// or inserts an entry of its own, before the menus are created.
const std::vector<MainMenuItem>& MainMenuItems();
void SetMainMenuAction(const std::string& text, Handler action);
// A new entry just before the one of that text (at the end when there is none).
void InsertMainMenuEntry(const std::string& text, Handler action, const std::string& before);
// The shell's own entries again, every feature's action gone (a fresh program, for tests).
void ResetMainMenu();
// The 1-based place of the entry with that text; 0 when there is none.
int MainMenuPlace(const std::string& text);

void MainMenuChosen(Widget& menu);  // reads `selected`
void MessageMenuChosen(Widget& menu);

void OpenNetlistChoice();  // the Directory window, then the Netlist File window on top
void ShowInformations();
