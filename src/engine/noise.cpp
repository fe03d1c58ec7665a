// The noise analysis of a transfer function: the per-phase model once, then the spectrum at
// every frequency through the adjoint network's numerators.
#include <algorithm>
#include <cmath>

#include "engine/analysis_data.h"
#include "engine/fault_check.h"
#include "engine/option_range.h"
#include "responses/noise_problems.h"
#include "responses/noise_spectrum.h"
#include "responses/response_problems.h"
#include "responses/sensitivity.h"

namespace bliv {

namespace {

// The sweep's frequencies, as the frequency response sweeps them, or the list.
std::vector<double> FrequenciesOf(const NoiseOptions& options) {
    if (options.frequencies) return *options.frequencies;
    std::vector<double> f;
    SweepCounters counters;
    RunSweep(
        SweepGridOf(options.sweep), counters,
        [&](int, Extended frequency) { f.push_back(static_cast<double>(frequency)); },
        [] { return false; });
    return f;
}

std::vector<double> Flatten(const noise::Matrix& m) {
    std::vector<double> v;
    v.reserve(static_cast<std::size_t>(m.size()));
    for (Eigen::Index r = 0; r < m.rows(); ++r)
        for (Eigen::Index c = 0; c < m.cols(); ++c) v.push_back(m(r, c));
    return v;
}

}  // namespace

NoiseResult TransferFunction::Noise(const NoiseOptions& options) const {
    const AnalysisData& data = *data_;
    const SweepOptions& sweep = options.sweep;
    ThrowProblem(NoiseSelectionProblem(selection_, data.options.sensitivityNode));
    ThrowProblem(options.frequencies ? SamplingFrequencyProblem(sweep.samplingFrequencyHz)
                                     : SweepProblem(sweep));
    ThrowProblem(NoiseParameterProblem(options.temperature, options.kT, options.gamma));
    const Netlist& circuit = data.circuit.netlist();
    const int phases = data.store.P > 0 ? data.store.P : 1;

    NoiseResult result;
    noise::NoiseParameters parameters;
    parameters.kT = options.kT > 0 ? static_cast<double>(options.kT)
                                   : noise::Boltzmann * static_cast<double>(options.temperature);
    parameters.gamma = static_cast<double>(options.gamma);
    parameters.rdNoisy = options.rdNoisy;
    parameters.switchNoise = options.switchNoise;
    result.kT = parameters.kT;

    const PhaseRanges ranges = PhaseRangesOf(*transfer_);
    noise::ModelRequest request;
    request.outputNode = selection_.outputNode;
    request.outputFirst = ranges.outputFirst;
    request.outputLast = ranges.outputLast;
    request.sampled = sweep.sampling != SamplingMode::None;
    request.contributions = options.contributions;

    FaultCheck check;
    const noise::NoiseNetwork network = noise::BuildNoiseNetwork(circuit, parameters);
    const noise::NoiseModel model = noise::BuildNoiseModel(circuit, network, request);
    if (!model.error.empty()) throw Error(ErrorKind::Fatal, model.error);
    result.notices = model.notices;
    result.whiteFloor = 2 * model.whiteFloor;
    result.variances = model.variances;
    for (int k = 0; k < phases; ++k)
        result.phases.push_back({model.chargeRows[static_cast<std::size_t>(k)],
                                 Flatten(model.lambda[static_cast<std::size_t>(k)])});
    const bool referable = InputReferable(selection_);
    if (!referable) result.notices.emplace_back(InputReferredNotice);

    const SweepUnits units = SweepUnitsOf(sweep);
    const double fs = units.samplingFrequencyHz;
    const double phaseLength = 1 / (phases * fs);
    ResponseCurve curve;
    curve.numerator = transfer_.get();
    curve.denominator = &data.store.denominator;
    curve.phases = phases;
    curve.samplingMode = sweep.sampling;

    const std::size_t elements = model.elements.size();
    std::vector<std::vector<double>> psdOf(options.contributions ? elements : 0);
    std::vector<double> hertz;
    const noise::AdjointSums sums = noise::SumAdjoints(model, data.store);
    for (const double f : FrequenciesOf(options)) {
        const double fHz = units.hertz ? f : f / (2 * M_PI);
        // z = 1 is a pole of a lossless loop: no finite PSD there.
        if (!model.stable && std::abs(std::remainder(fHz / fs, 1.0)) == 0) continue;
        const ResponsePoint point = ComputeResponsePoint(curve, f, units);
        const noise::PhaseTransfers h =
            noise::TransfersAt(model, data.store, sums, point.z, point.w);
        const double sequence = noise::SequencePsd(h, model.lambda, phaseLength, phases, true);
        const double direct = noise::SequencePsd(h, model.lambda, phaseLength, phases, false);
        const double psd =
            noise::ModePsd(sweep.sampling, sequence, direct, model.whiteFloor, fHz, phaseLength);
        const double gain =
            std::hypot(static_cast<double>(point.g.re), static_cast<double>(point.g.im));
        result.frequency.push_back(f);
        hertz.push_back(fHz);
        result.psdSequence.push_back(2 * sequence);
        result.psd.push_back(psd);
        result.asd.push_back(std::sqrt(psd));
        result.gain.push_back(gain);
        if (referable)
            result.psdInput.push_back(gain > 0 ? std::optional<double>(psd / (gain * gain))
                                               : std::nullopt);
        for (std::size_t e = 0; e < psdOf.size(); ++e) {
            const double s = noise::SequencePsd(h, model.lambdaOf[e], phaseLength, phases, true);
            const double sd = noise::SequencePsd(h, model.lambdaOf[e], phaseLength, phases, false);
            psdOf[e].push_back(
                noise::ModePsd(sweep.sampling, s, sd, model.whiteFloorOf[e], fHz, phaseLength));
        }
    }
    const std::vector<double> total = noise::RunningIntegral(hertz, result.psd);
    for (const double t : total) result.rms.push_back(std::sqrt(std::abs(t)));
    const double meanSquare = total.empty() ? 0 : total.back();
    result.integratedRms = result.rms.empty() ? 0 : result.rms.back();
    for (std::size_t e = 0; e < psdOf.size(); ++e) {
        const std::vector<double> part = noise::RunningIntegral(hertz, psdOf[e]);
        NoiseContribution c;
        c.element = model.elements[e].name;
        c.meanSquare = part.empty() ? 0 : part.back();
        c.rms = std::sqrt(std::abs(c.meanSquare));
        c.share = meanSquare != 0 ? c.meanSquare / meanSquare : 0;
        result.contributions.push_back(std::move(c));
    }
    std::stable_sort(result.contributions.begin(), result.contributions.end(),
                     [](const NoiseContribution& a, const NoiseContribution& b) {
                         return a.meanSquare > b.meanSquare;
                     });
    check.Throw();
    return result;
}

}  // namespace bliv
