// The polynomials' and roots' entries of the program's command table.
#pragma once

void RegisterPolynomialCommands();
// The poles-and-zeros window in the table of plot windows (part of the commands above).
void RegisterPolesZerosPlotWindow();
