// The sample loop of the analysis and the two store steps.
#include "analysis/analysis_driver.h"

#include <cmath>
#include <numbers>

#include "analysis/equations.h"
#include "analysis/extended_bits.h"
#include "analysis/settling_analysis.h"
#include "base/number_text.h"

namespace {

// The sampled polynomials have real coefficients, so the value at the conjugate point is the
// conjugate value, and one solve fills two samples. With N = 8, k = 3 also fills 5, while k = 0
// and k = 4 are their own mirrors and keep the second pair of writes.
void StoreSample(Polynomial& p, int k, int N, const Complex& x) {
    const int mirror = (N - k) % N;
    p.coefficients[k] = static_cast<double>(x.re);
    p.imaginary[k] = static_cast<double>(x.im);
    p.coefficients[mirror] = static_cast<double>(x.re);
    p.imaginary[mirror] = static_cast<double>(-x.im);
}

// g (cos(theta e) + j sin(theta e)) with g = r^e: the value of z^e on the circle.
Complex CirclePower(Extended radius, Extended theta, Extended e) {
    // The angle is theta times e without reduction, so all fractional powers of one point lie on
    // the same branch: at theta = pi, e = 1/2 gives the angle pi/2.
    const Extended g = Power(radius, e);
    return {g * std::cos(theta * e), g * std::sin(theta * e)};
}

// Frees the system's tables whichever way the sample loop ends.
struct SystemOwner {
    EquationSystem system;
    ~SystemOwner() { FreeSystem(system); }
};

}  // namespace

