// The "Main menu:" and the "Msg menu" handlers, and the commands behind their entries.
#pragma once

#include "ui/widget.h"

enum class MainMenuEntry : int {
    Netlist = 1,
    Analysis,
    Denominator,
    Numerator,
    PolesAndZeros,
    FrequencyResponse,
    TransientResponse,
    Messages,
    Informations,
    Directory,
    MosfetParameters,
    Sensitivity,
    Back,
    OutputSpectrum,
    Quit,
};

extern const char* const MainMenuEntries[15];

// The first line of "informations", also what --version shows.
constexpr char VersionText[] = "BLIV - version 4.1a of 09/05/1997";

void MainMenuChosen(Widget& menu);  // reads `selected`
void MessageMenuChosen(Widget& menu);

void OpenNetlistChoice();  // the Directory window, then the Netlist File window on top
void ShowInformations();
void OpenSensitivityForm();  // after the two checks
