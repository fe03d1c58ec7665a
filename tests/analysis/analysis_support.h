// Shared helpers of the analysis tests: a recording message sink, store accessors and the
// bundled examples read.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../bench/circuits.h"
#include "analysis/analysis_driver.h"
#include "circuit/netlist_parse.h"

struct RecordingSink {
    std::vector<std::string> lines;
    std::string appended;  // everything, lines included, as the log would show it
    MessageSink sink{[this](const std::string& s) {
                         lines.push_back(s);
                         appended += s + "\r\n";
                     },
                     [this](const std::string& s) { appended += s; }};
};

// Runs the whole computation with the given estimated order and radius.
inline AnalysisFailure Analyse(const Netlist& circuit, PolynomialStore& store, int order,
                               Extended radius = 1.1, int outputNode = 1) {
    RecordingSink recorder;
    AnalysisParameters parameters;
    parameters.estimatedOrder = order;
    parameters.radius = radius;
    parameters.outputNode = outputNode;
    return AnalyseCircuit(circuit, parameters, store, recorder.sink);
}

inline std::vector<double> Coefficients(const Polynomial& p) {
    return std::vector<double>(p.coefficients, p.coefficients + p.degree + 1);
}

// A bundled example read with the given phases; a failed read is a test failure.
inline std::unique_ptr<Netlist> ReadExample(const std::string& name, int phases) {
    std::ifstream file(std::string(BLIV_SOURCE_DIR) + "/examples/" + name);
    std::stringstream text;
    text << file.rdbuf();
    auto circuit = std::make_unique<Netlist>();
    const ParseOutcome outcome = ParseNetlist(text.str(), phases, MosfetOptions{}, *circuit);
    EXPECT_EQ(outcome.failure, ParseFailure::None) << name << ": " << outcome.failureText;
    return circuit;
}