std::string FailureText(AnalysisFailure failure, int phase) {
    switch (failure) {
        case AnalysisFailure::None:
            return "";
        case AnalysisFailure::DegreeTooHigh:
            // N samples determine a polynomial of degree N - 1 at most, hence the largest sample
            // count less one.
            return "The maximum degree is " + IntToText(MaxSamplePoints - 1);
        case AnalysisFailure::NoMemoryForPolynomials:
            return "Not enough memory for the polynomials";
        case AnalysisFailure::NoMemoryForSystem:
            return "Not enough memory for the system of equations";
        case AnalysisFailure::DeterminantTooSmall:
            return "System determinant too small";
        case AnalysisFailure::UnknownElement:
            return "Something is wrong";
        case AnalysisFailure::PhaseNetworkSingular:
            return "Phase " + IntToText(phase) + " network has no unique solution";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return "Something is wrong";
}

int SamplePointCount(int estimatedOrder, int& m) {
    int N = 1;
    m = 0;
    // Equality keeps doubling, because N must exceed the order: order 3 gives N = 4 and m = 2,
    // order 4 gives N = 8 and m = 3. Order 0 or less gives N = 1 and m = 0.
    while (N <= estimatedOrder) {
        N *= 2;
        ++m;
    }
    return N;
}

std::vector<int> PhaseOfIndex(const Netlist& circuit, const IndexMap& map) {
    const int E = circuit.equationCount;
    std::vector<int> phase(E + 1, 0);
    for (int q = 1; q <= circuit.phaseCount; ++q) {
        for (int v = 1; v <= circuit.variableCount && v <= MaxVariables; ++v) {
            const int i = map[q][v];
            // Phases are walked upwards and a filled entry is kept, so the smallest phase wins.
            // Map entries outside 1..E are passed over, and an index that no phase maps stays 0.
            if (i >= 1 && i <= E && phase[i] == 0) phase[i] = q;
        }
    }
    return phase;
}

SamplePoint MakeSamplePoint(int k, int N, int P, Extended radius) {
    SamplePoint point;
    point.k = k;
    // The product is formed in Extended before the division, so k / N is never an integer
    // quotient: k = 1, N = 8 gives pi/4.
    point.theta = 2 * std::numbers::pi_v<Extended> * k / N;
    const double rho = Power(radius, static_cast<Extended>(1) / P);
    point.zRootRe = static_cast<double>(rho * std::cos(point.theta / P));
    point.zRootIm = static_cast<double>(rho * std::sin(point.theta / P));
    point.shiftFactor.assign(P, Complex{1, 0});
    for (int s = 1; s < P; ++s) {
        // Computed from the radius and theta rather than from the root above, which has been
        // rounded to double. With P = 1 the loop does not run and only the factor 1 remains.
        point.shiftFactor[s] = CirclePower(radius, point.theta, -static_cast<Extended>(s) / P);
    }
    return point;
}

void StoreDenominatorSample(SamplingContext& context, const SamplePoint& point) {
    const Netlist& c = context.circuit;
    EquationSystem& s = context.system;
    const Extended quotient = static_cast<Extended>(c.chargeRowCount) / c.phaseCount;
    const Extended f = quotient - std::floor(quotient);
    // The exact comparison works because a charge row count that is a multiple of P divides
    // without remainder. With 3 charge rows and P = 2, the quotient is 1.5, f = 0.5, and the
    // factor z^0.5 raises the degree from 3/2 to 2.
    if (f != 0) {
        const Extended e = 1 - f;
        // Changed in the system itself, so that the numerators stored afterwards are multiplied by
        // the same completed determinant and their ratio to the denominator is still the solution.
        s.determinant = ComplexMul(s.determinant, CirclePower(context.radius, point.theta, e));
    }
    PolynomialStore& store = context.store;
    StoreSample(store.denominator, point.k, store.N, s.determinant);
    store.denominator.shift = 0;
}

void StoreNumeratorSamples(SamplingContext& context, const SamplePoint& point, Network network) {
    const Netlist& c = context.circuit;
    EquationSystem& s = context.system;
    PolynomialStore& store = context.store;
    const bool adjoint = network == Network::Adjoint;
    Extended* const* sourceRe = adjoint ? s.adjointRe : s.normalRe;
    Extended* const* sourceIm = adjoint ? s.adjointIm : s.normalIm;
    // The normal solution has unknown i in row i, whereas the adjoint one has it in the row where
    // the pivoting left original row i.
    const std::span<const std::int16_t> order = adjoint ? context.permutation : context.identity;
    const std::vector<int>& phaseOf = adjoint ? context.adjointPhase : context.normalPhase;
    // A column without a mark is +0 throughout: not read.
    const std::vector<std::uint8_t>& used = adjoint ? s.adjointColumnUsed : s.normalColumnUsed;
    const int E = c.equationCount;
    const int P = c.phaseCount;
    const Complex zRoot{point.zRootRe, point.zRootIm};
    for (int i = 1; i <= E; ++i) {
        const int row = order[i];
        for (int j = 1; j <= P; ++j) {
            // An index whose phase cannot be found is left unshifted.
            const int q = phaseOf[i] != 0 ? phaseOf[i] : j;
            // The two networks count the phase difference in opposite directions, and adding P
            // keeps the remainder from going negative. With P = 3, q = 1 and j = 3 the normal
            // shift is 2 and the adjoint shift 1.
            const int shift = adjoint ? (q - j + P) % P : (j - q + P) % P;
            // A zero solution stays +0 through every product and quotient below; it is
            // recognised by its bits, without loading it.
            Complex x;
            if (used[j] && !(IsZeroBits(sourceRe[row][j]) && IsZeroBits(sourceIm[row][j]))) {
                const Complex solution{sourceRe[row][j], sourceIm[row][j]};
                // By Cramer's rule the solution is numerator over determinant, so this product is
                // the numerator's value, which can be interpolated as a polynomial.
                x = ComplexMul(solution, s.determinant);
                // With q equal to j the shift is 0 and its factor is 1, so the product is left
                // out.
                if (q != j) x = ComplexMul(x, point.shiftFactor[shift]);
                if (adjoint && !c.isChargeRow[i]) x = ComplexDiv(x, zRoot);
            }
            Polynomial& p = adjoint ? store.Adjoint(i, j) : store.Normal(i, j);
            StoreSample(p, point.k, store.N, x);
            // The shift depends on the phases and not on k, so every sample point writes the same
            // value. It records the power z^(s/P) that was divided out.
            p.shift = static_cast<std::int16_t>(shift);
        }
    }
}

AnalysisFailure RunSampling(const Netlist& circuit, const AnalysisParameters& parameters,
                            PolynomialStore& store, MessageSink& sink) {
    const int E = circuit.equationCount;
    const int P = circuit.phaseCount;
    std::vector<std::int16_t> identity(E + 1);
    for (int k = 0; k <= E; ++k) identity[k] = static_cast<std::int16_t>(k);

    int m = 0;
    const int N = SamplePointCount(parameters.estimatedOrder, m);
    sink.writeLine("Interpolation degree (in z): " + IntToText(N));
    // Returning here leaves the caller's earlier store untouched; past this line it is freed, even
    // if a later step fails.
    if (N > MaxSamplePoints) return AnalysisFailure::DegreeTooHigh;

    FreeStore(store);
    if (!AllocateStore(store, N, m, E, P, parameters.account))
        return AnalysisFailure::NoMemoryForPolynomials;
    sink.writeLine("Allocated " + IntToText(static_cast<long>(store.block.bytes())) +
                   " bytes (polynomials)");

    SystemOwner owner;
    EquationSystem& system = owner.system;
    if (!AllocateSystem(system, E, P, parameters.loops, parameters.account))
        return AnalysisFailure::NoMemoryForSystem;
    sink.writeLine("Allocated " + IntToText(static_cast<long>(system.bytes)) +
                   " bytes (equations)");
    sink.append("Analyzing...");

    // The skipping loops' compact rows are built from the circuit's stamps prepared once.
    const bool compiled = system.loops == SolverLoops::Skipping;
    const StampProgram program =
        compiled ? CompileStamps(circuit, parameters.outputNode) : StampProgram{};
    auto build = [&](const SamplePoint& point) {
        // Both builders report an element they cannot handle by returning false, which the loop
        // turns into UnknownElement.
        if (compiled) return BuildCompiledSystem(program, point.zRootRe, point.zRootIm, system);
        return BuildSystem(circuit, point.zRootRe, point.zRootIm, parameters.outputNode, system);
    };
    std::vector<std::int16_t> permutation(E + 1);
    // The context holds references and spans, so the store, the system and both index vectors must
    // outlive it and keep their storage. Unknowns of the normal network are columns of the matrix
    // and those of the adjoint are rows, hence the two maps.
    SamplingContext context{circuit,
                            store,
                            system,
                            identity,
                            permutation,
                            parameters.radius,
                            PhaseOfIndex(circuit, circuit.columnMap),
                            PhaseOfIndex(circuit, circuit.rowMap)};
    AnalysisFailure failure = AnalysisFailure::None;
    // Half the circle is enough because StoreSample fills the mirrored points: N = 8 takes five
    // solves, k = 0..4, and N = 1 takes one.
    for (int k = 0; k <= N / 2; ++k) {
        // The solver needs the identity on entry and leaves its row exchanges behind, so it is
        // reset for each point.
        permutation = identity;
        sink.append(IntToText(N / 2 - k) + " ");
        const SamplePoint point = MakeSamplePoint(k, N, P, parameters.radius);
        // Each point is built anew, since solving overwrites the matrix with its factors and the
        // excitations with the solutions.
        if (!build(point)) {
            failure = AnalysisFailure::UnknownElement;
            break;
        }
        if (!SolveSystem(system, permutation, parameters.minimumNonZero)) {
            failure = AnalysisFailure::DeterminantTooSmall;
            break;
        }
        // Must come before the numerator steps, which read the determinant as this call leaves it.
        StoreDenominatorSample(context, point);
        StoreNumeratorSamples(context, point, Network::Normal);
        StoreNumeratorSamples(context, point, Network::Adjoint);
    }
    // The store stays allocated on failure, holding only the samples of the points before the
    // failing one.
    if (failure != AnalysisFailure::None) return failure;
    sink.append("\r\n");
    return AnalysisFailure::None;
}

std::string ParameterProblem(const AnalysisParameters& parameters) {
    // Written as a negated comparison so that a NaN is refused too; the dispersion test does the
    // same.
    if (!(parameters.radius > 0)) return "Interpolation circle radius must be positive";
    if (!(parameters.dispersion >= 1)) return "Polynomial dispersion factor must be at least 1";
    return SettlingParameterProblem(parameters.settling);
}

CleanUpParameters CleanUpOf(const AnalysisParameters& parameters) {
    return {parameters.radius, parameters.dispersion, parameters.minimumNonZero};
}

AnalysisFailure AnalyseCircuit(const Netlist& circuit, const AnalysisParameters& parameters,
                               PolynomialStore& store, MessageSink& sink, int* singularPhase) {
    if (parameters.settling.finite) {
        SettlingSystem system;
        const AnalysisFailure failure = AnalyseSettling(circuit, parameters, store, sink, system);
        // Copied whatever the outcome, but only on this path; ordinary sampling leaves the
        // caller's variable as it was.
        if (singularPhase != nullptr) *singularPhase = system.singularPhase;
        return failure;
    }
    const AnalysisFailure failure = RunSampling(circuit, parameters, store, sink);
    if (failure != AnalysisFailure::None) return failure;
    // Runs only after a complete sampling, since interpolation needs all N values of each
    // polynomial.
    InterpolateStore(store, CleanUpOf(parameters), sink);
    return AnalysisFailure::None;
}
