// The engine on random small circuits: bytes made into a well-formed netlist (every element
// kind, any nodes, values from a table of ordinary and extreme ones, switches in any phases)
// and a choice of options, then read, analysed, swept, its roots found, its sensitivities
// and transient computed. Each step gives a result consistent with itself, with finite
// numbers where a number is defined, or a bliv::Error with a message: never a crash, a
// sanitizer report or an exit.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "fuzz_input.h"

namespace {

constexpr int MaxFuzzedNodes = 6;
constexpr int MaxFuzzedElements = 12;
constexpr int MaxFuzzedVariables = 16;  // larger circuits only make each run slower

const char* const Values[] = {"1",   "2",     "0.5",  "0.25", "10",    "0.1",  "1e-3",
                              "1e3", "0",     "-1",   "-0.5", "1e-12", "1e12", "0.01",
                              "3.3", "1e-30", "1e30", "7",    "0.9",   "1.1"};
constexpr int ValueCount = sizeof Values / sizeof Values[0];

// The bytes, taken one at a time; 0 once they run out.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    int Next() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    int Next(int count) { return Next() % count; }
};

std::string Node(Bytes& b, int nodes) {
    return std::to_string(b.Next(nodes + 1));
}

// One element line of the kind the byte chooses.
std::string ElementLine(Bytes& b, int index, int nodes, int phases) {
    static const char Kinds[] = "VEAMRGCISO";
    const char kind = Kinds[b.Next(10)];
    std::string line = std::string(1, kind) + std::to_string(index);
    const int fields = kind == 'E' || kind == 'G'                  ? 4
                       : kind == 'A' || kind == 'M' || kind == 'O' ? 3
                                                                   : 2;
    for (int i = 0; i < fields; ++i) line += " " + Node(b, nodes);
    if (kind == 'S') {
        const int mask = b.Next() % (1 << phases);
        for (int p = 1; p <= phases; ++p)
            if ((mask >> (p - 1)) & 1 || mask == 0) line += " " + std::to_string(p);
        return line;
    }
    if (kind == 'O') return line;
    line += std::string(" ") + Values[b.Next(ValueCount)];
    if (kind == 'M') line += std::string(" ") + Values[b.Next(ValueCount)];
    return line;
}

bool AllFinite(const std::vector<double>& values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

void CheckSweep(const bliv::SweepResult& r, bool deviations) {
    FUZZ_CHECK(r.frequency.size() == r.gainDb.size());
    FUZZ_CHECK(r.frequency.size() == r.phaseDegrees.size());
    FUZZ_CHECK(r.frequency.size() == r.delaySeconds.size());
    if (deviations) FUZZ_CHECK(r.gainDeviation.size() == r.frequency.size());
    FUZZ_CHECK(AllFinite(r.frequency));
}

// A step of the engine: its result, or an error of the engine with a message.
template <typename Step>
bool Try(Step&& step) {
    try {
        step();
        return true;
    } catch (const bliv::Error& e) {
        FUZZ_CHECK(!e.message().empty());
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes b{data, size};
    const int nodes = 1 + b.Next(MaxFuzzedNodes);
    const int phases = 1 + b.Next(4);
    const int elements = 1 + b.Next(MaxFuzzedElements);
    const int node = 1 + b.Next(nodes);
    const int choices = b.Next();
    std::string text = std::to_string(nodes) + " fuzzed circuit\n";
    for (int e = 1; e <= elements; ++e) text += ElementLine(b, e, nodes, phases) + "\n";

    bliv::ReadOptions read;
    read.phases = phases;
    read.mosfet.capacitancesProportional = choices & 1;
    read.mosfet.gdsProportional = choices & 2;
    std::optional<bliv::Circuit> circuit;
    if (!Try([&] { circuit = bliv::ParseCircuit(text, read, "fuzz.net"); })) return 0;
    if (circuit->counts().variables > MaxFuzzedVariables) return 0;

    bliv::AnalysisOptions analysisOptions;
    analysisOptions.sensitivityNode = node;
    std::optional<bliv::Analysis> analysis;
    if (!Try([&] { analysis = bliv::Analyse(*circuit, analysisOptions); })) return 0;

    bliv::NumeratorOptions numerator;
    numerator.outputNode = node;
    numerator.type = choices & 4 ? NumeratorType::Partial : NumeratorType::Global;
    numerator.network = choices & 8 ? Network::Adjoint : Network::Normal;
    numerator.inputPhase = 1 + b.Next(phases);
    numerator.outputPhase = 1 + b.Next(phases);
    std::optional<bliv::TransferFunction> f;
    if (!Try([&] { f = analysis->Transfer(numerator); })) return 0;
    const std::vector<double> denominator = f->Denominator();
    FUZZ_CHECK(!denominator.empty() && AllFinite(denominator));
    FUZZ_CHECK(AllFinite(f->Numerator()));

    bliv::SweepOptions sweep;
    sweep.sampling = static_cast<SamplingMode>(1 + b.Next(3));
    sweep.segments = 1 + b.Next(40);
    sweep.scale = choices & 16 ? FrequencyScale::Log : FrequencyScale::Linear;
    sweep.unit = choices & 32 ? FrequencyUnit::Hertz : FrequencyUnit::RadiansPerSecond;
    const bool deviations = choices & 64;
    if (deviations) sweep.deviations = bliv::DeviationSettings{};
    Try([&] {
        const bliv::SweepResult r = f->Sweep(sweep);
        CheckSweep(r, deviations);
        if (r.complete)
            FUZZ_CHECK(r.frequency.size() == static_cast<std::size_t>(sweep.segments) + 1);
    });
    Try([&] { CheckSweep(f->ResponseAt({0, 0.25, 0.5, 1e-9, 3}, sweep), deviations); });
    Try([&] { f->Sensitivities(0.1L, sweep); });
    for (const bool poles : {true, false})
        Try([&] {
            const bliv::RootsResult r = poles ? f->Poles() : f->Zeros();
            for (const std::complex<double>& root : r.roots)
                FUZZ_CHECK(std::isfinite(root.real()) && std::isfinite(root.imag()));
            FUZZ_CHECK(!r.listing.empty());
        });

    bliv::TransientOptions transient;
    transient.input = static_cast<SignalKind>(1 + b.Next(5));
    if (transient.input == SignalKind::File)
        transient.signal = std::vector<SignalPoint>{{0.5L, 1}, {2, -1}, {3, 0}};
    transient.steps = 1 + b.Next(60);
    transient.firstStep = b.Next(50);
    transient.segmentsPerPhase = 1 + b.Next(5);
    transient.sampling = sweep.sampling;
    Try([&] {
        const bliv::TransientResult r = f->Transient(transient);
        FUZZ_CHECK(r.time.size() == r.input.size() && r.time.size() == r.output.size());
        FUZZ_CHECK(AllFinite(r.time) && AllFinite(r.input));
    });
    return 0;
}
