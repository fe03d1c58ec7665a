// Identities the noise analysis must keep: the sequence's PSD integrates over one period to
// the mean variance, the contributions add up to the total, the adjoint route's transfers
// equal the periodic system's own, and a simulation of the discrete model has its variances.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "noise_fixture.h"
#include "responses/noise_density.h"

namespace {

using namespace noise_test;

// Checks the noise analysis against itself, on circuits that all have finite variances. Two tests
// use only the public result: one integrates the density, the other sums the contributions. The
// other two build the engine's internal model through ModelOf and step its phase maps directly,
// with StepMap carrying the state from phase to phase and Injected adding charge at a phase
// boundary. Phases are numbered from 1 while the vectors that hold them start at 0, hence the k -
// 1 throughout.
struct Circuit {
    const char* what;
    std::string netlist;
    Selection selection;
};

// The lossless integrator must stay out of this list: its variances have no value, and the tests
// below dereference them.
std::vector<Circuit> FiniteCircuits() {
    return {{"sampled RC", SampledRc(1000, 2), {2}},
            {"memory cell, held gate", MemoryCell(1, 0.01, 0.5, 1), {2}},
            {"lossy loop, gate A", LossyLoop().Netlist(), {2}},
            {"lossy loop, gate B held in phase 1",
             LossyLoop().Netlist(),
             {4, NumeratorType::Partial, 1, 1}}};
}

TEST(NoiseIdentities, SequencePsdIntegratesToTheMeanVariance) {
    for (const Circuit& c : FiniteCircuits()) {
        SCOPED_TRACE(c.what);
        std::vector<double> f;
        const int n = 4000;  // one period of the PSD is P fs = 2
        // Both ends of the period are included, so there are 4001 points and 4000 intervals of
        // 0.0005 Hz for the trapezoid sum.
        for (int i = 0; i <= n; ++i) f.push_back(2.0 * i / n);
        const bliv::NoiseResult r = TransferOf(c.netlist, c.selection).Noise(UnitOptions(f));
        double integral = 0;
        // The divisor 4 is 2 for the trapezoid mean times 2 for the one-sided density over a full
        // period. For the sampled RC the density averages 0.5 over 0 to 2 Hz, which integrates to
        // 1, and half of that is kT/C = 0.5.
        for (int i = 1; i <= n; ++i)
            integral += (f[i] - f[i - 1]) * (r.psdSequence[i] + r.psdSequence[i - 1]) / 4;
        double mean = 0;
        for (const auto& v : r.variances) mean += *v / r.variances.size();
        EXPECT_NEAR(integral, mean, 1e-6 * mean);
    }
}

TEST(NoiseIdentities, ContributionsAddUpToTheTotal) {
    for (const Circuit& c : FiniteCircuits()) {
        for (SamplingMode mode : {SamplingMode::SampleHold, SamplingMode::None}) {
            SCOPED_TRACE(c.what);
            bliv::NoiseOptions o = UnitOptions({0.01, 0.1, 0.2, 0.35, 0.5}, mode);
            o.contributions = true;
            const bliv::NoiseResult r = TransferOf(c.netlist, c.selection).Noise(o);
            ASSERT_FALSE(r.contributions.empty());
            double sum = 0, shares = 0;
            for (std::size_t i = 0; i < r.contributions.size(); ++i) {
                sum += r.contributions[i].meanSquare;
                shares += r.contributions[i].share;
                // Contributions must come sorted with the largest first; the first entry has no
                // predecessor to compare with.
                if (i > 0) {
                    EXPECT_GE(r.contributions[i - 1].meanSquare, r.contributions[i].meanSquare);
                }
            }
            // Contributions are mean squares, so the rms total is squared before comparing. The
            // sum covers the same frequency list as the total, which is why a coarse list of five
            // points is enough.
            const double total = r.integratedRms * r.integratedRms;
            EXPECT_NEAR(sum, total, 1e-9 * total);
            EXPECT_NEAR(shares, 1, 1e-9);
        }
    }
}

// The model of a circuit as the engine builds it.
struct Model {
    // Kept next to the model because SumAdjoints and TransfersAt also need the analysis's store.
    bliv::Analysis analysis;
    noise::NoiseModel model;
};

Model ModelOf(const Circuit& c) {
    bliv::ReadOptions read;
    bliv::AnalysisOptions a;
    a.sensitivityNode = c.selection.node;
    bliv::Analysis analysis = bliv::Analyse(bliv::ParseCircuit(c.netlist, read), a);
    noise::NoiseParameters p;
    p.kT = 1;
    const Netlist& net = analysis.circuit().netlist();
    noise::ModelRequest request;
    request.outputNode = c.selection.node;
    // Global reads the output in phases 1 to 2, which fits the two-phase circuits used here;
    // Partial reads phase k alone, so gate B with k = 1 gives the range 1 to 1.
    request.outputFirst = c.selection.type == NumeratorType::Global ? 1 : c.selection.k;
    request.outputLast = c.selection.type == NumeratorType::Global ? 2 : c.selection.k;
    noise::NoiseModel model =
        noise::BuildNoiseModel(net, noise::BuildNoiseNetwork(net, p), request);
    // The netlist reference above points into the analysis, so the model has to be built before
    // the analysis is moved out.
    return {std::move(analysis), std::move(model)};
}

// The state after injecting charge column q into phase k's charge rows of phase k + 1.
noise::Vector Injected(const noise::NoiseModel& m, int k, const noise::Vector& q) {
    // Phases wrap around: with two phases, k = 1 gives 2 and k = 2 gives 1.
    const int next = k % m.phases + 1;
    const noise::PhaseMap& p = m.maps[next - 1];
    noise::Vector b = noise::Vector::Zero(p.m.rows());
    const std::vector<int>& rows = m.chargeRows[k - 1];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Turns a row number into its position among the rows present in the next phase. The
        // binary search needs p.rows in ascending order.
        const auto it = std::lower_bound(p.rows.begin(), p.rows.end(), rows[i]);
        b(it - p.rows.begin()) = q(static_cast<Eigen::Index>(i));
    }
    return p.m.partialPivLu().solve(b);
}

