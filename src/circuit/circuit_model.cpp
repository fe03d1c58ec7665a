// The circuit model's building operations.
#include "circuit/circuit_model.h"

#include <algorithm>
#include <cassert>

#include "base/number_text.h"

// Builds a netlist in place: maps from nodes and variables to row and column indices for each
// phase, the element list, and the count of charge rows. InitialiseMaps must run first, since
// merging and branch variables rework the numbering it lays down. CountElement claims a slot and
// SetCurrentElement then fills it, in that order. FindChargeRows reads the finished elements and
// row map, so it belongs at the end. Limits and forbidden connections come back as a ModelStatus,
// which is turned into message text here.
std::string FailureText(ModelStatus status, const std::string& listingLine) {
    switch (status) {
        case ModelStatus::Ok:
            return "";
        case ModelStatus::TooManyElements:
            return "The maximum number of effective elements is " + IntToText(MaxElements);
        case ModelStatus::TooManyVariables:
            return "The maximum number of variables is " + IntToText(MaxVariables);
        case ModelStatus::ForbiddenCircuit:
            return listingLine + ": Forbidden circuit";
    }
    return "";
}

// With gdsPerGm 0.01 and gm 2, gds becomes 0.02 whatever was read. A zero cgdPerGm leaves addsCgd
// alone to say that no gate-drain capacitor is wanted.
MosfetValues EffectiveMosfetValues(Extended gm, Extended gdsAsRead, const MosfetOptions& options) {
    MosfetValues values;
    values.gds = options.gdsProportional ? options.gdsPerGm * gm : gdsAsRead;
    if (options.capacitancesProportional) {
        values.cgs = options.cgsPerGm * gm;
        values.addsCgd = options.cgdPerGm != 0;
        if (values.addsCgd) values.cgd = options.cgdPerGm * gm;
    }
    return values;
}

void InitialiseMaps(Netlist& netlist, int nodeCount, int phaseCount) {
    assert(nodeCount >= 0 && nodeCount <= MaxVariables && "node count outside the maps");
    assert(phaseCount >= 1 && phaseCount <= MaxPhases && "phase count outside the maps");
    netlist.nodeCount = static_cast<std::int16_t>(nodeCount);
    netlist.phaseCount = static_cast<std::int16_t>(phaseCount);
    for (int p = 1; p <= phaseCount; ++p) {
        for (int n = 0; n <= nodeCount; ++n) {
            // Each phase gets its own block of indices, while node 0 shares index 0 in all of
            // them. With 3 nodes, node 2 of phase 2 gets (2 - 1) * 3 + 2 = 5.
            auto index = static_cast<std::int16_t>(n == 0 ? 0 : (p - 1) * nodeCount + n);
            netlist.columnMap[p][n] = index;
            netlist.rowMap[p][n] = index;
        }
    }
    netlist.variableCount = static_cast<std::int16_t>(nodeCount);
    netlist.equationCount = static_cast<std::int16_t>(nodeCount * phaseCount);
}

ModelStatus CountElement(Netlist& netlist) {
    // The call that passes the limit still raises the count, to MaxElements + 1; further calls
    // fail without raising it, so one UncountElement returns it to the limit.
    if (netlist.elementCount > MaxElements) return ModelStatus::TooManyElements;
    ++netlist.elementCount;
    return netlist.elementCount > MaxElements ? ModelStatus::TooManyElements : ModelStatus::Ok;
}

void UncountElement(Netlist& netlist) {
    --netlist.elementCount;
}

// Joins two indices of one phase and closes the gap in the numbering. Merging 2 and 5 turns 5 into
// 2, 6 into 5 and 7 into 6. Indices are numbered across phases, so the map of every phase is
// renumbered. Equal indices, whether from the same node or an earlier merge, are refused.
// equationCount is not changed here.
ModelStatus MergeIndices(Netlist& netlist, IndexMap& map, int a, int b, int phase) {
    assert(a >= 0 && a <= netlist.variableCount && b >= 0 && b <= netlist.variableCount);
    std::int16_t x = map[phase][a];
    std::int16_t y = map[phase][b];
    if (x == y) return ModelStatus::ForbiddenCircuit;
    std::int16_t hi = std::max(x, y);
    std::int16_t lo = std::min(x, y);
    for (int q = 1; q <= netlist.phaseCount; ++q) {
        for (int j = 1; j <= netlist.variableCount; ++j) {
            std::int16_t& entry = map[q][j];
            if (entry == hi) entry = lo;
            if (entry > hi) --entry;
        }
    }
    return ModelStatus::Ok;
}

