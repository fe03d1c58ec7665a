// The "Analyze" command and its steps: they read the Analysis and Sampling Parameters form and
// write to the message log; fatal errors end the program.
#pragma once

#include "analysis/analysis_driver.h"

AnalysisParameters ParametersFromForm();
void RunAnalysis();     // fatal errors end the program
void AnalyzeCommand();  // the "Analyze" button
// The command step: reads the Analysis and Sampling Parameters form, writes to the log.
void InterpolatePolynomials();
