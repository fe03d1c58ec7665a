// The deviation step: statistic and deterministic combination with correlated groups, the
// gain discount, the undefined point, and the texts of the listing.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "circuit/desktop/circuit_state.h"
#include "polynomials/desktop/numerator_command.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/numerator.h"
#include "responses/desktop/sensitivity_command.h"
#include "responses/sensitivity.h"
#include "sensitivity_desktop.h"

namespace {

// Checks the deviation step at one frequency point against the closed-form sensitivities of the
// damped integrator. The fixture analyses the circuit, builds the transfer numerator and keeps the
// evaluated point; each test then selects elements and groups and runs the step on them. Real
// parts of the sensitivities become gain deviations in dB, imaginary parts phase deviations in
// degrees. The listing texts and the polynomial evaluation are checked as well.
constexpr double Db = 8.685889638;  // dB per neper of gain deviation

class SensitivityDeviations : public SensitivityDesktop {
  protected:
    void SetUp() override {
        SensitivityDesktop::SetUp();
        LoadCircuit(DampedIntegratorNetlist(), 5);
        // Must come after the analysis, whose polynomials it uses, and before the curve that is
        // evaluated below.
        BuildTransferNumerator();
        ResponseCurve curve = CurrentCurve();
        // A frequency of 0 would give z = 1, where S(MA) = 0 and S(MD) = -1 are real and every
        // expected phase deviation would be 0.
        const ResponsePoint p = ComputeResponsePoint(curve, 0.4, CurrentSweepUnits());
        point_ = {p.z, p.w, p.n, p.d};
    }

    // An empty discount takes nothing off. Otherwise it is indexed by element number, and as a
    // span it owns nothing, so the caller's array must outlive the call.
    Deviations Step(Combination combination, std::span<const double> discount = {}) {
        DeviationOptions options;
        options.combination = combination;
        options.discount = discount;
        // Starts as true so that the check below proves the step itself clears it.
        bool unknownKind = true;
        const Deviations d = DeviationStep(Circuit(), Store(), point_, TransferPhaseRanges(),
                                           options, nullptr, unknownKind);
        EXPECT_FALSE(unknownKind);
        return d;
    }

