// The difference-equation simulation of the transient response.
#include "responses/transient_response.h"

#include <algorithm>

namespace {

// Turns stored polynomials into a per-phase recipe, runs it as a difference equation and fills the
// plot arrays. BuildTransientSystem collects pointers into the store, so the store must outlive
// the system it returns. SimulateTransient steps through time with ring buffers of past inputs and
// outputs, and passes each step after the lead-in to AppendStepPoints. PointsPerStep must agree
// with the number of points written there, because PhaseOfPoint divides by it to find a point's
// step.
const Polynomial& TableEntry(const PolynomialStore& store, Network network, int v, int j) {
    return network == Network::Adjoint ? store.Adjoint(v, j) : store.Normal(v, j);
}

// Nothing here checks the capacity; the caller has to make sure of the room first.
void Append(TransientArrays& arrays, Extended t, Extended u, Extended y) {
    ++arrays.last;
    arrays.time[arrays.last] = static_cast<double>(t);
    arrays.input[arrays.last] = static_cast<double>(u);
    arrays.output[arrays.last] = static_cast<double>(y);
}

// The step must not be negative, since % would then give a negative index. Step 605 takes slot 5
// and overwrites step 5.
int Slot(long h) {
    return static_cast<int>(h % TransientHistory);
}

}  // namespace

TransientSystem BuildTransientSystem(const Netlist& circuit, const PolynomialStore& store,
                                     const NumeratorSelection& selection) {
    TransientSystem system;
    system.phases = std::clamp(store.P, 1, MaxPhases);
    system.denominator = &store.denominator;
    const int nD = store.denominator.degree;
    const bool partial = selection.type == NumeratorType::Partial;
    for (int k = 1; k <= system.phases; ++k) {
        PhaseFeed& feed = system.feed[k];
        const int v = NumeratorIndex(circuit, selection, selection.outputNode, k);
        if (v == 0 || v > store.E) continue;
        // A phase whose output is 0 shows 0 between its instants too: no feed-through.
        if (partial && k != selection.outputPhase) continue;
        feed.computed = true;
        const Polynomial& own = TableEntry(store, selection.network, v, k);
        if (own.degree == nD) feed.feedThrough = own.coefficients[own.degree];
        const int firstInput = partial ? selection.inputPhase : 1;
        const int lastInput = partial ? selection.inputPhase : system.phases;
        // The bounds keep j within 1..P. With P = 2 and a partial input phase 3 the loop would run
        // from 3 to 2, so no numerator is added.
        for (int j = std::max(firstInput, 1); j <= std::min(lastInput, system.phases); ++j)
            feed.numerators.push_back(&TableEntry(store, selection.network, v, j));
    }
    return system;
}

int PointsPerStep(SamplingMode mode, int segmentsPerPhase) {
    switch (mode) {
        case SamplingMode::SampleHold:
            return 2;
        case SamplingMode::Impulse:
            return 3;
        case SamplingMode::None:
            return segmentsPerPhase + 1;
    }
    return 2;
}

// One step fewer than would fit: 601 points at 2 per step give 300 - 1 = 299.
int MaximumSteps(int pointsPerStep, int capacity) {
    return capacity / pointsPerStep - 1;
}

void AppendStepPoints(const TransientSettings& settings, long n, Extended sampledInput,
                      Extended output, Extended feedThrough, const InputSignal& signal,
                      TransientArrays& arrays) {
    const Extended tph = settings.phaseSeconds;
    const Extended t = n * tph;
    const int room = arrays.capacity - 1 - arrays.last;  // points that still fit
    switch (settings.mode) {
        case SamplingMode::SampleHold:
            // A step is stored whole or not at all, so a point's index divided by the points per
            // step still gives its step.
            if (room < 2) return;
            Append(arrays, t, sampledInput, output);
            Append(arrays, t + tph, sampledInput, output);
            return;
        case SamplingMode::Impulse:
            if (room < 3) return;
            Append(arrays, t, sampledInput, output);
            Append(arrays, t, sampledInput, 0);
            Append(arrays, t + tph, sampledInput, 0);
            return;
        case SamplingMode::None: {
            const int q = settings.segmentsPerPhase;
            if (room < q + 1) return;
            for (int i = 0; i <= q; ++i) {
                // The cast prevents an integer division, and q must not be 0. Q = 3 puts points at
                // n, n + 1/3, n + 2/3 and n + 1 phases.
                const Extended tq = (n + static_cast<Extended>(i) / q) * tph;
                const Extended shown = signal(tq, n);
                // The output belongs to the input sampled at the phase's end, so other points are
                // corrected by the input difference times the feed-through. At i = q the
                // correction vanishes, up to rounding, for a signal fixed by t and n.
                Append(arrays, tq, shown, (signal(tq, n) - sampledInput) * feedThrough + output);
            }
            return;
        }
    }
}

long SimulateTransient(const TransientSystem& system, const TransientSettings& settings,
                       const InputSignal& signal, TransientArrays& arrays,
                       const TransientHooks& hooks) {
    std::array<double, TransientHistory> u{}, y{};
    const int P = system.phases;
    const Polynomial& d = *system.denominator;
    const long nD = d.degree;
    const Extended tph = settings.phaseSeconds;
    arrays.last = -1;
    // Counts up to 0 through the lead-in, then counts stored steps. With F = 2 and S = 3, steps 2,
    // 3 and 4 are stored and the function returns 5.
    long plotCounter = -settings.firstStep;
    long n = 0;
    for (;;) {
        const int slot = Slot(n);
        const PhaseFeed& feed = system.feed[n % P + 1];
        const Extended t = n * tph;
        u[slot] = static_cast<double>(settings.mode == SamplingMode::None ? signal(t + tph, n)
                                                                          : signal(t, n));
        Extended acc = 0;
        if (feed.computed) {
            for (const Polynomial* p : feed.numerators) {
                for (long l = 0; l <= p->degree; ++l) {
                    // With P = 2, nD = 2, shift 0 and n = 5, l = 2 gives h = 5, the current input,
                    // and l = 0 gives h = 1.
                    const long h = l * P + n + p->shift - nD * P;
                    const double c = p->coefficients[l];
                    // Without h <= n, step n + 1 would read a slot still holding the input of step
                    // n - 599.
                    if (h >= 0 && h <= n && c != 0) acc += c * static_cast<Extended>(u[Slot(h)]);
                }
            }
            // The leading coefficient is left out: it is 1 and belongs to y[n], the value being
            // solved for.
            for (long l = 0; l < nD; ++l) {
                const long h = l * P + n - nD * P;
                if (h >= 0) acc -= d.coefficients[l] * static_cast<Extended>(y[Slot(h)]);
            }
        }
        // Stored even in a phase not computed, so that later steps read 0 there and not the output
        // of 600 steps ago.
        y[slot] = static_cast<double>(acc);
        if (plotCounter >= 0) {
            const int first = arrays.last + 1;
            AppendStepPoints(settings, n, u[slot], y[slot], feed.feedThrough, signal, arrays);
            // A step that did not fit leaves `last` below `first`, and the hook is not called.
            if (arrays.last >= first && hooks.pointsStored) hooks.pointsStored(first);
        }
        if (hooks.interrupted && hooks.interrupted()) return n + 1;
        ++n;
        if (++plotCounter >= settings.steps) return n;
    }
}

// With F = 5, 2 points per step and P = 2, point 7 belongs to step 5 + 3 = 8, which is phase 1.
int PhaseOfPoint(long firstStep, int index, int pointsPerStep, int phases) {
    return static_cast<int>((firstStep + index / pointsPerStep) % phases) + 1;
}
