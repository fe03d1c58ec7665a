// The engine's public reading function: any text gives a circuit or a bliv::Error, never a
// crash or an exit, and a circuit read is consistent with its own listing and counts.
#include "engine/engine.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bliv::ReadOptions options;
    options.phases = TakeChoice(data, size, 16);
    try {
        const bliv::Circuit circuit = bliv::ParseCircuit(Text(data, size), options, "fuzz.net");
        const bliv::CircuitCounts counts = circuit.counts();
        FUZZ_CHECK(counts.phases == options.phases);
        FUZZ_CHECK(counts.elements >= 0 && counts.elements <= MaxElements);
        FUZZ_CHECK(counts.variables >= 0 && counts.variables <= MaxVariables);
        FUZZ_CHECK(!circuit.listing().empty());
        FUZZ_CHECK(circuit.listing().back().rfind("Maximum complexity order (in z): ", 0) == 0);
        FUZZ_CHECK((counts.introducedRoots > 0) == !circuit.introducedLine().empty());
    } catch (const bliv::Error& error) {
        FUZZ_CHECK(!error.message().empty());
        FUZZ_CHECK(error.path() == "fuzz.net");
    }
    return 0;
}
