// The noise sweep of a transfer function.
#include "responses/noise_sweep.h"

#include <algorithm>
#include <cmath>

#include "responses/noise_density.h"
#include "responses/noise_forms.h"
#include "responses/noise_model.h"
#include "responses/noise_problems.h"
#include "responses/sensitivity.h"

namespace {

// Entry (r, c) lands at r * cols + c whatever the storage order of m, which is the layout
// NoisePhase::covariance promises.
std::vector<double> Flatten(const noise::Matrix& m) {
    std::vector<double> v;
    v.reserve(static_cast<std::size_t>(m.size()));
    for (Eigen::Index r = 0; r < m.rows(); ++r)
        for (Eigen::Index c = 0; c < m.cols(); ++c) v.push_back(m(r, c));
    return v;
}

// x to 40 significant bits, about 12 digits.
double SortKey(double x) {
    if (x == 0 || !std::isfinite(x)) return x;
    int exponent = 0;
    // frexp gives x = f * 2^exponent with 0.5 <= |f| < 1, so scaling by 2^(40 - exponent) leaves a
    // magnitude from 2^39 to 2^40, which round cuts to a whole number before it is scaled back.
    // For x = 3 the exponent is 2, and 3 * 2^38 is whole already, so 3 returns unchanged.
    std::frexp(x, &exponent);
    return std::ldexp(std::round(std::ldexp(x, 40 - exponent)), exponent - 40);
}

}  // namespace

noise::NoiseParameters NoiseParametersOf(Extended temperature, Extended kT, Extended gamma,
                                         bool rdNoisy, bool switchNoise) {
    noise::NoiseParameters parameters;
    // A kT of 0 means "not given", and the temperature then decides: 300 K gives about 4.14e-21 J.
    parameters.kT =
        kT > 0 ? static_cast<double>(kT) : noise::Boltzmann * static_cast<double>(temperature);
    parameters.gamma = static_cast<double>(gamma);
    parameters.rdNoisy = rdNoisy;
    parameters.switchNoise = switchNoise;
    return parameters;
}