// Solves M x(k) + Cp x(k-1) = 0 for the state of phase k without injected charge. The argument is
// the state of the phase before, whose length may differ from that of the result.
noise::Matrix StepMap(const noise::NoiseModel& m, int k) {
    const noise::PhaseMap& p = m.maps[k - 1];
    return -p.m.partialPivLu().solve(p.cp);
}

TEST(NoiseIdentities, AdjointRouteEqualsThePeriodicSystem) {
    for (const Circuit& c : FiniteCircuits()) {
        SCOPED_TRACE(c.what);
        const Model m = ModelOf(c);
        ASSERT_TRUE(m.model.error.empty()) << m.model.error;
        const int phases = m.model.phases;
        for (double theta : {0.3, 1.1, 2.9}) {
            const ComplexValue z{std::cos(theta), std::sin(theta)};
            // w is the delay of one phase and z that of a whole period, so w to the power of the
            // phase count must equal z: for two phases theta = 0.3 gives w an angle of 0.15.
            const ComplexValue w{std::cos(theta / phases), std::sin(theta / phases)};
            const std::complex<double> wc(std::cos(theta / phases), std::sin(theta / phases));
            const noise::PhaseTransfers adjoint = noise::TransfersAt(
                m.model, m.analysis.store(), noise::SumAdjoints(m.model, m.analysis.store()), z, w);
            for (int k = 1; k <= phases; ++k) {
                const std::vector<int>& rows = m.model.chargeRows[k - 1];
                for (std::size_t r = 0; r < rows.size(); ++r) {
                    // A unit charge after phase k, followed through 200 periods.
                    noise::Vector q = noise::Vector::Zero(static_cast<Eigen::Index>(rows.size()));
                    q(static_cast<Eigen::Index>(r)) = 1;
                    noise::Vector x = Injected(m.model, k, q);
                    // The charge first shows in phase k + 1, one phase later, so the sum starts
                    // with a delay of 1/w and gains another 1/w per step.
                    std::complex<double> h = 0, delay = 1.0 / wc;
                    // Cutting the sum off is harmless only because the circuits forget: in the
                    // lossy loop a * b is about 0.071 per period, so nothing measurable is left
                    // after 200.
                    for (int t = 1; t <= 200 * phases; ++t) {
                        const int phase = (k + t - 1) % phases + 1;
                        // Injected has already solved the first phase; stepping at t = 1 as well
                        // would advance the state twice.
                        if (t > 1) x = StepMap(m.model, phase) * x;
                        const noise::PhaseMap& p = m.model.maps[phase - 1];
                        // A negative output index marks a phase in which the output node has no
                        // unknown, and nothing is added there.
                        if (m.model.outputPhase[phase - 1] && p.output >= 0)
                            h += delay * x(p.output);
                        delay /= wc;
                    }
                    const std::complex<double> a = adjoint.h[k - 1](static_cast<Eigen::Index>(r));
                    EXPECT_NEAR(std::abs(a - h), 0, 1e-9 * (1 + std::abs(h)))
                        << "phase " << k << " row " << rows[r] << " theta " << theta;
                }
            }
        }
    }
}

