// The noise analysis of a transfer function: the per-phase model once, then the spectrum at
// every frequency through the adjoint network's numerators.
#include <algorithm>
#include <cmath>

#include "engine/analysis_data.h"
#include "engine/fault_check.h"
#include "engine/option_range.h"
#include "responses/noise_problems.h"
#include "responses/noise_sweep.h"
#include "responses/response_problems.h"

namespace bliv {

namespace {

// The sweep's frequencies, as the frequency response sweeps them, or the list.
std::vector<double> FrequenciesOf(const NoiseOptions& options) {
    // A given list is used as it stands, in its own order; the sweep's grid then plays no part.
    if (options.frequencies) return *options.frequencies;
    std::vector<double> f;
    SweepCounters counters;
    // The stop callback answers false throughout, so the grid runs to its end.
    RunSweep(
        SweepGridOf(options.sweep), counters,
        [&](int, Extended frequency) { f.push_back(static_cast<double>(frequency)); },
        [] { return false; });
    return f;
}

}  // namespace

NoiseResult TransferFunction::Noise(const NoiseOptions& options) const {
    const AnalysisData& data = *data_;
    const SweepOptions& sweep = options.sweep;
    ThrowProblem(NoiseSelectionProblem(selection_, data.options.sensitivityNode));
    // With a list, only the sampling frequency is checked, because the grid fields go unused.
    ThrowProblem(options.frequencies ? SamplingFrequencyProblem(sweep.samplingFrequencyHz)
                                     : SweepProblem(sweep));
    ThrowProblem(NoiseParameterProblem(options.temperature, options.kT, options.gamma));

    // The input borrows the circuit, the store and the transfer function by pointer, so they must
    // stay alive and unchanged until SweepNoise returns.
    NoiseSweepInput input;
    input.circuit = &data.circuit.netlist();
    input.store = &data.store;
    input.transfer = transfer_.get();
    input.selection = selection_;
    input.units = SweepUnitsOf(sweep);
    input.sampling = sweep.sampling;
    input.frequencies = FrequenciesOf(options);
    input.parameters = NoiseParametersOf(options.temperature, options.kT, options.gamma,
                                         options.rdNoisy, options.switchNoise);
    input.contributions = options.contributions;
    FaultCheck check;
    NoiseSweep noise = SweepNoise(input);
    // An error text from the sweep goes ahead of whatever the fault check would throw.
    if (!noise.error.empty()) throw Error(ErrorKind::Fatal, noise.error);
    check.Throw();
    // A member of a local is not moved implicitly on return; std::move spares copying the result's
    // vectors.
    return std::move(noise.result);
}

}  // namespace bliv
