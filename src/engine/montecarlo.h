// Monte Carlo tolerance analysis: the selected elements' values drawn around their nominal
// values, every sample a full analysis and sweep of the perturbed circuit, and per frequency
// point the statistics of gain and phase beside the first-order deviation band, with the
// yield against a gain mask.
//
// A study runs in three steps, so that its samples can be computed anywhere:
//
//   MonteCarloPlan plan = PlanMonteCarlo(circuit, options);   // checks, nominal sweep, band
//   MonteCarloPartial part = RunSamples(plan, first, last);   // samples [first, last)
//   MonteCarloResult result = CombineSamples(plan, parts);    // the statistics
//
// RunMonteCarlo does the three on this machine. Sample i of a seed draws the same numbers
// whatever thread, machine or order computes it (a generator seeded from (seed, i) alone). A
// partial keeps, per frequency point, exact sums of the gains and phases and of their
// squares with their least and greatest values: sums without rounding add up to the same
// bits in any order, so any split of [0, samples) into partials, on any number of threads,
// gives bit-identical statistics (on machines with the same build and maths library). That
// part is bounded whatever the sample count: a few hundred bytes per point. Percentiles need
// the order statistics, so a study with percentiles also keeps every sample's gain and phase
// at every point: 16 bytes per sample and point (10,000 samples of a 151-point sweep: 24 MB),
// and a study whose values cannot fit is refused before it starts (MonteCarloMemory). With
// no percentiles a study of any size runs in the bounded part alone.
//
// Model. Each selected element (Circuit::WithSelection / WithGroupFile) has a spread sigma,
// V ("Variability") unless `spreads` names it, and its value is multiplied by (1 + delta):
//   Statistic:     delta = sigma * u, u a standard variate; the elements of one lettered group
//                  share one u per sample (fully correlated), every other element draws its own.
//                  Normal: u ~ N(0, 1). Uniform: u uniform on [-sqrt 3, +sqrt 3], the same
//                  standard deviation, so a uniform spread sigma spans +-sqrt(3) sigma.
//   Deterministic: one sample, delta = +sigma for every selected element (the signed sum).
// A factor 1 + delta at or below zero is not prevented: keep the spreads well below 1.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/exact_sum.h"

