// A Monte Carlo study checked and prepared: the varied elements and their variates, the
// nominal sweep, the first-order band and the mask's points; and the factors of any sample.
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <set>

#include "engine/montecarlo.h"
#include "engine/montecarlo_lanes.h"
#include "engine/sample_random.h"

namespace bliv {

namespace {

constexpr double NeperToDb = 8.685889638;       // as the deviation step scales Re S
constexpr double RadianToDegree = 57.29577951;  // and Im S

// Also the bounds check for the arrays of 26 that are indexed by group - 'a'.
bool IsLettered(char group) {
    return group >= 'a' && group <= 'z';
}

// std::to_string writes six decimals, so 2.5 comes as "2.500000" and is cut to "2.5", while 3
// comes as "3.000000", is cut to "3." and then loses its point.
std::string Number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

void CheckOptions(const MonteCarloOptions& options) {
    const double v = static_cast<double>(options.deviation.variability);
    // Written as a negated comparison so that NaN is refused along with negative values; the
    // percentiles and spreads are tested the same way.
    if (!(v >= 0) || !std::isfinite(v))
        throw Error(ErrorKind::Range,
                    "Variability must be a number of at least 0, not " + Number(v));
    // The deterministic combination ignores the requested number, as PlanMonteCarlo then sets it
    // to 1.
    if (options.deviation.combination == Combination::Statistic && options.samples < 1)
        throw Error(ErrorKind::Range, "The number of samples must be at least 1, not " +
                                          std::to_string(options.samples));
    for (const double level : options.percentiles)
        if (!(level >= 0 && level <= 100))
            throw Error(ErrorKind::Range, "Percentile " + Number(level) + " is outside 0..100");
    if (options.worstSamples < 0)
        throw Error(ErrorKind::Range, "The number of worst samples must be at least 0, not " +
                                          std::to_string(options.worstSamples));
}

// The selected elements with their spreads, lettered groups' variates first in letter order,
// then one variate per other element in element order.
std::vector<VariedElement> VariedElements(const Circuit& circuit, const MonteCarloOptions& options,
                                          int& variates) {
    const Netlist& netlist = circuit.netlist();
    const double v = static_cast<double>(options.deviation.variability);
    std::vector<VariedElement> varied;
    // Element indices start at 1, with 0 meaning "not found" from IndexOf. Every selected element
    // starts with the common variability as its spread, which a spread of its own replaces below.
    for (int e = 1; e <= netlist.elementCount; ++e) {
        const Element& element = netlist.elements[e];
        if (element.inSensitivity) varied.push_back({e, element.name, element.group, v, 0});
    }
    if (varied.empty())
        throw Error(ErrorKind::Range,
                    "No element is selected: a Monte Carlo study varies the selected elements",
                    circuit.path());

    // Duplicates are caught by element index rather than by the name as given.
    std::set<int> given;
    for (const ElementSpread& spread : options.spreads) {
        const int e = circuit.IndexOf(spread.name);
        if (e == 0)
            throw Error(ErrorKind::Range, "Unknown element " + spread.name + " in the spreads",
                        circuit.path());
        const Element* found = &netlist.elements[e];
        if (!found->inSensitivity)
            throw Error(ErrorKind::Range,
                        "Element " + found->name + " has a spread but is not selected",
                        circuit.path());
        if (!(spread.spread >= 0) || !std::isfinite(spread.spread))
            throw Error(ErrorKind::Range,
                        "Spread " + Number(spread.spread) + " for " + found->name +
                            " must be a number of at least 0",
                        circuit.path());
        if (!given.insert(e).second)
            throw Error(ErrorKind::Range, "Two spreads for " + found->name, circuit.path());
        for (VariedElement& element : varied)
            if (element.element == e) element.spread = spread.spread;
    }

    // A letter no varied element carries keeps -1, which is never read: the loop below numbers
    // each letter that is in use before any element looks its variate up.
    std::array<int, 26> groupVariate;
    groupVariate.fill(-1);
    variates = 0;
    for (char g = 'a'; g <= 'z'; ++g)
        for (const VariedElement& element : varied)
            if (element.group == g) {
                groupVariate[g - 'a'] = variates++;
                break;
            }
    // For elements in groups b, none, a, b the letters come first, a = 0 and b = 1, and the
    // ungrouped element gets 2, so the elements hold 1, 2, 0, 1 and `variates` ends at 3. Changing
    // this order changes which random number each element gets, and so the results for a given
    // seed.
    for (VariedElement& element : varied)
        element.variate =
            IsLettered(element.group) ? groupVariate[element.group - 'a'] : variates++;
    return varied;
}

// The band from each element's sensitivity at every point, for spreads that differ.
void WeightedBand(const TransferFunction& transfer, const MonteCarloPlan& plan,
                  std::vector<double>& gain, std::vector<double>& phase) {
    const bool statistic = plan.options.deviation.combination == Combination::Statistic;
    // Indexed by the element's own number from 1, hence the extra entry; elements that are not
    // varied stay at 0 and add nothing to the band.
    std::vector<double> spreadOf(static_cast<std::size_t>(plan.circuit.counts().elements) + 1, 0);
    for (const VariedElement& element : plan.varied)
        spreadOf[static_cast<std::size_t>(element.element)] = element.spread;
    const Netlist& netlist = plan.circuit.netlist();
    for (std::size_t p = 0; p < plan.nominal.frequency.size(); ++p) {
        SweepOptions at = plan.options.sweep;
        at.deviations = plan.options.deviation;
        const SensitivityResult s = transfer.Sensitivities(plan.nominal.frequency[p], at);
        double re = 0, im = 0;
        std::array<std::complex<double>, 26> groups{};
        // Where the sensitivities are undefined both sums stay 0, and so does the band at that
        // point.
        if (s.defined) {
            std::size_t e = 1;
            for (const ElementSensitivity& element : s.elements) {
                while (netlist.elements[e].name != element.name) ++e;  // both in element order
                const std::complex<double> weighted = spreadOf[e] * element.value;
                // In the deterministic case all elements move together, so their contributions add
                // with their signs and opposite ones cancel.
                if (!statistic) {
                    re += weighted.real();
                    im += weighted.imag();
                } else if (IsLettered(element.group)) {
                    // Members of a group share one variate, so they add before squaring while
                    // independent elements add as squares. Two real parts of 0.01 give 0.02 in one
                    // group, but sqrt(2) * 0.01, about 0.014, when ungrouped.
                    groups[element.group - 'a'] += weighted;
                } else {
                    re += weighted.real() * weighted.real();
                    im += weighted.imag() * weighted.imag();
                }
            }
            if (statistic) {
                // Letters not in use hold zero and leave the sums unchanged.
                for (const std::complex<double>& g : groups) {
                    re += g.real() * g.real();
                    im += g.imag() * g.imag();
                }
                re = std::sqrt(re);
                im = std::sqrt(im);
            }
        }
        gain[p] = NeperToDb * re;
        phase[p] = RadianToDegree * im;
    }
}

void MaskPoints(const GainMask& mask, MonteCarloPlan& plan) {
    const double infinity = std::numeric_limits<double>::infinity();
    for (std::size_t p = 0; p < plan.nominal.frequency.size(); ++p) {
        const double f = plan.nominal.frequency[p];
        double lower = -infinity, upper = infinity;
        bool covered = false;
        // Both ends of a range are included, and a point under several ranges must meet them all:
        // limits of -3..1 and -1..2 combine to -1..1.
        for (const MaskRange& range : mask.ranges)
            if (f >= range.fmin && f <= range.fmax) {
                covered = true;
                lower = std::max(lower, range.lowerDb);
                upper = std::min(upper, range.upperDb);
            }
        // Uncovered points are left out altogether, so entry i of the two limit vectors belongs to
        // sweep point maskedPoints[i], not to point i.
        if (!covered) continue;
        plan.maskedPoints.push_back(static_cast<int>(p));
        plan.maskLowerDb.push_back(lower);
        plan.maskUpperDb.push_back(upper);
    }
    if (plan.maskedPoints.empty())
        throw Error(ErrorKind::Range, "The mask covers none of the sweep's frequencies", mask.name);
}

// Each word is mixed into the running hash, so the order of the calls matters as much as the
// values. Reals enter by their exact bits, so a difference in the last place counts. The number of
// samples, the percentiles and the mask do not enter.
std::uint64_t Fingerprint(const MonteCarloPlan& plan) {
    std::uint64_t h = SplitMix64(plan.options.seed);
    auto add = [&h](std::uint64_t word) { h = SplitMix64(h ^ word); };
    auto addReal = [&add](double value) { add(std::bit_cast<std::uint64_t>(value)); };
    add(static_cast<std::uint64_t>(plan.options.deviation.combination));
    add(static_cast<std::uint64_t>(plan.options.distribution));
    for (const VariedElement& element : plan.varied) {
        add(static_cast<std::uint64_t>(element.element));
        add(static_cast<std::uint64_t>(element.variate));
        addReal(element.spread);
    }
    for (std::size_t p = 0; p < plan.nominal.frequency.size(); ++p) {
        addReal(plan.nominal.frequency[p]);
        addReal(plan.nominal.gainDb[p]);
        addReal(plan.nominal.phaseDegrees[p]);
    }
    return h;
}

}  // namespace

// The steps build on one another: the band, the mask's points and the fingerprint all need the
// nominal sweep, and the weighted band also needs the varied elements.
MonteCarloPlan PlanMonteCarlo(const Circuit& circuit, const MonteCarloOptions& options) {
    CheckOptions(options);
    MonteCarloPlan plan;
    plan.circuit = circuit;
    plan.options = options;
    const bool statistic = options.deviation.combination == Combination::Statistic;
    plan.samples = statistic ? options.samples : 1;
    plan.varied = VariedElements(circuit, options, plan.variates);
    // The deterministic sample draws no random numbers, so the count made while numbering the
    // variates is dropped.
    if (!statistic) plan.variates = 0;

    const TransferFunction transfer =
        Analyse(circuit, options.analysis).Transfer(options.numerator);
    SweepOptions nominal = options.sweep;
    // The sweep has to carry the deviation options, since its deviations become the first-order
    // band when no element has its own spread.
    nominal.deviations = options.deviation;
    plan.nominal = transfer.Sweep(nominal);
    // The sweep's points set the length of the per-point vectors and the frequencies the mask is
    // matched to, so one that stops early is refused here.
    if (!plan.nominal.complete)
        throw Error(ErrorKind::Numerical, "The nominal sweep ends after " +
                                              std::to_string(plan.nominal.frequency.size()) +
                                              " of " + std::to_string(options.sweep.segments + 1) +
                                              " points");

    const std::size_t points = plan.nominal.frequency.size();
    plan.firstOrderGainDb.assign(points, 0);
    plan.firstOrderPhaseDegrees.assign(points, 0);
    if (options.spreads.empty()) {
        // The nominal sweep's deviations are already V times the per-unit ones.
        plan.firstOrderGainDb = plan.nominal.gainDeviation;
        plan.firstOrderPhaseDegrees = plan.nominal.phaseDeviation;
    } else {
        WeightedBand(transfer, plan, plan.firstOrderGainDb, plan.firstOrderPhaseDegrees);
    }
    if (options.mask) MaskPoints(*options.mask, plan);
    plan.study = Fingerprint(plan);
    // Comes last because the probes draw samples through SampleFactors and SampleCircuit, which
    // read the plan's samples, varied elements and variates, and compare with its nominal sweep. A
    // null result is no error: the samples are then analysed one at a time.
    plan.lanes = PrepareSampleLanes(plan);
    return plan;
}

// Depends on the seed and index alone, so any sample can be drawn again by itself, in any order
// and on any thread. The seed is mixed before the index goes in; with a plain XOR, seed 1 with
// index 2 and seed 2 with index 1 would both give 3 and share a stream.
std::uint64_t SampleStreamSeed(std::uint64_t seed, long index) {
    return SplitMix64(SplitMix64(seed) ^ static_cast<std::uint64_t>(index));
}

std::vector<double> SampleFactors(const MonteCarloPlan& plan, long index) {
    // Counted from 0, so element e has its factor at e - 1, and elements that are not varied keep
    // 1.
    std::vector<double> factors(static_cast<std::size_t>(plan.circuit.counts().elements), 1.0);
    // Every varied element is raised by its full spread at once, whatever the index.
    if (plan.options.deviation.combination == Combination::Deterministic) {
        for (const VariedElement& element : plan.varied)
            factors[static_cast<std::size_t>(element.element - 1)] = 1.0 + element.spread;
        return factors;
    }
    std::mt19937_64 generator(SampleStreamSeed(plan.options.seed, index));
    // One number per variate rather than per element, so grouped elements read the same entry and
    // move together, each by its own spread.
    std::vector<double> u(static_cast<std::size_t>(plan.variates));
    if (plan.options.distribution == Distribution::Uniform)
        StandardUniforms(generator, u);
    else
        StandardNormals(generator, u);
    // A spread of 0.05 with a variate of -1.2 gives 1 - 0.06 = 0.94, so the element takes 94% of
    // its nominal value.
    for (const VariedElement& element : plan.varied)
        factors[static_cast<std::size_t>(element.element - 1)] =
            1.0 + element.spread * u[static_cast<std::size_t>(element.variate)];
    return factors;
}

// The index is checked here and not in SampleFactors, which gives factors for whatever index it
// gets. Both use the same factors, so this circuit is the one a lane computes for that index.
Circuit SampleCircuit(const MonteCarloPlan& plan, long index) {
    if (index < 0 || index >= plan.samples)
        throw Error(ErrorKind::Range, "Sample " + std::to_string(index) +
                                          " is outside the study's samples 0.." +
                                          std::to_string(plan.samples - 1));
    return plan.circuit.WithScaledValues(SampleFactors(plan, index));
}

}  // namespace bliv
