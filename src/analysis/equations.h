// The nodal equations of the whole multi-phase circuit at one point w = z^(1/P).
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/complex_solver.h"
#include "circuit/netlist.h"

// Overwrites the matrix and both excitations. outputNode is the node whose unknown the
// adjoint network is excited at; a number outside 1..variableCount excites only the sink.
// Entries for ground or discarded equations land in the row 0 / column 0 sinks. False on an
// element of unknown kind (nothing sensible can be built).
[[nodiscard]] bool BuildSystem(const Netlist& circuit, double zRootRe, double zRootIm,
                               int outputNode, EquationSystem& system);

// How a stamp's value follows its element's value: not at all (the unit entries of sources
// and amplifiers), in proportion, or as its inverse (a resistor's conductance).
enum class StampScaling : std::uint8_t { Constant, Proportional, Inverse };

// A stamp's value: (re, im), or with timesW the capacitance re times w.
struct StampValue {
    Extended re = 0, im = 0;
    bool timesW = false;
    StampScaling scaling = StampScaling::Constant;
};

// One stamp replayed at every point: an addition to a stored entry of a compact row.
struct StampStep {
    int row = 0;
    int position = 0;  // in the row's entries
    StampValue value;
};

// The stamps of a circuit, prepared once for the compact rows of the skipping loops. Every
// entry starts as the sum of its stamps up to its first one that depends on w, summed in
// the order BuildSystem adds them; the stamps from there on are replayed at each point, in
// that order too, so the entries keep every bit of BuildSystem's.
struct StampProgram {
    bool known = true;                        // false: an element of unknown kind
    std::vector<std::vector<RowEntry>> rows;  // rows 0..E, the entries before any w
    std::vector<std::uint64_t> columnMarks;   // as the system keeps them
    std::vector<StampStep> steps;
    struct NormalStep {
        int row = 0, column = 0;
        Extended value = 0;
    };
    std::vector<NormalStep> normal;  // additions to the normal excitation
    std::vector<int> adjointRows;    // per phase 1..P, the row the adjoint excitation is set at
};

StampProgram CompileStamps(const Netlist& circuit, int outputNode);

// BuildSystem for a system of the skipping loops, from its circuit's program; false when the
// circuit has an element of unknown kind.
[[nodiscard]] bool BuildCompiledSystem(const StampProgram& program, double zRootRe, double zRootIm,
                                       EquationSystem& system);

// One stamp with the element it comes from, for computations that vary element values:
// an addition to the matrix, or (normal) to the normal excitation's column `column`, whose
// value is always proportional to the element's.
struct ElementStamp {
    int element = 0;  // 1..elementCount
    int row = 0, column = 0;
    StampValue value;
    bool normal = false;
};

// Every stamp BuildSystem adds, sinks included, in the order it adds them; false on an element
// of unknown kind.
[[nodiscard]] bool ListElementStamps(const Netlist& circuit, std::vector<ElementStamp>& stamps);