// Builds the noise model once, evaluates the transfer function at every kept point, then turns
// each point into densities and finally integrates them. The circuit, store and transfer pointers
// are dereferenced unchecked, so they must be set. On a model error the result holds nothing but
// kT.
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
    // The model's floor is two-sided; the result's densities are one-sided, hence the 2 here and
    // at psdSequence.
    result.whiteFloor = 2 * model.whiteFloor;
    result.variances = model.variances;
    for (int k = 0; k < phases; ++k)
        result.phases.push_back({model.chargeRows[static_cast<std::size_t>(k)],
                                 Flatten(model.lambda[static_cast<std::size_t>(k)])});
    const bool referable = InputReferable(input.selection);
    if (!referable) result.notices.emplace_back(InputReferredNotice);

    const SweepUnits& units = input.units;
    const double fs = units.samplingFrequencyHz;
    // The duration of one phase in seconds: two phases at 1 MHz give 0.5 us. The sampling
    // frequency is in Hz even when the sweep runs in rad/s.
    const double phaseLength = 1 / (phases * fs);
    ResponseCurve curve;
    curve.numerator = input.transfer;
    curve.denominator = &store.denominator;
    curve.phases = phases;
    curve.samplingMode = input.sampling;

    // The points of the sweep: z = 1 is a pole of a lossless loop, with no finite PSD there.
    std::vector<double> hertz;
    for (const double f : input.frequencies) {
        const double fHz = units.hertz ? f : f / (2 * M_PI);
        // The remainder is 0 exactly at whole multiples of fs, 0 Hz included. A dropped point
        // enters neither list, so result.frequency and hertz stay parallel but can be shorter than
        // input.frequencies.
        if (!model.stable && std::abs(std::remainder(fHz / fs, 1.0)) == 0) continue;
        result.frequency.push_back(f);
        hertz.push_back(fHz);
    }
    // The trapezoid rule's weight of each point, for the contributions' integrals.
    std::vector<double> weight(hertz.size(), 0);
    // Each interval gives half its width to both of its ends: points at 1, 2 and 4 Hz get the
    // weights 0.5, 1.5 and 1, which add up to the band of 3 Hz. A single point keeps weight 0.
    for (std::size_t i = 1; i < hertz.size(); ++i) {
        const double half = (hertz[i] - hertz[i - 1]) / 2;
        weight[i - 1] += half;
        weight[i] += half;
    }
    const std::vector<noise::ReachedPhase> reached = noise::ReachedPhases(model);
    const std::vector<int> reachedRows = noise::ReachedRows(reached);
    const noise::AdjointSums sums = noise::SumAdjoints(model, store, reachedRows);
    const bool none = input.sampling == SamplingMode::None;
    std::vector<noise::Matrix> gram;
    // The response at every point first, in the batches its evaluation runs in.
    const std::vector<Extended> points(result.frequency.begin(), result.frequency.end());
    std::vector<ResponsePoint> response(points.size());
    if (!points.empty())
        ComputeResponsePoints(curve, points.data(), static_cast<int>(points.size()), units,
                              response.data());
    noise::PointScratch scratch;
    noise::ReachedTransfers h;
    auto complexOf = [](ComplexValue v) {
        return std::complex<double>(static_cast<double>(v.re), static_cast<double>(v.im));
    };
    for (std::size_t i = 0; i < hertz.size(); ++i) {
        const double fHz = hertz[i];
        const ResponsePoint& point = response[i];
        // z, w and the denominator come from the response already computed, so the noise transfers
        // and the gain at a point rest on the same values.
        noise::ReachedTransfersAt(reached, reachedRows, sums, phases, complexOf(point.z),
                                  complexOf(point.w), complexOf(point.d), scratch, h);
        const noise::SequencePair sequence = noise::SequencePsds(reached, h, phaseLength, phases);
        const double psd =
            noise::ModePsd(input.sampling, sequence.withOutput, sequence.withoutOutput,
                           model.whiteFloor, fHz, phaseLength);
        const double gain =
            std::hypot(static_cast<double>(point.g.re), static_cast<double>(point.g.im));
        result.psdSequence.push_back(2 * sequence.withOutput);
        result.psd.push_back(psd);
        result.asd.push_back(std::sqrt(psd));
        result.gain.push_back(gain);
        if (referable)
            result.psdInput.push_back(gain > 0 ? std::optional<double>(psd / (gain * gain))
                                               : std::nullopt);
        // Weighting each point as it is added makes the Gram matrices hold integrals over the
        // band, so no per-element spectrum has to be stored. In None mode the flag is false, and
        // the white part is added after the loop instead.
        if (input.contributions)
            noise::AddToGram(gram, reached, h,
                             weight[i] * noise::ModeFactor(input.sampling, fHz, phaseLength),
                             !none);
    }
    const std::vector<double> total = noise::RunningIntegral(hertz, result.psd);
    // abs keeps the square root real should the integral come out below 0.
    for (const double t : total) result.rms.push_back(std::sqrt(std::abs(t)));
    const double meanSquare = total.empty() ? 0 : total.back();
    result.integratedRms = result.rms.empty() ? 0 : result.rms.back();
    const double band = hertz.empty() ? 0 : hertz.back() - hertz.front();
    // Without the contributions option the loop does not run and the list stays empty.
    for (std::size_t e = 0; input.contributions && e < model.elements.size(); ++e) {
        NoiseContribution c;
        c.element = model.elements[e].name;
        c.meanSquare =
            gram.empty() ? 0 : noise::GramIntegral(gram, reached, e, phaseLength, phases);
        // The white floor does not depend on frequency, so its integral is just the one-sided
        // density times the bandwidth: 1e-18 V^2/Hz two-sided over 1 MHz adds 2e-12 V^2.
        if (none) c.meanSquare += 2 * model.whiteFloorOf[e] * band;
        c.rms = std::sqrt(std::abs(c.meanSquare));
        // A total of 0, as from an empty or one-point sweep, gives a share of 0 instead of a
        // division by zero.
        c.share = meanSquare != 0 ? c.meanSquare / meanSquare : 0;
        result.contributions.push_back(std::move(c));
    }
    // Largest first; contributions equal but for rounding (symmetric elements) keep the
    // netlist's order.
    std::stable_sort(result.contributions.begin(), result.contributions.end(),
                     [](const NoiseContribution& a, const NoiseContribution& b) {
                         // Comparing rounded keys keeps the ordering transitive, which the sort
                         // requires; a test such as "differs by less than a tolerance" would not
                         // be.
                         return SortKey(a.meanSquare) > SortKey(b.meanSquare);
                     });
    return sweep;
}
