// The analysis driver: choice of N, messages, sample placement, degree completion, shifts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "analysis/equations.h"
#include "analysis_support.h"
#include "platform/memory_budget.h"

using circuits::CircuitBuilder;

namespace {

// The context of a sample whose solver left every row in place.
SamplingContext UnpermutedContext(const Netlist& circuit, PolynomialStore& store,
                                  EquationSystem& system, std::span<const std::int16_t> identity,
                                  Extended radius) {
    // The same identity serves as both permutations. Index 0 only fills the unused place of arrays
    // counted from 1.
    return {circuit,
            store,
            system,
            identity,
            identity,
            radius,
            PhaseOfIndex(circuit, circuit.columnMap),
            PhaseOfIndex(circuit, circuit.rowMap)};
}

}  // namespace

// N must exceed the order, because a polynomial of degree n needs n + 1 samples. Order 3 therefore
// fits in 4 points, while order 4 already needs 8; m is the exponent, N = 2^m.
TEST(AnalysisDriver, SamplePointCountIsThePowerOfTwoAboveTheOrder) {
    const struct {
        int order, N, m;
    } cases[] = {{0, 1, 0}, {1, 2, 1}, {3, 4, 2}, {4, 8, 3}, {31, 32, 5}, {32, 64, 6}};
    for (const auto& c : cases) {
        // Starts at a value no case expects, so an m that was never written is noticed.
        int m = -1;
        EXPECT_EQ(SamplePointCount(c.order, m), c.N) << c.order;
        EXPECT_EQ(m, c.m);
    }
}

// The degree line reports N, not the order: 32 gives 64 points. The refusal comes after that line
// but before the store is allocated, so there is nothing to free here.
TEST(AnalysisDriver, OrderThirtyTwoIsRefusedAfterTheDegreeLine) {
    auto circuit = CircuitBuilder(1, 1).Resistor(1, 0, 1).Finish();
    PolynomialStore store;
    RecordingSink recorder;
    AnalysisParameters parameters;
    parameters.estimatedOrder = 32;
    EXPECT_EQ(RunSampling(*circuit, parameters, store, recorder.sink),
              AnalysisFailure::DegreeTooHigh);
    EXPECT_EQ(recorder.lines, std::vector<std::string>{"Interpolation degree (in z): 64"});
    EXPECT_EQ(FailureText(AnalysisFailure::DegreeTooHigh), "The maximum degree is 31");
    EXPECT_FALSE(store.exists);
}

// RunSampling stops before interpolation, so the coefficient arrays still hold sample values: the
// real parts in coefficients and the imaginary parts in imaginary, indexed by k.
TEST(AnalysisDriver, EightPointsSampleTheUpperHalfAndMirrorTheRest) {
    const double C = 1;
    auto circuit = CircuitBuilder(1, 2).Capacitor(1, 0, C).Finish();
    PolynomialStore store;
    RecordingSink recorder;
    AnalysisParameters parameters;
    parameters.estimatedOrder = 4;
    ASSERT_EQ(RunSampling(*circuit, parameters, store, recorder.sink), AnalysisFailure::None);
    ASSERT_EQ(store.N, 8);
    ASSERT_EQ(recorder.lines.size(), 3u);
    EXPECT_EQ(recorder.lines[0], "Interpolation degree (in z): 8");
    // Eight doubles of the denominator, eight times 2 x 2 x 2 numerators, two arrays each.
    EXPECT_EQ(recorder.lines[1],
              "Allocated " + std::to_string((1 + 8) * 2 * 9 * 8) + " bytes (polynomials)");
    // Only the beginning and the unit of this line are checked, which leaves the size of the
    // equation system free to change.
    EXPECT_EQ(recorder.lines[2].rfind("Allocated ", 0), 0u);
    EXPECT_NE(recorder.lines[2].find(" bytes (equations)"), std::string::npos);
    // Five samples are computed, 4 down to 0, out of eight. The countdown goes through the sink's
    // second function, so it appears in appended but not among the three lines.
    EXPECT_NE(recorder.appended.find("Analyzing...4 3 2 1 0 \r\n"), std::string::npos);
    const Polynomial& d = store.denominator;
    // The polynomial has real coefficients, so its value at the conjugate point is the conjugate
    // value: sample 7 mirrors sample 1. Samples 0 and 4 lie on the real axis and are their own
    // mirror images.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(d.coefficients[8 - k], d.coefficients[k]);
        EXPECT_EQ(d.imaginary[8 - k], -d.imaginary[k]);
    }
    // Sample k is det = C^2 (z - 1) at z = r e^(j 2 pi k / 8).
    for (int k = 0; k <= 4; ++k) {
        const double theta = 2 * M_PI * k / 8;
        // The radius is left at its default, and the expected values take it as 1.1. For k = 2 the
        // point is 1.1j, which gives -1 for the real part and 1.1 for the imaginary part.
        EXPECT_NEAR(d.coefficients[k], 1.1 * std::cos(theta) - 1, 1e-12) << k;
        if (k != 0 && k != 4) {
            EXPECT_NEAR(d.imaginary[k], 1.1 * std::sin(theta), 1e-12) << k;
        }
    }
    FreeStore(store);
}

