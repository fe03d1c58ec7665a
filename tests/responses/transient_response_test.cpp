// The transient simulation over hand-built systems: responses worked out by hand for a pure
// delay, an integrator and a two-phase section, the points each sampling mode stores, the
// time window, the full arrays and an interrupted run; and the numerators that the selection
// of output node, type, phases and network feeds into each phase.
#include "responses/transient_response.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <vector>

#include "platform/random.h"
#include "responses/desktop/transient_transforms.h"

namespace {

// A polynomial of the store with its own coefficient array.
struct OwnedPolynomial {
    std::vector<double> c;
    Polynomial p;
    OwnedPolynomial(std::vector<double> coefficients, int shift = 0) : c(std::move(coefficients)) {
        c.resize(c.size() + 1);  // the store's arrays are one longer
        p.coefficients = c.data();
        p.degree = static_cast<std::int16_t>(c.size() - 2);
        p.shift = static_cast<std::int16_t>(shift);
    }
};

struct SimulatedRun {
    std::array<double, TransientPoints> time{}, input{}, output{};
    TransientArrays arrays{time.data(), input.data(), output.data(), -1};
    long steps = 0;
};

// One phase-feed per phase: feeds[k - 1] lists the numerators summed in phase k.
class Simulation {
  public:
    Simulation(std::vector<double> denominator, int phases) : denominator_(std::move(denominator)) {
        system_.phases = phases;
        system_.denominator = &denominator_.p;
    }
    void Feed(int phase, std::vector<double> numerator, int shift = 0) {
        numerators_.emplace_back(std::move(numerator), shift);
        system_.feed[phase].computed = true;
        system_.feed[phase].numerators.push_back(&numerators_.back().p);
    }
    void FeedThrough(int phase, Extended c) { system_.feed[phase].feedThrough = c; }

    SimulatedRun Simulate(const TransientSettings& settings, const InputSignal& signal,
                          const TransientHooks& hooks = {}) const {
        SimulatedRun run;
        run.steps = SimulateTransient(system_, settings, signal, run.arrays, hooks);
        return run;
    }

