// The "Analyze" command and its steps: they read the Analysis and Sampling Parameters form and
// write to the message log; fatal errors end the program.
#pragma once

#include "analysis/analysis_driver.h"

AnalysisParameters ParametersFromForm();
void RunAnalysis();     // sampling and interpolation; failures end the program
void AnalyzeCommand();  // the "Analyze" button