namespace {

// The determinant starts at 1, so what it holds after the call is the completing factor itself.
struct DenominatorCase {
    int chargeRows;
    Complex expected;  // the factor applied to a determinant of 1
};

}  // namespace

// With two phases, each charge row counts for half a power of z. Three rows give z^(3/2), which
// lacks a factor z^(1/2) to reach z^2; four rows or none already give a whole power.
TEST(AnalysisDriver, DeterminantIsCompletedToWholePowersOfZ) {
    const Extended radius = 1.21, theta = 0.3;
    // The square root of z halves the angle and takes the root of the radius: 1.21 becomes 1.1 and
    // 0.3 becomes 0.15.
    const Complex halfPower{1.1L * std::cos(theta / 2), 1.1L * std::sin(theta / 2)};
    const DenominatorCase cases[] = {{3, halfPower}, {4, {1, 0}}, {0, {1, 0}}};
    for (const DenominatorCase& c : cases) {
        SCOPED_TRACE(c.chargeRows);
        auto circuit = CircuitBuilder(1, 2).Resistor(1, 0, 1).Finish();
        // The resistor circuit only supplies a valid structure; the count of charge rows is
        // overwritten to set up each case.
        circuit->chargeRowCount = static_cast<std::int16_t>(c.chargeRows);
        PolynomialStore store;
        ASSERT_TRUE(AllocateStore(store, 4, 2, circuit->equationCount, 2));
        EquationSystem system;
        system.determinant = {1, 0};
        std::vector<std::int16_t> identity{0, 1, 2};
        SamplingContext context = UnpermutedContext(*circuit, store, system, identity, radius);
        SamplePoint point = MakeSamplePoint(1, 4, 2, radius);
        // Point 1 of 4 would lie at a quarter turn. The angle is replaced to test the factor at an
        // arbitrary one, while the index stays 1, so the sample is still stored in place 1 and
        // mirrored in place 3.
        point.theta = theta;
        // The factor is applied to system.determinant in place, which is why the checks below read
        // it from there.
        StoreDenominatorSample(context, point);
        EXPECT_NEAR(static_cast<double>(system.determinant.re), static_cast<double>(c.expected.re),
                    1e-15);
        EXPECT_NEAR(static_cast<double>(system.determinant.im), static_cast<double>(c.expected.im),
                    1e-15);
        EXPECT_EQ(store.denominator.coefficients[3], store.denominator.coefficients[1]);
        EXPECT_EQ(store.denominator.imaginary[3], -store.denominator.imaginary[1]);
        FreeStore(store);
    }
}

TEST(AnalysisDriver, NumeratorsAreDividedByTheFractionalPowerOfTheirPhasePair) {
    // Two nodes, two phases: unknown i of node n in phase p is (p - 1) * 2 + n.
    auto circuit = CircuitBuilder(2, 2).Resistor(1, 0, 1).Resistor(2, 0, 1).Finish();
    const int E = circuit->equationCount;
    PolynomialStore store;
    ASSERT_TRUE(AllocateStore(store, 4, 2, E, 2));
    EquationSystem system;
    ASSERT_TRUE(AllocateSystem(system, E, 2, SolverLoops::Plain));
    ClearSystem(system);
    for (int i = 1; i <= E; ++i) {
        for (int j = 1; j <= 2; ++j) {
            // With every solution entry and the determinant equal to 1, a stored sample shows
            // nothing but the factor it was divided by.
            system.normalRe[i][j] = 1;
            system.adjointRe[i][j] = 1;
        }
    }
    system.determinant = {1, 0};
    std::vector<std::int16_t> identity{0, 1, 2, 3, 4};
    const Extended radius = 1.44;
    SamplingContext context = UnpermutedContext(*circuit, store, system, identity, radius);
    const SamplePoint point = MakeSamplePoint(1, 4, 2, radius);  // z = 1.44j
    StoreNumeratorSamples(context, point, Network::Normal);
    StoreNumeratorSamples(context, point, Network::Adjoint);
    // Node 1 in phase 2, which the numbering above makes unknown (2 - 1) * 2 + 1 = 3.
    const int phase2Unknown = circuit->columnMap[2][1];
    // Normal, input phase 1 to an unknown of phase 2: s = 1, divided by
    // z^(1/2) = 1.2 e^(j pi/4).
    const Polynomial& a = store.Normal(phase2Unknown, 1);
    // The shift records s, the number of half powers divided out. Point 1 of 4 has angle pi/2, so
    // z^(1/2) has angle pi/4, and both parts come to about 0.589 in size, the imaginary one
    // negative.
    EXPECT_EQ(a.shift, 1);
    EXPECT_NEAR(a.coefficients[1], std::cos(M_PI / 4) / 1.2, 1e-15);
    EXPECT_NEAR(a.imaginary[1], -std::sin(M_PI / 4) / 1.2, 1e-15);
    // Input phase 2: s = 0, nothing divided.
    EXPECT_EQ(store.Normal(phase2Unknown, 2).shift, 0);
    EXPECT_EQ(store.Normal(phase2Unknown, 2).coefficients[1], 1);
    EXPECT_EQ(store.Normal(phase2Unknown, 2).imaginary[1], 0);
    // Adjoint: s = (q - j) mod P, and the division by w off charge rows: 1 / z = -j / 1.44.
    const Polynomial& b = store.Adjoint(phase2Unknown, 1);
    // Two half powers meet here: s = 1 divides by z^(1/2), and w is another z^(1/2) because a
    // circuit of resistors has no charge rows. Together they divide by the whole z.
    EXPECT_EQ(b.shift, 1);
    EXPECT_NEAR(b.coefficients[1], 0, 1e-15);
    EXPECT_NEAR(b.imaginary[1], -1 / 1.44, 1e-15);
    // The phase pair is reversed, so the difference has the opposite sign; modulo 2 it is still 1.
    EXPECT_EQ(store.Adjoint(circuit->columnMap[1][1], 2).shift, 1);
    FreeSystem(system);
    FreeStore(store);
}

