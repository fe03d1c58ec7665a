// The netlist parse step on any text and phase count: it either fails with a reason or gives
// a model whose counts, maps and elements stay inside the limits the analysis indexes by.
#include <memory>

#include "circuit/netlist_parse.h"
#include "fuzz_input.h"

namespace {

void CheckModel(const Netlist& n, int phases) {
    FUZZ_CHECK(n.phaseCount == phases);
    FUZZ_CHECK(n.nodeCount >= 0 && n.nodeCount <= n.variableCount);
    FUZZ_CHECK(n.variableCount <= MaxVariables);
    FUZZ_CHECK(n.equationCount >= 0 && n.equationCount <= MaxEquations);
    FUZZ_CHECK(n.elementCount >= 0 && n.elementCount <= MaxElements);
    FUZZ_CHECK(n.chargeRowCount >= 0 && n.chargeRowCount <= n.equationCount);
    FUZZ_CHECK(n.complexityOrder >= 0);
    for (int k = 1; k <= n.phaseCount; ++k) {
        FUZZ_CHECK(n.columnMap[k][0] == 0 && n.rowMap[k][0] == 0);  // ground stays the sink
        for (int v = 0; v <= n.variableCount; ++v) {
            FUZZ_CHECK(n.columnMap[k][v] >= 0 && n.columnMap[k][v] <= n.equationCount);
            FUZZ_CHECK(n.rowMap[k][v] >= 0 && n.rowMap[k][v] <= n.equationCount);
        }
    }
    for (int i = 1; i <= n.elementCount; ++i) {
        const Element& e = n.elements[i];
        for (int node : {e.node1, e.node2, e.controlPlus, e.controlMinus})
            FUZZ_CHECK(node >= 0 && node <= n.variableCount);
        FUZZ_CHECK(e.branchVariable >= 0 && e.branchVariable <= n.variableCount);
        FUZZ_CHECK(!e.name.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int phases = TakeChoice(data, size, MaxPhases);
    static auto netlist = std::make_unique<Netlist>();
    const ParseOutcome outcome = ParseNetlist(Text(data, size), phases, MosfetOptions{}, *netlist);
    if (outcome.failure == ParseFailure::None) {
        CheckModel(*netlist, phases);
    } else {
        FUZZ_CHECK(outcome.failure == ParseFailure::InvalidNumber || !outcome.failureText.empty());
    }
    return 0;
}
