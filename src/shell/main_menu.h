// The "Main menu:" and the "Msg menu" handlers, and the commands behind their entries.
#pragma once

#include "base/version.h"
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

void MainMenuChosen(Widget& menu);  // reads `selected`
void MessageMenuChosen(Widget& menu);

void OpenNetlistChoice();  // the Directory window, then the Netlist File window on top
void ShowInformations();
void OpenSensitivityForm();  // after the two checks
