// Parse and analysis of small accepted circuits: the analysis either reports a failure or
// fills the store within its sizes, and gives its memory back. Its arithmetic runs untrapped
// here: a degenerate circuit's NaN is the program's trapped arithmetic fault, not a finding.
#include <memory>

#include "analysis/analysis_driver.h"
#include "circuit/netlist_parse.h"
#include "fuzz_input.h"
#include "platform/memory_budget.h"

namespace {

// Larger circuits only make each run slower, not the search wider.
constexpr int MaxFuzzedVariables = 12;
constexpr int MaxFuzzedElements = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int phases = TakeChoice(data, size, 4);
    const int order = TakeChoice(data, size, 8) - 1;
    static auto netlist = std::make_unique<Netlist>();
    const ParseOutcome outcome = ParseNetlist(Text(data, size), phases, MosfetOptions{}, *netlist);
    if (outcome.failure != ParseFailure::None || netlist->variableCount > MaxFuzzedVariables ||
        netlist->elementCount > MaxFuzzedElements || netlist->variableCount < 1)
        return 0;

    const std::size_t freeBefore = platform::FreeMemory();
    PolynomialStore store;
    AnalysisParameters parameters;
    parameters.estimatedOrder = order;
    parameters.account = &platform::BudgetAccount();  // so that what it takes is counted
    MessageSink sink{[](const std::string&) {}, [](const std::string&) {}};
    const AnalysisFailure failure = AnalyseCircuit(*netlist, parameters, store, sink);
    if (failure == AnalysisFailure::None) {
        FUZZ_CHECK(store.exists);
        FUZZ_CHECK(store.denominator.degree >= 0 && store.denominator.degree <= store.N);
        for (const Polynomial& p : store.normal) FUZZ_CHECK(p.degree >= 0 && p.degree <= store.N);
    }
    FreeStore(store);
    FUZZ_CHECK(platform::FreeMemory() == freeBefore);
    return 0;
}
