// Preparing a study's lanes, with the probes that admit them, and computing a group of samples.
#include "engine/montecarlo_lanes.h"

#include <algorithm>
#include <cmath>

#include "responses/response_problems.h"

namespace bliv {

namespace {

constexpr double NeperToDb = 8.685889638;
constexpr double DegreeToRadian = 0.017453292519943295;
// The limit of 1e-9 dB as a relative error of the response (1e-7 degrees is looser).
constexpr double ErrorLimit = 1e-9 / NeperToDb;
// The calibrated error is taken this many times over, and never below two roundings.
constexpr double ErrorMargin = 4;
constexpr double SmallestError = 2.5e-16;
// The error the probes' clean-up decisions are checked against, before calibration.
constexpr double ProbeError = 1e-12;
// Twice the gap between 90 degrees and GainPhase's pi / 2, with the guard's share.
constexpr double ImaginaryAxisJump = 1.1e-8;
// Below this many samples, preparing lanes costs more than it saves.
constexpr long SmallestStudy = 4 * LaneCount;

// The analysis parameters of Analyse for these options.
AnalysisParameters ParametersOf(const Circuit& circuit, const AnalysisOptions& options) {
    AnalysisParameters parameters;
    parameters.estimatedOrder = options.order.value_or(circuit.netlist().complexityOrder);
    parameters.radius = options.radius;
    parameters.dispersion = options.dispersion;
    parameters.minimumNonZero = options.minimumNonZero;
    parameters.outputNode = options.sensitivityNode;
    return parameters;
}

// The sweep's frequencies as TransferFunction::Sweep steps through them.
std::vector<Extended> SweepFrequencies(const SweepOptions& options) {
    const SweepGrid grid = SweepGridOf(options);
    std::vector<Extended> frequencies;
    SweepCounters counters;
    RunSweep(
        grid, counters, [&](int, Extended f) { frequencies.push_back(f); }, nullptr);
    return frequencies;
}

// The gain and phase rows of lanes beyond the group.
std::array<double*, LaneCount> Rows(const std::array<double*, LaneCount>& rows, int count,
                                    std::vector<double>& spare, int points, int which) {
    spare.resize(static_cast<std::size_t>(2 * LaneCount) * points);
    std::array<double*, LaneCount> all = rows;
    for (int lane = count; lane < LaneCount; ++lane)
        all[lane] = spare.data() + static_cast<std::size_t>(which * LaneCount + lane) * points;
    return all;
}

// One group: the lanes' factors given, the responses into the rows. Adds to `refused` the
// lanes whose checks failed, and gives the largest condition factor of each.
void RunGroup(const SampleLanes& lanes, const std::vector<std::vector<double>>& factors,
              double sampleError, SampleLaneWork& work, const std::array<double*, LaneCount>& gain,
              const std::array<double*, LaneCount>& phase, Lane& condition, LaneMask& refused,
              const std::array<double*, LaneCount>* pointCondition = nullptr) {
    const std::size_t elements = factors[0].size();
    work.factor.resize(elements);
    for (std::size_t e = 0; e < elements; ++e)
        for (int lane = 0; lane < LaneCount; ++lane) work.factor[e][lane] = factors[lane][e];
    const LaneSamplingProgram& sampling = lanes.sampling;
    work.samples.resize((sampling.numerators.size() + 1) * (sampling.N / 2 + 1));
    ::SampleLanes(sampling, work.factor.data(), work.sampling, work.samples.data(), refused);
    InterpolateLanes(lanes.interpolation, work.samples.data(), sampleError, work.interpolation,
                     work.transfer, refused);
    EvaluateLaneSweep(lanes.sweep, work.transfer, gain, phase, condition, refused, pointCondition);
}

}  // namespace

std::shared_ptr<const SampleLanes> PrepareSampleLanes(const MonteCarloPlan& plan) {
    if (plan.samples < SmallestStudy) return nullptr;
    const MonteCarloOptions& options = plan.options;
    const Netlist& netlist = plan.circuit.netlist();
    auto lanes = std::make_shared<SampleLanes>();
    const AnalysisParameters parameters = ParametersOf(plan.circuit, options.analysis);
    if (!ParameterProblem(parameters).empty()) return nullptr;
    if (!CompileLaneSampling(netlist, parameters, options.numerator, lanes->sampling))
        return nullptr;
    const LaneSamplingProgram& sampling = lanes->sampling;
    int m = 0;
    const int N = SamplePointCount(parameters.estimatedOrder, m);
    lanes->interpolation = MakeLaneInterpolationPlan(N, m, sampling.P, CleanUpOf(parameters));
    for (const LaneNumerator& numerator : sampling.numerators)
        lanes->interpolation.shift.push_back(numerator.shift);
    lanes->interpolation.transferTerms = sampling.transferTerms;

    const std::vector<Extended> frequencies = SweepFrequencies(options.sweep);
    const int points = static_cast<int>(plan.nominal.frequency.size());
    if (static_cast<int>(frequencies.size()) != points || points == 0) return nullptr;
    const SweepUnits units = SweepUnitsOf(options.sweep);
    lanes->sweep =
        MakeLaneSweepPlan(frequencies, units, sampling.P,
                          std::min(N * sampling.P, TransferCapacity), options.sweep.sampling);

    // The probes: the nominal circuit and the study's first samples, against their extended
    // analyses.
    std::vector<std::vector<double>> factors(LaneCount);
    std::vector<const std::vector<double>*> gainReference(LaneCount), phaseReference(LaneCount);
    std::vector<SweepResult> references(LaneCount);
    for (int lane = 0; lane < LaneCount; ++lane) {
        if (lane == 0) {
            factors[0].assign(static_cast<std::size_t>(netlist.elementCount), 1.0);
            gainReference[0] = &plan.nominal.gainDb;
            phaseReference[0] = &plan.nominal.phaseDegrees;
            continue;
        }
        const long index = std::min<long>(lane - 1, plan.samples - 1);
        factors[lane] = SampleFactors(plan, index);
        try {
            references[lane] = Analyse(SampleCircuit(plan, index), options.analysis)
                                   .Transfer(options.numerator)
                                   .Sweep(options.sweep);
        } catch (const Error&) {
            return nullptr;
        }
        if (static_cast<int>(references[lane].gainDb.size()) != points) return nullptr;
        gainReference[lane] = &references[lane].gainDb;
        phaseReference[lane] = &references[lane].phaseDegrees;
    }
    std::vector<double> rows(static_cast<std::size_t>(3 * LaneCount) * points);
    std::array<double*, LaneCount> gain, phase, pointCondition;
    for (int lane = 0; lane < LaneCount; ++lane) {
        gain[lane] = rows.data() + static_cast<std::size_t>(lane) * points;
        phase[lane] = rows.data() + static_cast<std::size_t>(LaneCount + lane) * points;
        pointCondition[lane] =
            rows.data() + static_cast<std::size_t>(2 * LaneCount + lane) * points;
    }
    SampleLaneWork work;
    Lane condition{};
    LaneMask refused{};
    RunGroup(*lanes, factors, ProbeError, work, gain, phase, condition, refused, &pointCondition);
    if (Any(refused)) return nullptr;
    double observed = 0;
    for (int lane = 0; lane < LaneCount; ++lane) {
        for (int p = 0; p < points; ++p) {
            const double reference = (*phaseReference[lane])[p];
            const double gainError = std::fabs(gain[lane][p] - (*gainReference[lane])[p]);
            double phaseError = std::fabs(phase[lane][p] - reference);
            phaseError = std::min(phaseError, std::fabs(360 - phaseError));
            // On the imaginary axis the phase jumps as the real part changes sign (by
            // 2 (90 - 57.29577951 pi / 2) degrees, with the guard's 1e-11): that jump is
            // within the limit, and no measure of the error.
            if (std::fabs(std::fabs(reference) - 90) < 1e-6)
                phaseError = std::max(0.0, phaseError - ImaginaryAxisJump);
            const double relative = std::max(gainError / NeperToDb, phaseError * DegreeToRadian);
            if (!std::isfinite(relative)) return nullptr;
            const double factor = pointCondition[lane][p];
            // A factor that is not a number: N or D is exactly zero, and the response the
            // guard's constant.
            if (std::isnan(factor) && relative <= ErrorLimit / ErrorMargin) continue;
            if (relative > 0) {
                if (!(factor > 0)) return nullptr;
                observed = std::max(observed, relative / factor);
            }
        }
    }
    lanes->sampleError = std::max(ErrorMargin * observed, SmallestError);
    if (lanes->sampleError > ProbeError) return nullptr;
    for (int lane = 0; lane < LaneCount; ++lane)
        if (!(condition[lane] * lanes->sampleError <= ErrorLimit)) return nullptr;
    return lanes;
}

unsigned ComputeSampleGroup(const MonteCarloPlan& plan, const SampleLanes& lanes, long index,
                            int count, SampleLaneWork& work,
                            const std::array<double*, LaneCount>& gain,
                            const std::array<double*, LaneCount>& phase) {
    const int points = static_cast<int>(plan.nominal.frequency.size());
    std::vector<std::vector<double>> factors(LaneCount);
    for (int lane = 0; lane < LaneCount; ++lane)
        factors[lane] = SampleFactors(plan, index + std::min(lane, count - 1));
    const std::array<double*, LaneCount> gainRows = Rows(gain, count, work.spare, points, 0);
    const std::array<double*, LaneCount> phaseRows = Rows(phase, count, work.spare, points, 1);
    Lane condition{};
    LaneMask refused{};
    RunGroup(lanes, factors, lanes.sampleError, work, gainRows, phaseRows, condition, refused);
    refused |= Above(condition * lanes.sampleError, ErrorLimit);
    unsigned single = 0;
    for (int lane = 0; lane < count; ++lane) {
        bool alone = refused[lane] != 0;
        for (int p = 0; p < points && !alone; ++p) {
            // Within +-180 degrees of the nominal phase, as a sample analysed alone; a
            // difference near 180 degrees could wrap the other way there.
            const double nominal = plan.nominal.phaseDegrees[p];
            double& value = phaseRows[lane][p];
            value -= 360.0 * std::round((value - nominal) / 360.0);
            alone = std::fabs(value - nominal) > 179.9;
        }
        if (alone) single |= 1u << lane;
    }
    return single;
}

}  // namespace bliv
