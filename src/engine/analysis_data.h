// What an analysis holds: the circuit, its options and the polynomial store, shared by every
// transfer function taken from it.
#pragma once

#include <mutex>
#include <string>

#include "engine/engine.h"

namespace bliv {

struct AnalysisData {
    Circuit circuit;
    AnalysisOptions options;
    PolynomialStore store;
    std::string log;
    // The store's polynomials cache their value at one point during a deviation step or a
    // spectrum line: such computations take the store one at a time.
    mutable std::mutex cacheMutex;
    PolynomialStore& MutableStore() const { return const_cast<PolynomialStore&>(store); }
};

// A bound check of an option: "\"label\" must be within lo..hi".
void CheckRange(const char* label, long value, long lo, long hi);

}  // namespace bliv