namespace bliv {

// ---------------------------------------------------------------- the gain mask

// One line of a mask file: at every sweep point with fmin <= f <= fmax (the sweep's unit) the
// gain must lie within [lowerDb, upperDb]; an absent limit is -inf or +inf.
struct MaskRange {
    double fmin = 0, fmax = 0;
    double lowerDb = 0, upperDb = 0;
    int line = 0;  // in the file, 1-based
};

struct GainMask {
    std::string name;  // the file, for messages
    std::vector<MaskRange> ranges;
};

// The mask file format, plain text:
//   # a comment, from '#' to the line end; blank lines are skipped
//   fmin fmax lower_db upper_db      one range per line, fields separated by blanks
// A limit written "-" is absent (a stop band has only an upper limit, a pass band may have
// only a lower one). Errors name the file and line: Input for a field that is not a number
// or a wrong count of fields, Range for fmin above fmax or a lower limit above the upper one.
GainMask ParseGainMask(const std::string& text, const std::string& name = "mask");
GainMask ReadGainMask(const std::string& path);

// ---------------------------------------------------------------- options

enum class Distribution { Normal, Uniform };

// A spread of its own for one selected element (the name in any case).
struct ElementSpread {
    std::string name;
    double spread = 0;
};

// Everything that decides the numbers of a study. What only decides how it runs (threads,
// progress, cancellation) is in MonteCarloRun.
struct MonteCarloOptions {
    AnalysisOptions analysis;  // sensitivityNode must equal numerator.outputNode
    NumeratorOptions numerator;
    SweepOptions sweep;
    // Statistic or Deterministic, and V, the spread of every element not in `spreads`.
    DeviationSettings deviation;
    Distribution distribution = Distribution::Normal;  // Statistic only
    std::vector<ElementSpread> spreads;
    long samples = 1000;  // Statistic; Deterministic always has one
    std::uint64_t seed = 1;
    // The percentiles of gain and phase per point, in percent, 0..100.
    std::vector<double> percentiles{0.135, 2.275, 50, 97.725, 99.865};
    std::optional<GainMask> mask;
    int worstSamples = 10;  // how many of the samples nearest to (or most beyond) the mask
};

// How a run goes on this machine. The callbacks are called on the calling thread only, about
// ten times a second and once at the end, never from a worker (a binding may take its
// interpreter's lock in them). A callback that throws stops the workers, and its exception
// leaves RunSamples once they have joined.
struct MonteCarloRun {
    int threads = 0;  // 0: every core (std::thread::hardware_concurrency)
    // progress.count: samples finished so far (in any order) of the run's total.
    // progress.cancelled: polled with the count and before each block of samples; true stops
    // the run: the samples in flight are abandoned and the run returns the contiguous prefix
    // of finished samples [first, first + k). The lines of the progress are not used.
    Progress progress;
};

// ---------------------------------------------------------------- the plan

struct SampleLanes;  // engine/montecarlo_lanes.h

// One selected element as the study varies it.
struct VariedElement {
    int element = 0;  // 1..elementCount
    std::string name;
    char group = '*';   // 'a'..'z' shares a variate; anything else draws its own
    double spread = 0;  // sigma: the standard deviation, or the shift of Deterministic
    int variate = 0;    // index of its variate within a sample's draws
};

// A checked study: the circuit, the options, the nominal sweep and the first-order band. It
// is a value: build it on every worker from the same circuit and options and it is the same.
struct MonteCarloPlan {
    Circuit circuit;
    MonteCarloOptions options;
    long samples = 0;                   // the study's size: options.samples, or 1 for Deterministic
    std::vector<VariedElement> varied;  // element order
    int variates = 0;                   // draws per sample
    SweepResult nominal;                // with the deviations of options.deviation.combination
    // The first-order band per point, in dB and degrees: the standard deviation (Statistic:
    // root sum of squares, lettered groups summed first) or the signed shift (Deterministic)
    // of the linearised response at the elements' spreads. Equal to V times the nominal
    // sweep's deviations when no element has a spread of its own.
    std::vector<double> firstOrderGainDb, firstOrderPhaseDegrees;
    // Sweep points inside the mask and their limits (every range covering a point applies).
    std::vector<int> maskedPoints;
    std::vector<double> maskLowerDb, maskUpperDb;
    // A fingerprint of everything that decides a sample's numbers; partials of different
    // studies do not combine.
    std::uint64_t study = 0;
    // The samples' analysis several at a time in double precision, prepared from the rest of
    // the plan; nullptr: each sample is analysed alone in extended precision.
    std::shared_ptr<const SampleLanes> lanes;
};

// Checks the options against the circuit and computes the nominal sweep and the band. Errors
// (bliv::Error, Range unless said): no selected element, an unknown or unselected element in
// `spreads`, two spreads for one element, a negative spread or V, samples below 1, a
// percentile outside 0..100, a negative worstSamples, a mask covering no sweep point; and
// whatever the nominal analysis and sweep throw.
MonteCarloPlan PlanMonteCarlo(const Circuit& circuit, const MonteCarloOptions& options);

// The seed of sample `index`'s generator (std::mt19937_64), a SplitMix64 hash of the study's
// seed and the index: with the index, what reproduces one part.
std::uint64_t SampleStreamSeed(std::uint64_t seed, long index);
// The factors of sample `index`, one per element 1..elementCount (1 for elements not varied),
// as Circuit::WithScaledValues takes them.
std::vector<double> SampleFactors(const MonteCarloPlan& plan, long index);
// The perturbed circuit of sample `index`.
Circuit SampleCircuit(const MonteCarloPlan& plan, long index);

// ---------------------------------------------------------------- samples

struct WorstSample {
    long index = 0;
    std::uint64_t streamSeed = 0;  // SampleStreamSeed(seed, index)
    double marginDb = 0;   // least distance inside the mask over its points; negative: outside
    double frequency = 0;  // where that least margin is
};

// One quantity at one sweep point over a partial's samples: the exact sums of the values and
// of their squares, and the least and greatest value in the total order of doubles (-NaN
// first, +NaN last), both meaningless while no sample is held.
struct PointSums {
    ExactSum sum, squares;
    double minimum = 0, maximum = 0;
};

// What a run of consecutive samples leaves for the statistics: mergeable with any other
// partial of the same study. Plain data, so a client can ship it between machines.
struct MonteCarloPartial {
    std::uint64_t study = 0;  // MonteCarloPlan::study
    long first = 0;           // index of the first sample held
    long samples = 0;         // how many: [first, first + samples)
    int points = 0;           // frequency points per sample
    // One per point. The phase is taken within +-180 degrees of the nominal phase there.
    std::vector<PointSums> gain, phase;
    // Only when the study has percentiles: every sample's values, sample-major (sample
    // first + s at point p is [s * points + p]); empty otherwise.
    std::vector<double> gainDb, phaseDegrees;
    // With a mask: the samples inside it, and the options' worstSamples of least margin,
    // least first (ties by index).
    long passed = 0;
    std::vector<WorstSample> worst;

