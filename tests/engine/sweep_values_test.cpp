// The sweep's gain, phase and delay on every example and on the generated circuits stay within
// 1e-11 dB and 1e-9 degrees of values kept in tests/engine/sweep_values.txt. The file holds
// the values of the sweep kernel as it was when every point took its unit-circle points and
// the hold correction from extended sinl and cosl, and gain and phase from extended logl and
// atanl; the faster kernel since then must not move a curve by more than these tolerances
// (but for the phase of a purely imaginary response, whose sign of rounding noise decides on
// which side of 90 degrees it lies).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../bench/circuits.h"
#include "engine/engine.h"

namespace {

constexpr double GainTolerance = 1e-11;  // dB
constexpr double PhaseTolerance = 1e-9;  // degrees
constexpr double Pi = 3.14159265358979323846;

struct Source {
    const char* name;  // an example's file, or a generated circuit's name
    int phases;
    int outputNode;
};

const Source Sources[] = {
    {"memory_cell.net", 2, 3},
    {"si_integrator.net", 2, 5},
    {"si_biquad.net", 2, 6},
    {"si_lowpass3.net", 2, 10},
    {"sc_integrator.net", 2, 5},
    {"sc_biquad.net", 2, 9},
    {"three_phase.net", 3, 6},
    {"sixteen", 16, 2},
    {"two", 2, 2},
    {"four", 4, 2},
};

// Two sweeps per sampling mode: the form's default range in rad/s with a linear scale, and a
// logarithmic range in Hz over several sampling periods at another sampling frequency.
struct Range {
    const char* name;
    bliv::SweepOptions options;
};

std::vector<Range> Ranges() {
    bliv::SweepOptions linear;
    linear.segments = 40;
    bliv::SweepOptions log;
    log.fmin = 1;
    log.fmax = 2900;
    log.segments = 40;
    log.scale = FrequencyScale::Log;
    log.unit = FrequencyUnit::Hertz;
    log.samplingFrequencyHz = 1000;
    return {{"rad/s", linear}, {"hz-log", log}};
}

const char* ModeName(SamplingMode mode) {
    switch (mode) {
        case SamplingMode::SampleHold:
            return "sh";
        case SamplingMode::Impulse:
            return "impulse";
        case SamplingMode::None:
            return "none";
    }
    return "?";
}

bliv::Circuit CircuitOf(const Source& source) {
    bliv::ReadOptions read;
    read.phases = source.phases;
    const std::string name = source.name;
    if (name == "sixteen")
        return bliv::ParseCircuit(circuits::DelayLineText(circuits::SixteenPhaseShape()), read);
    if (name == "two")
        return bliv::ParseCircuit(circuits::DelayLineText(circuits::TwoPhaseShape()), read);
    if (name == "four")
        return bliv::ParseCircuit(circuits::DelayLineText(circuits::FourPhaseShape()), read);
    return bliv::ReadCircuit(std::string(BLIV_SOURCE_DIR) + "/examples/" + name, read);
}

struct Point {
    std::string key;  // source, range, mode and index
    double frequency = 0, gain = 0, phase = 0, delay = 0;
};

std::vector<Point> KeptPoints() {
    std::ifstream file(std::string(BLIV_SOURCE_DIR) + "/tests/engine/sweep_values.txt");
    std::vector<Point> points;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string source, range, mode, index;
        Point p;
        in >> source >> range >> mode >> index >> p.frequency >> p.gain >> p.phase >> p.delay;
        p.key = source + " " + range + " " + mode + " " + index;
        points.push_back(p);
    }
    return points;
}

double DegreesApart(double a, double b) {
    const double d = std::fabs(a - b);
    return std::min(d, 360 - d);  // a phase near -180 may come out near +180
}

// 57.29577951 is a little less than 180/pi, so the phase of a response whose real part is
// rounding noise around 0 (a purely imaginary one) is 90 + Seam or 90 - Seam (or -90 +- Seam)
// after the sign of the noise, in the kept values as in new ones. Two phases at such a
// point compare modulo that step.
const double Seam = 90 - 57.29577951 * Pi / 2;

double PhaseApart(double a, double b) {
    const double d = DegreesApart(a, b);
    const auto atQuarter = [](double p) { return std::fabs(std::fabs(p) - 90) <= 2 * Seam; };
    return atQuarter(a) && atQuarter(b) ? std::min(d, std::fabs(d - 2 * Seam)) : d;
}

TEST(SweepValues, EveryCurveStaysWithinTheTolerancesOfTheKeptValues) {
    const std::vector<Point> kept = KeptPoints();
    ASSERT_FALSE(kept.empty());
    std::size_t next = 0;
    double largestGain = 0, largestPhase = 0;
    for (const Source& source : Sources) {
        const bliv::Analysis analysis = bliv::Analyse(CircuitOf(source));
        bliv::NumeratorOptions selection;
        selection.outputNode = source.outputNode;
        const bliv::TransferFunction transfer = analysis.Transfer(selection);
        for (const Range& range : Ranges()) {
            for (SamplingMode mode :
                 {SamplingMode::SampleHold, SamplingMode::Impulse, SamplingMode::None}) {
                bliv::SweepOptions options = range.options;
                options.sampling = mode;
                const bliv::SweepResult r = transfer.Sweep(options);
                for (std::size_t i = 0; i < r.frequency.size(); ++i, ++next) {
                    ASSERT_LT(next, kept.size());
                    const Point& k = kept[next];
                    const std::string key = std::string(source.name) + " " + range.name + " " +
                                            ModeName(mode) + " " + std::to_string(i);
                    ASSERT_EQ(k.key, key);
                    SCOPED_TRACE(key);
                    EXPECT_EQ(r.frequency[i], k.frequency);
                    const double gain = std::fabs(r.gainDb[i] - k.gain);
                    const double phase = PhaseApart(r.phaseDegrees[i], k.phase);
                    EXPECT_LE(gain, GainTolerance);
                    EXPECT_LE(phase, PhaseTolerance);
                    largestGain = std::max(largestGain, gain);
                    largestPhase = std::max(largestPhase, phase);
                    // The delay is the phase step over the frequency step: the phase
                    // tolerance at both ends bounds it, and so does a step across the seam.
                    if (i > 0) {
                        const Point& before = kept[next - 1];
                        const auto seamStep = [](double a, double b) {
                            return DegreesApart(a, b) - PhaseApart(a, b);
                        };
                        const double phases = 2 * PhaseTolerance +
                                              seamStep(r.phaseDegrees[i], k.phase) +
                                              seamStep(r.phaseDegrees[i - 1], before.phase);
                        double step = (r.frequency[i] - r.frequency[i - 1]) * 180 / Pi;
                        if (options.unit == FrequencyUnit::Hertz) step *= 2 * Pi;
                        EXPECT_NEAR(r.delaySeconds[i], k.delay, phases / step);
                    }
                }
            }
        }
    }
    EXPECT_EQ(next, kept.size());
    char text[64];
    std::snprintf(text, sizeof text, "%.3g dB, %.3g deg", largestGain, largestPhase);
    RecordProperty("largest difference", text);
}

}  // namespace