// The discrete model run forwards: nu_k drawn from Lambda_k each phase, charges carried by
// the ideal maps, the sample variances against the periodic Lyapunov solution.
TEST(NoiseIdentities, SimulatedDiscreteModelHasTheVariances) {
    for (const Circuit& c : FiniteCircuits()) {
        SCOPED_TRACE(c.what);
        const Model m = ModelOf(c);
        const noise::NoiseModel& model = m.model;
        const int phases = model.phases;
        std::vector<noise::Matrix> root;
        for (const noise::Matrix& l : model.lambda) {
            const Eigen::SelfAdjointEigenSolver<noise::Matrix> e(l);
            // With Lambda = V D V', the root V sqrt(D) times its transpose gives Lambda back, so
            // multiplying it by unit normals yields that covariance. Clipping at 0 keeps a
            // slightly negative eigenvalue from rounding out of the square root, where it would
            // become NaN.
            root.push_back(e.eigenvectors() * e.eigenvalues().cwiseMax(0).cwiseSqrt().asDiagonal());
        }
        // The fixed seed, renewed for each circuit, makes the draws repeat from run to run, so a
        // failure can be reproduced.
        std::mt19937_64 random(7);
        std::normal_distribution<double> normal;
        const int periods = 40000;
        std::vector<double> sum(phases, 0);
        // The state after the last phase, and what the injections of that phase carry into
        // the first (the phases' unknowns differ in number).
        noise::Vector x = noise::Vector::Zero(model.maps[phases - 1].m.rows());
        noise::Vector carried = noise::Vector::Zero(model.maps[0].m.rows());
        // The 50 periods with negative n let the zero starting state die out; they are simulated
        // but not summed.
        for (int n = -50; n < periods; ++n) {
            for (int k = 1; k <= phases; ++k) {
                // Uses the charge injected at the end of the previous phase, so carried may be
                // replaced only after this step.
                x = StepMap(model, k) * x + carried;
                noise::Vector draw(root[k - 1].cols());
                for (Eigen::Index i = 0; i < draw.size(); ++i) draw(i) = normal(random);
                const noise::Vector nu = root[k - 1] * draw;
                const noise::PhaseMap& p = model.maps[k - 1];
                // The last entry of nu is the noise seen directly at the output, the others are
                // charges passed on to the next phase. Both must come from one draw, or their
                // correlation would be lost. A phase that is not read counts as 0.
                double y = 0;
                if (model.outputPhase[k - 1])
                    y = (p.output >= 0 ? x(p.output) : 0) + nu(nu.size() - 1);
                if (n >= 0) sum[k - 1] += y * y;
                carried = Injected(model, k, nu.head(nu.size() - 1));
            }
        }
        for (int k = 1; k <= phases; ++k) {
            // With 40000 periods the allowed deviation is 6 * 0.00707, about 4.2 percent of the
            // variance. The tiny constant keeps the tolerance above zero when the variance is 0.
            const double want = *model.variances[k - 1];
            const double got = sum[k - 1] / periods;
            // The estimate's spread is about sqrt(2/N) of the variance; 6 of those.
            EXPECT_NEAR(got, want, 6 * std::sqrt(2.0 / periods) * want + 1e-300) << "phase " << k;
        }
    }
}

}  // namespace