// Joins the rows of a and b in each phase and gives the freed higher row to the new variable, so
// the number of rows stays the same and no renumbering is needed. Rows 2 and 4 both become 2, and
// the variable takes row 4. Its column starts at 0. The output variable is set only on Ok; a
// ForbiddenCircuit return does not undo the raised count or the phases already joined.
ModelStatus AddBranchVariable(Netlist& netlist, int a, int b, std::int16_t& variable) {
    if (netlist.variableCount >= MaxVariables) return ModelStatus::TooManyVariables;
    ++netlist.variableCount;
    const int v = netlist.variableCount;
    for (int p = 1; p <= netlist.phaseCount; ++p) {
        std::int16_t x = netlist.rowMap[p][a];
        std::int16_t y = netlist.rowMap[p][b];
        if (x == y) return ModelStatus::ForbiddenCircuit;
        std::int16_t hi = std::max(x, y);
        std::int16_t lo = std::min(x, y);
        for (int j = 1; j <= v; ++j) {
            if (netlist.rowMap[p][j] == hi) netlist.rowMap[p][j] = lo;
        }
        netlist.rowMap[p][v] = hi;
        netlist.columnMap[p][v] = 0;
    }
    variable = static_cast<std::int16_t>(v);
    return ModelStatus::Ok;
}

bool PhaseIsValid(const Netlist& netlist, long phase) {
    return phase >= 1 && phase <= netlist.phaseCount;
}

bool NodeIsValid(const Netlist& netlist, long node) {
    return node >= 0 && node <= netlist.nodeCount;
}

Element& SetCurrentElement(Netlist& netlist, ElementKind kind, const std::string& name, int node1,
                           int node2, Extended value) {
    // The count is also the index of the newest slot, as elements are numbered from 1. Resetting
    // the slot first keeps fields of an earlier occupant from surviving.
    Element& element = netlist.elements[netlist.elementCount];
    element = Element{};
    element.kind = kind;
    element.name = name;
    element.node1 = static_cast<std::int16_t>(node1);
    element.node2 = static_cast<std::int16_t>(node2);
    element.value = static_cast<double>(value);
    return element;
}

// The caller must already have counted one element: the transconductor goes into that slot, and
// each further part counts its own. The result is two to four elements.
ModelStatus ExpandMosfet(Netlist& netlist, const std::string& name, int d, int g, int s,
                         Extended gm, Extended gds, const MosfetOptions& options) {
    const MosfetValues values = EffectiveMosfetValues(gm, gds, options);
    Element& transconductor =
        SetCurrentElement(netlist, ElementKind::Transconductor, "Gm_" + name, d, s, gm);
    transconductor.controlPlus = static_cast<std::int16_t>(g);
    transconductor.controlMinus = static_cast<std::int16_t>(s);
    // Zero conductance means no resistor, which also keeps the reciprocal from dividing by zero;
    // 0.02 gives 50.
    if (values.gds != 0) {
        if (ModelStatus status = CountElement(netlist); status != ModelStatus::Ok) return status;
        SetCurrentElement(netlist, ElementKind::Resistor, "Rd_" + name, d, s, 1 / values.gds);
    }
    if (ModelStatus status = CountElement(netlist); status != ModelStatus::Ok) return status;
    SetCurrentElement(netlist, ElementKind::Capacitor, "Cgs" + name, g, s, values.cgs);
    if (values.addsCgd) {
        if (ModelStatus status = CountElement(netlist); status != ModelStatus::Ok) return status;
        SetCurrentElement(netlist, ElementKind::Capacitor, "Cgd" + name, g, d, values.cgd);
    }
    return ModelStatus::Ok;
}

void SetSensitivityDefaults(Netlist& netlist) {
    for (int i = 1; i <= netlist.elementCount; ++i) {
        Element& element = netlist.elements[i];
        element.inSensitivity = element.kind == ElementKind::Transconductor;
        element.group = '*';
    }
}

// Starts with every row marked and clears those touched by anything but a capacitor. Returns how
// many rows are lacking to a multiple of the phase count: 5 charge rows in 2 phases give order 3
// and return 1.
int FindChargeRows(Netlist& netlist) {
    assert(netlist.equationCount <= MaxEquations && "equation limit not checked");
    const int equations = netlist.equationCount;
    std::fill(netlist.isChargeRow.begin(), netlist.isChargeRow.end(), false);
    std::fill(netlist.isChargeRow.begin(), netlist.isChargeRow.begin() + equations + 1, true);
    for (int i = 1; i <= netlist.elementCount; ++i) {
        const Element& element = netlist.elements[i];
        if (element.kind == ElementKind::Capacitor) continue;
        for (int p = 1; p <= netlist.phaseCount; ++p) {
            netlist.isChargeRow[netlist.rowMap[p][element.node1]] = false;
            netlist.isChargeRow[netlist.rowMap[p][element.node2]] = false;
            // A variable made by AddBranchVariable holds the row its nodes gave up, so clearing
            // the node rows would not reach it.
            if (element.kind == ElementKind::VoltageSource ||
                element.kind == ElementKind::VoltageAmplifier)
                netlist.isChargeRow[netlist.rowMap[p][element.branchVariable]] = false;
        }
    }
    int count = 0;
    // Row 0 was marked too, but stands for node 0 and is left out of the count.
    for (int e = 1; e <= equations; ++e) count += netlist.isChargeRow[e] ? 1 : 0;
    const int phases = netlist.phaseCount;
    netlist.chargeRowCount = static_cast<std::int16_t>(count);
    netlist.complexityOrder = static_cast<std::int16_t>((count + phases - 1) / phases);
    return count % phases == 0 ? 0 : phases - count % phases;
}
