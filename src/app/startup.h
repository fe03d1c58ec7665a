// The program's start-up and orderly end, step by step.
#pragma once

#include "app/command_line.h"

// Everything after the exit routine and the subsystems' commands, in the order below, to
// the end of the program; returns the exit status of the orderly end.
int RunProgram(int argc, char** argv);

void SetInitialState();
void ObtainWorkingArrays();  // heap overflow when the memory budget cannot hold them
void ReleaseWorkingArrays();
// The display and the input source; a script runs when one was named, when the display is
// headless, or for the demonstration session when no display can be opened.
void ChooseDevices(const CommandLine& line);
void StartGraphics(const CommandLine& line);  // ends with status 1 when graphics fails
void AdjustPlotColorsAndAspect(const CommandLine& line);
void BuildDesktop(const CommandLine& line);
void OpenDesktop();
int EndProgram();
