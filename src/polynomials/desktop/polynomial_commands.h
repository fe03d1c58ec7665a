// The polynomials' and roots' entries of the program's command table.
#pragma once

void RegisterPolynomialCommands();