    SensitivityPoint point_;
};

// At every frequency S(MO) = S(RL) = 1 and S(MA) + S(MD) = -1, complex parts cancelling.
TEST_F(SensitivityDeviations, CombinationsOfKnownSensitivities) {
    // Elements with the same letter are correlated and summed with their signs first; '*' stands
    // alone. gainDb keeps its sign for the deterministic combination.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, char>> selected;
        Combination combination;
        double gainDb, phaseDegrees;
    };
    // The closed forms of S(MA) and S(MD) at the point.
    const std::complex<double> z(static_cast<double>(point_.z.re),
                                 static_cast<double>(point_.z.im));
    // T varies as z / ((A + D)z - A), so d ln T / d ln A = -A(z - 1) / ((A + D)z - A), with A = 2
    // and D = 0.5.
    const std::complex<double> sa = -2.0 * (z - 1.0) / (2.5 * z - 2.0);
    const std::complex<double> sd = -0.5 * z / (2.5 * z - 2.0);
    // 180 / pi, as the imaginary part of d ln T is a phase change in radians; Db is 20 / ln 10 for
    // the real part.
    const double radians = 57.29577951;
    // Two sensitivities of 1 give sqrt(1 + 1) = 1.414 when uncorrelated, about 12.28 dB, but 1 + 1
    // = 2 in one group, about 17.37 dB. The deterministic rows add everything with its sign
    // whatever the group.
    const Case cases[] = {
        {"nothing selected", {}, Combination::Statistic, 0, 0},
        {"nothing selected", {}, Combination::Deterministic, 0, 0},
        {"two equal, uncorrelated",
         {{"Gm_MO", '*'}, {"RL", '*'}},
         Combination::Statistic,
         std::sqrt(2.0) * Db,
         0},
        {"two equal, one group", {{"Gm_MO", 'k'}, {"RL", 'k'}}, Combination::Statistic, 2 * Db, 0},
        {"two equal, signed sum",
         {{"Gm_MO", '*'}, {"RL", 'k'}},
         Combination::Deterministic,
         2 * Db,
         0},
        {"cancelling parts, one group",
         {{"Gm_MA", 'c'}, {"Gm_MD", 'c'}},
         Combination::Statistic,
         Db,
         0},
        {"cancelling parts, signed sum",
         {{"Gm_MA", '*'}, {"Gm_MD", '*'}},
         Combination::Deterministic,
         -Db,
         0},
        {"cancelling parts, uncorrelated",
         {{"Gm_MA", '*'}, {"Gm_MD", '*'}},
         Combination::Statistic,
         std::hypot(sa.real(), sd.real()) * Db,
         std::hypot(sa.imag(), sd.imag()) * radians},
        {"a group and an element",
         {{"Gm_MA", 'a'}, {"Gm_MD", 'a'}, {"RL", '*'}},
         Combination::Statistic,
         std::sqrt(2.0) * Db,
         0},
        {"a character that is no group counts alone",
         {{"Gm_MO", '#'}, {"RL", '#'}},
         Combination::Statistic,
         std::sqrt(2.0) * Db,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one circuit, so the previous selection is cleared first. Groups are then
        // set one by one, as SelectOnly gives all its elements the same one.
        SelectOnly({});
        for (const auto& [name, group] : c.selected) {
            Element& element = Circuit().elements[ElementNamed(name)];
            element.inSensitivity = true;
            element.group = group;
        }
        const Deviations d = Step(c.combination);
        EXPECT_TRUE(d.defined);
        EXPECT_NEAR(d.gainDb, c.gainDb, 1e-7);
        EXPECT_NEAR(d.phaseDegrees, c.phaseDegrees, 1e-7);
    }
}

// A single group enters the root of the sum of squares as one term, which leaves its absolute
// value: a sum of -1 gives -Db deterministically but +Db statistically.
TEST_F(SensitivityDeviations, OneLetteredGroupIsTheMagnitudeOfTheSignedSum) {
    SelectOnly({"Gm_MA", "Gm_MO", "Gm_MD", "Gm_MB"}, 'q');
    const Deviations grouped = Step(Combination::Statistic);
    const Deviations signedSum = Step(Combination::Deterministic);
    EXPECT_NEAR(grouped.gainDb, std::abs(signedSum.gainDb), 1e-9);
    EXPECT_NEAR(grouped.phaseDegrees, std::abs(signedSum.phaseDegrees), 1e-9);
}

TEST_F(SensitivityDeviations, ListingWritesEveryLineAndKeepsTheGainSensitivities) {
    SelectOnly({"Gm_MA", "Gm_MD"}, 'b');
    Circuit().elements[ElementNamed("RL")].inSensitivity = true;  // group '*'
    DeviationOptions options;
    options.list = true;
    options.variability = 2;
    std::vector<std::string> lines;
    bool unknownKind = false;
    const Deviations d = DeviationStep(
        Circuit(), Store(), point_, TransferPhaseRanges(), options,
        [&](const std::string& line) { lines.push_back(line); }, unknownKind);
    // Three elements, one lettered group and the deviation; '*' gets no group line.
    ASSERT_EQ(lines.size(), 5u);
    // The step returns every selected element's S and leaves the elements as they are.
    std::vector<double> listed(Circuit().elementCount + 1, 0);
    ASSERT_EQ(d.listed.size(), 3u);
    for (const ElementValue& value : d.listed) {
        // Only the real part is kept, because the discount applies to the gain and not to the
        // phase.
        listed[value.element] = static_cast<double>(value.s.re);
        EXPECT_EQ(Circuit().elements[value.element].sensitivity, 0);
    }
    EXPECT_EQ(d.listed[0].element, ElementNamed("Gm_MA"));
    EXPECT_EQ(lines[0].rfind("Gm_MA:", 0), 0u);
    EXPECT_EQ(lines[1].rfind("Gm_MD:", 0), 0u);
    // The imaginary parts of these are rounding noise around 0.
    EXPECT_EQ(lines[2].substr(0, 19), "RL:        1.000000");
    // The first 19 characters hold the label and the real part; the imaginary part after them is
    // noise whose printed sign may vary.
    EXPECT_EQ(lines[3].substr(0, 19), "Group b:  -1.000000");
    // The returned deviations do not include the variability, the printed ones do: about 12.28 dB
    // is returned and 24.57 dB listed.
    EXPECT_EQ(lines[4], DeviationLine(2 * d.gainDb, 2 * d.phaseDegrees));
    // Group b sums to -1 and RL adds 1 on its own, so the result is sqrt(1 + 1).
    EXPECT_NEAR(d.gainDb, std::sqrt(2.0) * Db, 1e-7);
    EXPECT_NEAR(listed[ElementNamed("Gm_MA")] + listed[ElementNamed("Gm_MD")], -1, 1e-9);
    EXPECT_NEAR(listed[ElementNamed("RL")], 1, 1e-9);

    // Taken off again, element by element, the gain deviation vanishes at this point; the
    // phase deviation stays.
    const Deviations plain = Step(Combination::Statistic);
    const Deviations discounted = Step(Combination::Statistic, listed);
    EXPECT_NEAR(discounted.gainDb, 0, 1e-9);
    EXPECT_NEAR(discounted.phaseDegrees, plain.phaseDegrees, 1e-12);
}

TEST_F(SensitivityDeviations, ListingTexts) {
    // The real part ends in column 19 and the imaginary part in column 29, so labels of different
    // length still line up; an eight-character name fits.
    EXPECT_EQ(ElementSensitivityLine("Gm_MO", 1, -0.5), "Gm_MO:     1.000000 -0.500000j");
    EXPECT_EQ(ElementSensitivityLine("RD_ABCDE", -0.1234567, 12.5),
              "RD_ABCDE: -0.123457 12.500000j");
    EXPECT_EQ(GroupSensitivityLine('a', 2, 0.25), "Group a:   2.000000  0.250000j");
    EXPECT_EQ(DeviationLine(0.5, -1.25), "Deviation:  0.500000 dB, -1.250000 deg");
}

TEST_F(SensitivityDeviations, KindWithoutARuleStopsTheStep) {
    SelectOnly({"Gm_MO", "RL"});
    // Changes one selected element to a kind the step has no rule for; Gm_MO keeps its own, so a
    // single such element is enough to set the flag.
    Circuit().elements[ElementNamed("RL")].kind = static_cast<ElementKind>(1);
    bool unknownKind = false;
    DeviationStep(Circuit(), Store(), point_, TransferPhaseRanges(), DeviationOptions{}, nullptr,
                  unknownKind);
    EXPECT_TRUE(unknownKind);
}

TEST_F(SensitivityDeviations, ZeroTransferFunctionLeavesTheSensitivitiesUndefined) {
    // The sensitivities are relative to T, and with a numerator of 0 there is nothing to relate
    // them to. The step must report this and return zeros.
    point_.n = {0, 0};
    const Deviations d = Step(Combination::Statistic);
    EXPECT_FALSE(d.defined);
    EXPECT_EQ(d.gainDb, 0);
    EXPECT_EQ(d.phaseDegrees, 0);
}

TEST_F(SensitivityDeviations, PolynomialValueIsHornerTimesTheShift) {
    // The denominator 2.5z - 2 divided by its leading coefficient 2.5 is z - 0.8. Passing w = 1
    // below makes any shift a factor of 1.
    const Polynomial& p = Store().denominator;
    const ComplexValue atOne = EvaluatePolynomial(p, {1, 0}, {1, 0});
    EXPECT_NEAR(static_cast<double>(atOne.re), 0.2, 1e-12);  // D(z) = z - 0.8, monic
    EXPECT_EQ(static_cast<double>(atOne.im), 0);
    // The shift: numerator of unknown 1 for an input in phase 1 times w^shift.
    const Polynomial& n = Store().Normal(1, 1);
    // The angles 0.3 and 0.6 make z = w * w, so w is a half-period step.
    const ComplexValue w{std::cos(0.3L), std::sin(0.3L)};
    const ComplexValue z{std::cos(0.6L), std::sin(0.6L)};
    const ComplexValue shifted = EvaluatePolynomial(n, z, w);
    ComplexValue expected = EvaluateHorner(n.coefficients, n.degree, z);
    // Multiplies by w once per unit of shift; with a shift of 0 the plain Horner value stands.
    for (int m = 0; m < n.shift; ++m)
        expected = {expected.re * w.re - expected.im * w.im,
                    expected.re * w.im + expected.im * w.re};
    EXPECT_NEAR(static_cast<double>(shifted.re), static_cast<double>(expected.re), 1e-15);
    EXPECT_NEAR(static_cast<double>(shifted.im), static_cast<double>(expected.im), 1e-15);
}

}  // namespace
