// The noise sweep of a transfer function.
#include "responses/noise_sweep.h"

#include <algorithm>
#include <cmath>

#include "responses/noise_model.h"
#include "responses/noise_problems.h"
#include "responses/noise_spectrum.h"
#include "responses/sensitivity.h"

namespace {

std::vector<double> Flatten(const noise::Matrix& m) {
    std::vector<double> v;
    v.reserve(static_cast<std::size_t>(m.size()));
    for (Eigen::Index r = 0; r < m.rows(); ++r)
        for (Eigen::Index c = 0; c < m.cols(); ++c) v.push_back(m(r, c));
    return v;
}

}  // namespace

noise::NoiseParameters NoiseParametersOf(Extended temperature, Extended kT, Extended gamma,
                                         bool rdNoisy, bool switchNoise) {
    noise::NoiseParameters parameters;
    parameters.kT =
        kT > 0 ? static_cast<double>(kT) : noise::Boltzmann * static_cast<double>(temperature);
    parameters.gamma = static_cast<double>(gamma);
    parameters.rdNoisy = rdNoisy;
    parameters.switchNoise = switchNoise;
    return parameters;
}

NoiseSweep SweepNoise(const NoiseSweepInput& input) {
    NoiseSweep sweep;
    NoiseResult& result = sweep.result;
    const Netlist& circuit = *input.circuit;
    const PolynomialStore& store = *input.store;
    const int phases = store.P > 0 ? store.P : 1;
    result.kT = input.parameters.kT;

    const PhaseRanges ranges = PhaseRangesOf(*input.transfer);
    noise::ModelRequest request;
    request.outputNode = input.selection.outputNode;
    request.outputFirst = ranges.outputFirst;
    request.outputLast = ranges.outputLast;
    request.sampled = input.sampling != SamplingMode::None;
    request.contributions = input.contributions;

    const noise::NoiseNetwork network = noise::BuildNoiseNetwork(circuit, input.parameters);
    const noise::NoiseModel model = noise::BuildNoiseModel(circuit, network, request);
    if (!model.error.empty()) {
        sweep.error = model.error;
        return sweep;
    }
    result.notices = model.notices;
    result.whiteFloor = 2 * model.whiteFloor;
    result.variances = model.variances;
    for (int k = 0; k < phases; ++k)
        result.phases.push_back({model.chargeRows[static_cast<std::size_t>(k)],
                                 Flatten(model.lambda[static_cast<std::size_t>(k)])});
    const bool referable = InputReferable(input.selection);
    if (!referable) result.notices.emplace_back(InputReferredNotice);

    const SweepUnits& units = input.units;
    const double fs = units.samplingFrequencyHz;
    const double phaseLength = 1 / (phases * fs);
    ResponseCurve curve;
    curve.numerator = input.transfer;
    curve.denominator = &store.denominator;
    curve.phases = phases;
    curve.samplingMode = input.sampling;

    const std::size_t elements = model.elements.size();
    std::vector<std::vector<double>> psdOf(input.contributions ? elements : 0);
    std::vector<double> hertz;
    const noise::AdjointSums sums = noise::SumAdjoints(model, store);
    for (const double f : input.frequencies) {
        const double fHz = units.hertz ? f : f / (2 * M_PI);
        // z = 1 is a pole of a lossless loop: no finite PSD there.
        if (!model.stable && std::abs(std::remainder(fHz / fs, 1.0)) == 0) continue;
        const ResponsePoint point = ComputeResponsePoint(curve, f, units);
        const noise::PhaseTransfers h = noise::TransfersAt(model, store, sums, point.z, point.w);
        const double sequence = noise::SequencePsd(h, model.lambda, phaseLength, phases, true);
        const double direct = noise::SequencePsd(h, model.lambda, phaseLength, phases, false);
        const double psd =
            noise::ModePsd(input.sampling, sequence, direct, model.whiteFloor, fHz, phaseLength);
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
                noise::ModePsd(input.sampling, s, sd, model.whiteFloorOf[e], fHz, phaseLength));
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
    return sweep;
}
