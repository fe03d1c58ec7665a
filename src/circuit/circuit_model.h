// Building operations of the circuit model: map initialisation, element counting, index
// merges for switches and operational amplifiers, branch variables, MOS transistor expansion
// and the charge rows. They work on a Netlist passed in and report failures as a status; the
// caller turns a failure into the fatal message (FailureText).
#pragma once

#include <cstdint>
#include <string>

#include "base/extended.h"
#include "circuit/mosfet_options.h"
#include "circuit/netlist.h"

enum class ModelStatus {
    Ok,
    TooManyElements,   // "The maximum number of effective elements is 400"
    TooManyVariables,  // "The maximum number of variables is 200"
    ForbiddenCircuit,  // listing line + ": Forbidden circuit"
};

// The fatal message of a failed operation; listingLine is the line being read.
std::string FailureText(ModelStatus status, const std::string& listingLine);

// The values a transistor line produces once the options are applied.
struct MosfetValues {
    Extended gds = 0;  // effective output conductance; no "Rd_" element when 0
    Extended cgs = 1;
    Extended cgd = 0;
    bool addsCgd = false;
};
MosfetValues EffectiveMosfetValues(Extended gm, Extended gdsAsRead, const MosfetOptions& options);

// Every node n of 0..nodeCount gets its own unknown and equation per phase,
// (p - 1) * nodeCount + n; ground maps to 0. Requires 0 <= nodeCount <= MaxVariables and
// 1 <= phaseCount <= MaxPhases.
void InitialiseMaps(Netlist& netlist, int nodeCount, int phaseCount);

// elementCount + 1, failing beyond MaxElements (the count then stays at MaxElements + 1 and
// the netlist must not be used). UncountElement takes back a line that made no element.
[[nodiscard]] ModelStatus CountElement(Netlist& netlist);
void UncountElement(Netlist& netlist);

// Merges indices a and b of one phase of map (columnMap or rowMap of netlist): the higher
// number is replaced by the lower one in every phase, and the numbers above it move down by
// one. Equal numbers are a forbidden circuit. a and b must be within 0..variableCount; the
// caller lowers equationCount once per pair of merges.
[[nodiscard]] ModelStatus MergeIndices(Netlist& netlist, IndexMap& map, int a, int b, int phase);

// A new branch variable for a voltage-defined branch between a and b: in every phase the
// equations of a and b are added together and the freed number holds the branch relation.
[[nodiscard]] ModelStatus AddBranchVariable(Netlist& netlist, int a, int b, std::int16_t& variable);

bool PhaseIsValid(const Netlist& netlist, long phase);  // 1..phaseCount
bool NodeIsValid(const Netlist& netlist, long node);    // 0..nodeCount

// The slot at elementCount (already counted), written afresh: kind, name, the two nodes and
// the value as stored (a 64-bit real); the other fields take their defaults.
Element& SetCurrentElement(Netlist& netlist, ElementKind kind, const std::string& name, int node1,
                           int node2, Extended value);

// The slot at elementCount (already counted) becomes "Gm_" + name; "Rd_", "Cgs" and "Cgd"
// elements follow as the options require. name holds at most MaxNameLength characters.
[[nodiscard]] ModelStatus ExpandMosfet(Netlist& netlist, const std::string& name, int d, int g,
                                       int s, Extended gm, Extended gds,
                                       const MosfetOptions& options);

// After the last line: transconductors take part in the sensitivity analysis, groups "*".
void SetSensitivityDefaults(Netlist& netlist);

// Marks the charge rows and sets chargeRowCount and complexityOrder. Requires
// equationCount <= MaxEquations. Returns the number of roots at zero in z^(1/phaseCount)
// that the analysis introduces to make the order whole: phaseCount - (chargeRowCount mod
// phaseCount), or 0 when chargeRowCount is a multiple of phaseCount.
int FindChargeRows(Netlist& netlist);
