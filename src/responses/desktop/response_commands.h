// The responses' entries of the program's command table: frequency response, transient
// response, sensitivity and spectrum.
#pragma once

void RegisterResponseCommands();
void RegisterTransientCommands();
// The Transient Response window in the table of plot windows (part of the commands above).
void RegisterTransientPlotWindow();
void RegisterSensitivityCommands();
// The noise command, its form's buttons, the "Noise" window and the main menu's "noise".
void RegisterNoiseCommands();