    long count() const { return samples; }
    // first + samples, saturated: a partial from elsewhere is checked before it is used.
    long end() const;
};

// Samples [first, last) of the study, 0 <= first <= last <= plan.samples, spread over the
// run's threads in blocks of bounded size, each block's values summed into the partial as it
// finishes. Each sample analyses the perturbed circuit with options.analysis, takes the
// transfer function of options.numerator and sweeps it with options.sweep (no deviations).
// With plan.lanes, samples are analysed several at a time in double precision, each within
// 1e-9 dB and 1e-7 degrees of its extended analysis; a sample that cannot promise that is
// analysed alone in extended precision (engine/montecarlo_lanes.h). Either way a sample's
// row has the same bits whatever the samples computed beside it.
// A sample that fails throws its error with "Sample i: " before the message (the part is
// SampleCircuit(plan, i)). Cancelled: the finished prefix, count() < last - first. Errors:
// Memory when the run's values (percentiles) would not fit (CheckMonteCarloMemory).
MonteCarloPartial RunSamples(const MonteCarloPlan& plan, long first, long last,
                             const MonteCarloRun& run = {});

// ---------------------------------------------------------------- memory

// The bytes a run of `samples` samples of the study holds on the machine that runs or
// combines it: the sums, the worst samples and a block of samples in flight, bounded; with
// percentiles also 16 bytes per sample and point for the values, and 8 per sample for each
// of `threads` threads (0: every core) that sorts them when they are combined.
std::uint64_t MonteCarloMemory(const MonteCarloPlan& plan, long samples, int threads = 0);
// The memory this process may still have: the machine's physical memory, or less when a
// limit of the process (its address space or data size) leaves less beside what it uses.
std::uint64_t UsableMemory();
// Error(Memory), naming what the samples would need and what there is, when
// MonteCarloMemory(plan, samples, threads) exceeds UsableMemory().
void CheckMonteCarloMemory(const MonteCarloPlan& plan, long samples, int threads = 0);

// ---------------------------------------------------------------- results

// One quantity (gain in dB or phase in degrees) per sweep point.
struct CurveStatistics {
    std::vector<double> nominal, mean, standardDeviation, minimum, maximum;
    std::vector<std::vector<double>> percentiles;  // [level][point], levels as the options'
    std::vector<double> firstOrder;                // the plan's band
    // Statistic: standardDeviation / firstOrder. Deterministic: (mean - nominal) / firstOrder,
    // the sampled shift over the signed first-order one. 1 where the linear model holds.
    std::vector<double> ratio;
};

struct MaskYield {
    long passed = 0, total = 0;
    double yield = 0;                 // passed / total
    double lower95 = 0, upper95 = 0;  // Wilson score interval, 95 %
    std::vector<WorstSample> worst;   // least margin first; ties by index
};

struct MonteCarloResult {
    std::vector<double> frequency;  // the nominal sweep's points
    std::vector<double> percentileLevels;
    CurveStatistics gainDb, phaseDegrees;
    long samples = 0;      // the samples the statistics hold: a prefix [0, samples)
    long requested = 0;    // the study's size
    bool complete = true;  // samples == requested
    std::uint64_t seed = 0;
    std::optional<MaskYield> yield;  // with a mask
};

// The statistics of the contiguous prefix [0, k) of samples the partials hold, in any order
// given. Mean and standard deviation from the exact sums (n - 1 in the denominator; 0 for
// one sample), percentiles by linear interpolation between order statistics (at rank
// (n - 1) p / 100). With no samples every statistic is NaN. Errors (Range): a partial of
// another study, one that is malformed or holds samples outside the study, two partials
// holding the same sample. The points are summarised on `threads` threads (0: every core);
// each point's statistics come from its own values alone, so the thread count does not
// change a bit.
MonteCarloResult CombineSamples(const MonteCarloPlan& plan,
                                const std::vector<MonteCarloPartial>& partials, int threads = 0);
// The same without copying partials held elsewhere.
MonteCarloResult CombineSamples(const MonteCarloPlan& plan,
                                const std::vector<const MonteCarloPartial*>& partials,
                                int threads = 0);

// The whole study on this machine: RunSamples(plan, 0, plan.samples, run), then combined.
MonteCarloResult RunMonteCarlo(const MonteCarloPlan& plan, const MonteCarloRun& run = {});

}  // namespace bliv
