// The responses' entries of the program's command table: frequency response, transient
// response, sensitivity and spectrum.
#pragma once

void RegisterResponseCommands();
void RegisterTransientCommands();
void RegisterSensitivityCommands();