  private:
    OwnedPolynomial denominator_;
    std::deque<OwnedPolynomial> numerators_;
    TransientSystem system_;
};

InputSignal Signal(SignalKind kind, int phases = 1, const SignalFile* file = nullptr) {
    SignalSettings s;
    s.kind = kind;
    s.phases = phases;
    return InputSignal(
        s, file, [] { return platform::Random(); }, nullptr);
}

TransientSettings Settings(SamplingMode mode, long steps, long first = 0, int segments = 3) {
    TransientSettings s;
    s.mode = mode;
    s.steps = steps;
    s.firstStep = first;
    s.segmentsPerPhase = segments;
    s.phaseSeconds = 0.5;
    return s;
}

// The staircase of "sample/hold": step n holds its output over points 2n and 2n + 1.
std::vector<double> Staircase(const SimulatedRun& run) {
    std::vector<double> y;
    for (int i = 0; i + 1 <= run.arrays.last; i += 2) {
        EXPECT_EQ(run.output[i], run.output[i + 1]);
        y.push_back(run.output[i]);
    }
    return y;
}

TEST(TransientSimulation, HandWorkedResponses) {
    struct Case {
        const char* name;
        std::vector<double> denominator, numerator;
        SignalKind input;
        std::vector<double> expected;
    };
    const Case cases[] = {
        // 1/z: the input one step late.
        {"delay, step", {0, 1}, {1}, SignalKind::Step, {0, 1, 1, 1, 1}},
        {"delay, impulse", {0, 1}, {1}, SignalKind::Impulse, {0, 1, 0, 0, 0}},
        // z/(z - 1): the running sum of the input, this step's included.
        {"integrator z/(z-1), step", {-1, 1}, {0, 1}, SignalKind::Step, {1, 2, 3, 4, 5}},
        {"integrator z/(z-1), impulse", {-1, 1}, {0, 1}, SignalKind::Impulse, {1, 1, 1, 1, 1}},
        // 1/(z - 1): the sum up to the step before.
        {"integrator 1/(z-1), step", {-1, 1}, {1}, SignalKind::Step, {0, 1, 2, 3, 4}},
        // 0.5/(z - 0.5): a decaying impulse response.
        {"one pole, impulse", {-0.5, 1}, {0.5}, SignalKind::Impulse, {0, 0.5, 0.25, 0.125, 0.0625}},
        // (z^2 - 1)/(z^2): a step that lasts two steps.
        {"two-step pulse", {0, 0, 1}, {-1, 0, 1}, SignalKind::Step, {1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Simulation simulation(c.denominator, 1);
        simulation.Feed(1, c.numerator);
        const SimulatedRun run =
            simulation.Simulate(Settings(SamplingMode::SampleHold, 5), Signal(c.input));
        EXPECT_EQ(run.steps, 5);
        EXPECT_EQ(run.arrays.last, 9);
        EXPECT_EQ(Staircase(run), c.expected);
    }
}

TEST(TransientSimulation, TwoPhaseIntegratorSamplesEachPhaseOnItsOwnRecursion) {
    // Phase 1: z/(z - 1); phase 2: z^(1/2)/(z - 1), the phase-1 sample half a period late.
    // The impulse lasts one clock period: steps 0 and 1.
    Simulation simulation({-1, 1}, 2);
    simulation.Feed(1, {0, 1});
    simulation.Feed(2, {1}, 1);
    EXPECT_EQ(Staircase(simulation.Simulate(Settings(SamplingMode::SampleHold, 6),
                                            Signal(SignalKind::Step, 2))),
              (std::vector<double>{1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(Staircase(simulation.Simulate(Settings(SamplingMode::SampleHold, 6),
                                            Signal(SignalKind::Impulse, 2))),
              (std::vector<double>{1, 1, 1, 1, 1, 1}));
}

TEST(TransientSimulation, PhasesWithoutOutputStayAtZero) {
    Simulation simulation({-1, 1}, 2);
    simulation.Feed(1, {0, 1});  // phase 2 computes nothing
    EXPECT_EQ(Staircase(simulation.Simulate(Settings(SamplingMode::SampleHold, 6),
                                            Signal(SignalKind::Step, 2))),
              (std::vector<double>{1, 0, 2, 0, 3, 0}));
}

TEST(TransientSimulation, RecordsThatReadAheadOfTheStepAreDropped) {
    // z^(1/2) z/(z - 1) with two phases would need the input half a period ahead.
    Simulation simulation({-1, 1}, 2);
    simulation.Feed(1, {0, 1}, 1);
    simulation.Feed(1, {0, 1});
    EXPECT_EQ(Staircase(simulation.Simulate(Settings(SamplingMode::SampleHold, 4),
                                            Signal(SignalKind::Step, 2))),
              (std::vector<double>{1, 0, 2, 0}));
}

TEST(TransientSimulation, SampleHoldAndImpulseLayouts) {
    Simulation simulation({-1, 1}, 1);
    simulation.Feed(1, {0, 1});
    const SimulatedRun hold =
        simulation.Simulate(Settings(SamplingMode::SampleHold, 2), Signal(SignalKind::Step));
    ASSERT_EQ(hold.arrays.last, 3);
    EXPECT_EQ(std::vector<double>(hold.time.begin(), hold.time.begin() + 4),
              (std::vector<double>{0, 0.5, 0.5, 1}));
    EXPECT_EQ(std::vector<double>(hold.output.begin(), hold.output.begin() + 4),
              (std::vector<double>{1, 1, 2, 2}));
    EXPECT_EQ(std::vector<double>(hold.input.begin(), hold.input.begin() + 4),
              (std::vector<double>{1, 1, 1, 1}));

    const SimulatedRun spikes =
        simulation.Simulate(Settings(SamplingMode::Impulse, 2), Signal(SignalKind::Step));
    ASSERT_EQ(spikes.arrays.last, 5);
    EXPECT_EQ(std::vector<double>(spikes.time.begin(), spikes.time.begin() + 6),
              (std::vector<double>{0, 0, 0.5, 0.5, 0.5, 1}));
    EXPECT_EQ(std::vector<double>(spikes.output.begin(), spikes.output.begin() + 6),
              (std::vector<double>{1, 0, 0, 2, 0, 0}));
}

TEST(TransientSimulation, UnsampledInputFollowsTheInputThroughTheFeedThrough) {
    // u(t) = t (a file ramp), Tph = 0.5, z/(z - 1) with feed-through 1. The input is sampled
    // at the end of each step: u = 0.5, 1, so y = 0.5, 1.5; inside a step the output moves
    // with the input: (u(tq) - u) c + y.
    SignalFile ramp;
    ramp.points = {{100, 100}};
    Simulation simulation({-1, 1}, 1);
    simulation.Feed(1, {0, 1});
    simulation.FeedThrough(1, 1);
    const SimulatedRun run = simulation.Simulate(Settings(SamplingMode::None, 2, 0, 2),
                                                 Signal(SignalKind::File, 1, &ramp));
    ASSERT_EQ(run.arrays.last, 5);
    const std::vector<double> t{0, 0.25, 0.5, 0.5, 0.75, 1};
    const std::vector<double> u{0, 0.25, 0.5, 0.5, 0.75, 1};
    const std::vector<double> y{0, 0.25, 0.5, 1, 1.25, 1.5};
    for (int i = 0; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(run.time[i], t[i]);
        EXPECT_DOUBLE_EQ(run.input[i], u[i]);
        EXPECT_DOUBLE_EQ(run.output[i], y[i]);
    }
    // Without feed-through the output is the held end-of-step value throughout.
    simulation.FeedThrough(1, 0);
    const SimulatedRun held = simulation.Simulate(Settings(SamplingMode::None, 2, 0, 2),
                                                  Signal(SignalKind::File, 1, &ramp));
    EXPECT_EQ(std::vector<double>(held.output.begin(), held.output.begin() + 6),
              (std::vector<double>{0.5, 0.5, 0.5, 1.5, 1.5, 1.5}));
}

TEST(TransientSimulation, StepsPerSamplingModeAndArrayCapacity) {
    struct Case {
        SamplingMode mode;
        int segments, points, maximum;
    };
    for (const Case& c :
         {Case{SamplingMode::SampleHold, 3, 2, 299}, Case{SamplingMode::Impulse, 3, 3, 199},
          Case{SamplingMode::None, 3, 4, 149}, Case{SamplingMode::None, 1, 2, 299},
          Case{SamplingMode::None, 299, 300, 1}}) {
        EXPECT_EQ(PointsPerStep(c.mode, c.segments), c.points);
        EXPECT_EQ(MaximumSteps(c.points), c.maximum);
    }
    // More steps than fit: the arrays fill up, nothing passes index 600, the run goes on.
    Simulation simulation({-1, 1}, 1);
    simulation.Feed(1, {0, 1});
    const SimulatedRun hold =
        simulation.Simulate(Settings(SamplingMode::SampleHold, 400), Signal(SignalKind::Step));
    EXPECT_EQ(hold.steps, 400);
    EXPECT_EQ(hold.arrays.last, 599);
    EXPECT_EQ(hold.output[599], 300);
    const SimulatedRun spikes =
        simulation.Simulate(Settings(SamplingMode::Impulse, 400), Signal(SignalKind::Step));
    EXPECT_EQ(spikes.arrays.last, 599);
    const SimulatedRun unsampled =
        simulation.Simulate(Settings(SamplingMode::None, 400, 0, 599), Signal(SignalKind::Step));
    EXPECT_EQ(unsampled.arrays.last, 599);
    const SimulatedRun wide =
        simulation.Simulate(Settings(SamplingMode::None, 1, 0, 600), Signal(SignalKind::Step));
    EXPECT_EQ(wide.arrays.last, 600);
}

TEST(TransientSimulation, FirstStepShiftsTheStoredWindowAfterSimulatingTheStepsBefore) {
    Simulation simulation({-1, 1}, 1);
    simulation.Feed(1, {0, 1});
    int calls = 0;
    TransientHooks hooks;
    hooks.pointsStored = [&](int first) {
        EXPECT_EQ(first, 2 * calls);
        ++calls;
    };
    const SimulatedRun run = simulation.Simulate(Settings(SamplingMode::SampleHold, 3, 5),
                                                 Signal(SignalKind::Step), hooks);
    EXPECT_EQ(run.steps, 8);
    EXPECT_EQ(calls, 3);
    ASSERT_EQ(run.arrays.last, 5);
    EXPECT_EQ(run.time[0], 2.5);
    EXPECT_EQ(run.time[5], 4);
    EXPECT_EQ(Staircase(run), (std::vector<double>{6, 7, 8}));
}

TEST(TransientSimulation, AnInterruptionKeepsTheStoredPoints) {
    Simulation simulation({-1, 1}, 1);
    simulation.Feed(1, {0, 1});
    int asked = 0;
    TransientHooks hooks;
    hooks.interrupted = [&] { return ++asked == 3; };
    const SimulatedRun run = simulation.Simulate(Settings(SamplingMode::SampleHold, 50),
                                                 Signal(SignalKind::Step), hooks);
    EXPECT_EQ(run.steps, 3);
    EXPECT_EQ(run.arrays.last, 5);
    EXPECT_EQ(Staircase(run), (std::vector<double>{1, 2, 3}));
}

TEST(TransientSimulation, NoiseRepeatsAfterReseeding) {
    Simulation simulation({0, 1}, 1);
    simulation.Feed(1, {0, 1});  // the input itself
    platform::Randomize(1);
    const SimulatedRun first =
        simulation.Simulate(Settings(SamplingMode::SampleHold, 100), Signal(SignalKind::Noise));
    platform::Randomize(1);
    const SimulatedRun second =
        simulation.Simulate(Settings(SamplingMode::SampleHold, 100), Signal(SignalKind::Noise));
    EXPECT_EQ(first.output, second.output);
    EXPECT_EQ(first.input, first.output);
    double low = 1, high = -1;
    for (int i = 0; i <= first.arrays.last; ++i) {
        low = std::min(low, first.input[i]);
        high = std::max(high, first.input[i]);
    }
    EXPECT_GE(low, -1);
    EXPECT_LT(high, 1);
    EXPECT_LT(low, -0.5);
    EXPECT_GT(high, 0.5);
}

TEST(TransientSimulation, PointsKnowTheClockPhaseOfTheirStep) {
    // Two phases, two points a step: points 0, 1 are step F.
    EXPECT_EQ(PhaseOfPoint(0, 0, 2, 2), 1);
    EXPECT_EQ(PhaseOfPoint(0, 3, 2, 2), 2);
    EXPECT_EQ(PhaseOfPoint(19, 0, 2, 2), 2);  // an odd first step starts in phase 2
    EXPECT_EQ(PhaseOfPoint(19, 2, 2, 2), 1);
    EXPECT_EQ(PhaseOfPoint(4, 11, 4, 3), 1);  // step 4 + 2 of three phases
}

TEST(TransientTransforms, MapTheWindowOntoThePlotAreaAndClip) {
    // 4 steps of 0.5 s from step 2: t = 1..3 s onto x = 40..240; -1..3 V onto y = 218..18.
    const TransientTransforms t = ComputeTransientTransforms(-1, 3, 2, 4, 0.5, 240, 218);
    EXPECT_EQ(t.TimeX(1), 40);
    EXPECT_EQ(t.TimeX(2), 140);
    EXPECT_EQ(t.TimeX(3), 240);
    EXPECT_EQ(t.TimeX(0), 40);
    EXPECT_EQ(t.TimeX(9), 240);
    EXPECT_EQ(t.VoltageY(-1), 218);
    EXPECT_EQ(t.VoltageY(3), 18);
    EXPECT_EQ(t.VoltageY(1), 118);
    EXPECT_EQ(t.VoltageY(1.0025), 118);  // 117.875 ... rounded
    EXPECT_EQ(t.VoltageY(100), 18);
    EXPECT_EQ(t.VoltageY(-100), 218);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.TimeAtX(140)), 2);
}

// A store of one equation and two phases for the selection tests.
class TransientSelection : public ::testing::Test {
  protected:
    void SetUp() override {
        circuit_.nodeCount = 2;
        circuit_.phaseCount = 2;
        circuit_.variableCount = 2;
        circuit_.equationCount = 2;
        circuit_.columnMap[1][1] = 1;  // node 1: unknown 1 in phase 1, unknown 2 in phase 2
        circuit_.columnMap[2][1] = 2;
        circuit_.rowMap[1][1] = 2;  // adjoint: the other way round
        circuit_.rowMap[2][1] = 1;
        circuit_.columnMap[1][2] = 1;  // node 2: a variable in phase 1 only
        store_.exists = true;
        store_.P = 2;
        store_.E = 2;
        denominator_ = {-1, 1, 0};
        store_.denominator.coefficients = denominator_.data();
        store_.denominator.degree = 1;
        store_.normal.resize(4);
        store_.adjoint.resize(4);
        for (int i = 0; i < 4; ++i) {
            // (v, j) holds c_0 = 10 v + j; degree 1 (the denominator's) for j = v.
            const int v = i / 2 + 1, j = i % 2 + 1;
            coefficients_[i] = {10.0 * v + j, v == j ? 100.0 * v + j : 0, 0};
            store_.normal[i].coefficients = coefficients_[i].data();
            store_.normal[i].degree = v == j ? 1 : 0;
            adjointCoefficients_[i] = {-(10.0 * v + j), 0, 0};
            store_.adjoint[i].coefficients = adjointCoefficients_[i].data();
        }
    }

    static std::vector<double> Leading(const PhaseFeed& feed) {
        std::vector<double> c;
        for (const Polynomial* p : feed.numerators) c.push_back(p->coefficients[0]);
        return c;
    }

    Netlist circuit_;
    PolynomialStore store_;
    std::vector<double> denominator_;
    std::array<std::vector<double>, 4> coefficients_, adjointCoefficients_;
};

TEST_F(TransientSelection, GlobalSumsEveryInputPhaseInEveryPhaseWithAVariable) {
    NumeratorSelection selection;
    const TransientSystem system = BuildTransientSystem(circuit_, store_, selection);
    EXPECT_EQ(system.phases, 2);
    EXPECT_EQ(system.denominator, &store_.denominator);
    EXPECT_TRUE(system.feed[1].computed);
    EXPECT_EQ(Leading(system.feed[1]), (std::vector<double>{11, 12}));
    EXPECT_EQ(Leading(system.feed[2]), (std::vector<double>{21, 22}));
    // The feed-through of phase k is the leading coefficient of (v, k) of full degree.
    EXPECT_EQ(system.feed[1].feedThrough, 101);
    EXPECT_EQ(system.feed[2].feedThrough, 202);

    selection.outputNode = 2;  // no variable in phase 2
    const TransientSystem node2 = BuildTransientSystem(circuit_, store_, selection);
    EXPECT_TRUE(node2.feed[1].computed);
    EXPECT_FALSE(node2.feed[2].computed);
    EXPECT_EQ(node2.feed[2].feedThrough, 0);
}

TEST_F(TransientSelection, PartialFeedsOneInputPhaseInTheOutputPhaseOnly) {
    NumeratorSelection selection;
    selection.type = NumeratorType::Partial;
    selection.inputPhase = 1;
    selection.outputPhase = 2;
    const TransientSystem system = BuildTransientSystem(circuit_, store_, selection);
    EXPECT_FALSE(system.feed[1].computed);
    EXPECT_EQ(system.feed[1].feedThrough, 0) << "no output in phase 1, between instants too";
    EXPECT_TRUE(system.feed[2].computed);
    EXPECT_EQ(Leading(system.feed[2]), (std::vector<double>{21}));
    EXPECT_EQ(system.feed[2].feedThrough, 202);

    selection.network = Network::Adjoint;
    const TransientSystem adjoint = BuildTransientSystem(circuit_, store_, selection);
    EXPECT_EQ(Leading(adjoint.feed[2]), (std::vector<double>{-11}));

    // A chosen output phase beyond the circuit's phases leaves the output 0 throughout.
    selection.outputPhase = 3;
    const TransientSystem none = BuildTransientSystem(circuit_, store_, selection);
    EXPECT_FALSE(none.feed[1].computed);
    EXPECT_FALSE(none.feed[2].computed);
}

TEST_F(TransientSelection, PartialStaircaseReturnsToZeroOutsideTheOutputPhase) {
    NumeratorSelection selection;
    selection.type = NumeratorType::Partial;
    selection.inputPhase = 2;
    selection.outputPhase = 1;
    const TransientSystem system = BuildTransientSystem(circuit_, store_, selection);
    SimulatedRun run;
    SimulateTransient(system, Settings(SamplingMode::SampleHold, 6), Signal(SignalKind::Step, 2),
                      run.arrays, {});
    // y = 12 u[n - 2] + y[n - 2] in phase 1, 0 in phase 2.
    EXPECT_EQ(Staircase(run), (std::vector<double>{0, 0, 12, 0, 24, 0}));
}

}  // namespace