TEST(AnalysisDriver, MemoryShortageIsReportedForTheStoreThenForTheSystem) {
    auto circuit = circuits::DelayLine({2, 4, false, 0, 0.5});
    PolynomialStore store;
    RecordingSink recorder;
    AnalysisParameters parameters;
    parameters.estimatedOrder = circuit->complexityOrder;
    // Ties the run to the budget that the test sets below.
    parameters.account = &platform::BudgetAccount();
    platform::SetMemoryBudget(1000);
    EXPECT_EQ(RunSampling(*circuit, parameters, store, recorder.sink),
              AnalysisFailure::NoMemoryForPolynomials);
    // After the store only 80 bytes are left, so the second run gets past the first allocation and
    // fails at the next one.
    platform::SetMemoryBudget(4000);  // the store (3920 bytes) fits, the system not
    EXPECT_EQ(RunSampling(*circuit, parameters, store, recorder.sink),
              AnalysisFailure::NoMemoryForSystem);
    // The second run leaves its store allocated when the system does not fit, so the test frees
    // it.
    FreeStore(store);
    // The budget is shared by the whole program; left at 4000 it would make later tests that use
    // it run short.
    platform::SetMemoryBudget(platform::DefaultMemoryBudget);
    EXPECT_EQ(FailureText(AnalysisFailure::NoMemoryForPolynomials),
              "Not enough memory for the polynomials");
    EXPECT_EQ(FailureText(AnalysisFailure::NoMemoryForSystem),
              "Not enough memory for the system of equations");
}

// The two loops must agree bit for bit, not just within a tolerance, so skipping may not change
// any rounding or even the sign of a zero.
TEST(AnalysisDriver, PlainAndSkippingLoopsGiveIdenticalStores) {
    for (const circuits::DelayLineShape& shape :
         {circuits::FourPhaseShape(), circuits::TwoPhaseShape()}) {
        SCOPED_TRACE(shape.phases);
        auto circuit = circuits::DelayLine(shape);
        PolynomialStore plain, skipping;
        RecordingSink recorder;
        AnalysisParameters parameters;
        parameters.estimatedOrder = circuit->complexityOrder;
        parameters.outputNode = 2;
        parameters.loops = SolverLoops::Plain;
        ASSERT_EQ(AnalyseCircuit(*circuit, parameters, plain, recorder.sink),
                  AnalysisFailure::None);
        parameters.loops = SolverLoops::Skipping;
        ASSERT_EQ(AnalyseCircuit(*circuit, parameters, skipping, recorder.sink),
                  AnalysisFailure::None);
        // Equal sizes are required first, because memcmp reads the length of the plain block from
        // both.
        ASSERT_EQ(plain.block.bytes(), skipping.block.bytes());
        EXPECT_EQ(std::memcmp(plain.block.data(), skipping.block.data(), plain.block.bytes()), 0);
        // The normaliser is compared by itself, in addition to the block.
        EXPECT_EQ(plain.normaliser, skipping.normaliser);
        FreeStore(plain);
        FreeStore(skipping);
    }
}

TEST(AnalysisDriver, CircuitWithoutEquationsHasTheConstantDenominatorOne) {
    // The switch ties the only node to ground in the only phase, so no unknown voltage is left to
    // solve for.
    auto circuit = CircuitBuilder(1, 1).Resistor(1, 0, 1).Switch(1, 0, 1).Finish();
    ASSERT_EQ(circuit->equationCount, 0);
    PolynomialStore store;
    ASSERT_EQ(Analyse(*circuit, store, 0), AnalysisFailure::None);
    EXPECT_EQ(store.denominator.degree, 0);
    // The determinant of an empty system is 1, and with no unknowns there are no numerators to
    // store.
    EXPECT_EQ(store.denominator.coefficients[0], 1);
    EXPECT_TRUE(store.normal.empty());
    FreeStore(store);
}
