// What an analysis holds: the circuit, its options and the polynomial store, shared by every
// transfer function taken from it.
#pragma once

#include <string>

#include "engine/engine.h"

namespace bliv {

struct AnalysisData {
    Circuit circuit;
    AnalysisOptions options;
    PolynomialStore store;
    std::string log;
    SettlingResult settling;
};

}  // namespace bliv
