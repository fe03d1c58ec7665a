// The circuit model: effective elements, per-phase maps of unknowns and equations, the
// charge-row flags and the counts every analysis reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int MaxPhases = 16;
constexpr int MaxVariables = 200;
constexpr int MaxElements = 400;
constexpr int MaxEquations = 500;
constexpr int MaxNameLength = 5;

enum class ElementKind : std::uint8_t {
    Resistor = 0,
    CurrentSource = 2,
    VoltageSource = 3,
    Capacitor = 4,
    Transconductor = 6,
    VoltageAmplifier = 7,
};

struct Element {
    std::string name;  // upper case, at most 8 characters
    std::int16_t node1 = 0;
    std::int16_t node2 = 0;
    bool inSensitivity = false;
    char group = '*';
    double sensitivity = 0;
    ElementKind kind = ElementKind::Resistor;
    // Kind-specific part.
    double value = 0;                 // resistance, current, voltage, capacitance, gm, gain
    std::int16_t branchVariable = 0;  // VoltageSource, VoltageAmplifier
    std::int16_t controlPlus = 0;     // Transconductor: control+; VoltageAmplifier: input+
    std::int16_t controlMinus = 0;    // Transconductor: control-; VoltageAmplifier: input-
};

// map[phase 1..16][index 0..200]; row 0 of the phase dimension is unused. Index 0 is ground
// (unknown 0 and equation 0 are the sinks); indices above nodeCount are branch variables.
using IndexMap = std::array<std::array<std::int16_t, MaxVariables + 1>, MaxPhases + 1>;

// A switch or an ideal operational amplifier as read: the model merges them away, but the noise
// and finite-settling analyses pose each phase on the unmerged nodes and need them back.
struct SwitchLine {
    std::string name;
    std::int16_t a = 0, b = 0;
    std::uint32_t closedPhases = 0;  // bit p - 1 set: closed in phase p
    std::int16_t position = 0;       // elements of the table read before it
};
struct NullorLine {
    std::string name;
    std::int16_t minus = 0, plus = 0, output = 0;  // inputs a and b, output c
};

struct Netlist {
    std::int16_t nodeCount = 0;
    std::int16_t phaseCount = 0;
    std::int16_t variableCount = 0;
    std::int16_t equationCount = 0;
    std::int16_t elementCount = 0;
    std::int16_t chargeRowCount = 0;
    std::int16_t complexityOrder = 0;
    std::string circuitName;
    std::array<Element, MaxElements + 1> elements{};  // used 1..elementCount
    IndexMap columnMap{};
    IndexMap rowMap{};
    std::array<bool, MaxEquations + 1> isChargeRow{};  // equations 0..equationCount
    std::vector<SwitchLine> switches;                  // in the order read
    std::vector<NullorLine> nullors;
};
