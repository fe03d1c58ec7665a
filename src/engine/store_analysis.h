// The analysis for a client that keeps its own polynomial store, charged to its own memory
// account: the desktop, whose memory budget refuses what does not fit. Analyse() is this with
// a store of its own and no account.
#pragma once

#include "analysis/analysis_driver.h"
#include "base/budget_buffer.h"
#include "engine/engine.h"

namespace bliv {

// Throws the Range error of an option the analysis cannot take (the radius, the dispersion
// factor, the order's bounds).
void CheckAnalysisOptions(const AnalysisOptions& options);

// The driver's parameters for a circuit: the order defaults to its complexity order.
AnalysisParameters ParametersOf(const Netlist& netlist, const AnalysisOptions& options,
                                MemoryAccount* account);

// Samples and interpolates into store (replaced), writing the progress text to progress and
// appending it to log. Throws what Analyse() throws; the store must not be used then.
void AnalyseInto(const Netlist& netlist, const AnalysisOptions& options, PolynomialStore& store,
                 MemoryAccount* account, const Progress& progress, std::string& log);

}  // namespace bliv
