// The lane sample loop: the program prepared from the circuit's own factorisations, and the
// kernel that runs it for several variants at once.
#include "analysis/lane_sampling.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>

#include "analysis/equations.h"
#include "base/number_text.h"

namespace {

// A row's pattern: one bit per column 0..511.
using RowBits = std::array<std::uint64_t, PatternWords>;

// The upper part of the column number picks the word and the low six bits the bit: column 70 is
// bit 6 of word 1.
bool Has(const RowBits& bits, int column) {
    return (bits[column >> 6] >> (column & 63)) & 1;
}

// g (cos(theta e) + j sin(theta e)) with g = r^e, rounded to doubles.
void CirclePower(Extended radius, Extended theta, Extended e, double& re, double& im) {
    // Power, cosine and sine are taken in extended precision, and only the finished product is
    // rounded to double.
    const Extended g = Power(radius, e);
    re = static_cast<double>(g * std::cos(theta * e));
    im = static_cast<double>(g * std::sin(theta * e));
}

// The numerators the transfer function sums, each once, and the order BuildTransferNumerator
// visits them in.
std::vector<LaneNumerator> NumeratorsOf(const Netlist& circuit, const NumeratorSelection& selection,
                                        std::vector<int>& terms) {
    // Walks output phases k and input phases j, a single pair for a partial numerator and all
    // pairs otherwise. Pairs that lead to the same unknown and input phase share one entry, while
    // terms still records one index per pair, so the sum keeps its repeats and its order.
    const int P = circuit.phaseCount;
    const int E = circuit.equationCount;
    const bool adjoint = selection.network == Network::Adjoint;
    const bool partial = selection.type == NumeratorType::Partial;
    const std::vector<int> phaseOf =
        PhaseOfIndex(circuit, adjoint ? circuit.rowMap : circuit.columnMap);
    const int kFirst = partial ? selection.outputPhase : 1, kLast = partial ? kFirst : P;
    const int jFirst = partial ? selection.inputPhase : 1, jLast = partial ? jFirst : P;
    std::vector<LaneNumerator> numerators;
    terms.clear();
    for (int k = kFirst; k <= kLast; ++k) {
        for (int j = jFirst; j <= jLast; ++j) {
            if (j < 1 || j > P) continue;
            const int v = NumeratorIndex(circuit, selection, selection.outputNode, k);
            // No equation stands behind this output in phase k, so it adds neither a term nor a
            // numerator.
            if (v == 0 || v > E) continue;
            const auto known = std::find_if(numerators.begin(), numerators.end(),
                                            [&](auto& n) { return n.index == v && n.phase == j; });
            // When nothing was found, this is the current size, which is the index the new
            // numerator gets a few lines below.
            terms.push_back(static_cast<int>(known - numerators.begin()));
            if (known != numerators.end()) continue;
            // An index without a phase of its own takes the input phase, which makes the shift
            // zero.
            const int q = phaseOf[v] != 0 ? phaseOf[v] : j;
            LaneNumerator n;
            n.index = v;
            n.phase = j;
            // Adding P keeps the remainder non-negative. With P = 3, q = 3 and j = 1 the shift is
            // 1 for the normal network and 2 for the adjoint one.
            n.shift = adjoint ? (q - j + P) % P : (j - q + P) % P;
            n.dividedByW = adjoint && !circuit.isChargeRow[v];
            numerators.push_back(n);
        }
    }
    return numerators;
}

// One substitution's entries: per value index, the (index, slot) pairs it sums over.
using SweepRows = std::vector<std::vector<std::pair<int, int>>>;

// The steps of one right-hand side: a forward sweep over `forward` (indices below), then a
// backward one over `backward` (indices above), each value computed only when it is not
// structurally +0 and some output depends on it. start[a] is how value a's forward sum
// starts (Zero: no entry of the right-hand side there).
void AddColumnSteps(int n, const SweepRows& forward, bool forwardDivide, const SweepRows& backward,
                    bool backwardDivide, const std::vector<LaneSolveStep>& start,
                    const std::vector<int>& outputs, LanePointProgram& point,
                    std::vector<int>& outputValue) {
    using Start = LaneSolveStep::Start;
    // Four flags per value: may be nonzero after the forward sweep, is needed by the backward
    // sweep, may be nonzero after it, and is needed by the forward sweep. A step is emitted only
    // where both need and possible value meet.
    std::vector<char> nonZero(n + 1, 0), needBack(n + 1, 0), backNonZero(n + 1, 0),
        needForward(n + 1, 0);
    // Ascending order suffices because forward entries point to lower indices, already settled.
    // With n = 3 and the only source at 2, value 1 stays zero and gets no step.
    for (int a = 1; a <= n; ++a) {
        nonZero[a] = start[a].start != Start::Zero;
        for (const auto& [g, slot] : forward[a]) nonZero[a] = nonZero[a] || nonZero[g];
    }
    for (int o : outputs) needBack[o] = 1;
    // An output at a needs the values above it that its backward row reads, so need spreads
    // upwards in one ascending pass.
    for (int a = 1; a <= n; ++a) {
        if (!needBack[a]) continue;
        for (const auto& [g, slot] : backward[a]) needBack[g] = 1;
    }
    // Descending, since a backward value depends on higher ones. It is nonzero if its forward
    // result is, or if any value it reads is.
    for (int a = n; a >= 1; --a) {
        backNonZero[a] = nonZero[a];
        for (const auto& [g, slot] : backward[a]) backNonZero[a] = backNonZero[a] || backNonZero[g];
    }
    // Need now spreads down through the forward rows, from what the backward sweep will pick up.
    // Values known to be zero are not requested.
    for (int a = n; a >= 1; --a) {
        needForward[a] = needForward[a] || (needBack[a] && nonZero[a]);
        if (!needForward[a]) continue;
        for (const auto& [g, slot] : forward[a])
            if (nonZero[g]) needForward[g] = 1;
    }
    auto add = [&](int a, Start from, int excitation, const std::vector<std::pair<int, int>>& row,
                   const std::vector<char>& live, bool divide) {
        LaneSolveStep step;
        step.target = a;
        step.start = from;
        step.excitation = excitation;
        step.first = static_cast<int>(point.terms.size());
        // Terms whose source is structurally zero are left out. Their sources have no step in this
        // column, so the value array could still hold a number from another column there.
        for (const auto& [g, slot] : row)
            if (live[g]) point.terms.push_back({slot, g});
        step.last = static_cast<int>(point.terms.size());
        step.divide = divide;
        point.steps.push_back(step);
    };
    // Steps are stored in execution order: forward ascending, then backward descending, so each
    // source is ready when it is read.
    for (int a = 1; a <= n; ++a)
        if (needForward[a])
            add(a, start[a].start, start[a].excitation, forward[a], nonZero, forwardDivide);
    // Self continues from the forward result stored under the same index; Zero is used when the
    // forward sweep left none. Overwriting is harmless, as the forward sweep has ended by then.
    for (int a = n; a >= 1; --a)
        if (needBack[a] && backNonZero[a])
            add(a, needForward[a] ? Start::Self : Start::Zero, 0, backward[a], backNonZero,
                backwardDivide);
    outputValue.clear();
    // Index 0 marks an output that is structurally zero; the kernel then delivers zero without
    // reading a value.
    for (int o : outputs) outputValue.push_back(backNonZero[o] ? o : 0);
}

// The point's fill pattern, slots and elimination steps for the rows at their positions
// (positionOf: row -> position), and its substitutions.
bool CompilePoint(const LaneSamplingProgram& program, const std::vector<int>& entryRow,
                  const std::vector<int>& entryColumn, const std::vector<int>& excitationRow,
                  const std::vector<int>& positionOf, const std::vector<int>& adjointRows,
                  LanePointProgram& point) {
    // Runs the elimination on patterns alone, in the given row order, and numbers each entry that
    // can become nonzero. Elimination and substitutions are then written out as lists of these
    // slots, so the kernel needs no searching or pivoting.
    const int n = program.E;
    const int P = program.P;
    std::vector<RowBits> rows(n + 1, RowBits{});
    std::vector<RowBits> columns(n + 1, RowBits{});  // per column, the positions holding it
    for (std::size_t e = 0; e < entryRow.size(); ++e) {
        // Only rows are permuted; columns keep their numbers. Pivot j is therefore position j,
        // column j.
        const int a = positionOf[entryRow[e]], c = entryColumn[e];
        MarkColumn(rows[a].data(), c);
        MarkColumn(columns[c].data(), a);
    }
    // The elimination's fill-in: row i takes the pattern of pivot row j right of j.
    for (int j = 1; j <= n; ++j) {
        // Tested after the fill-in of all earlier pivots, so a missing bit means that this row
        // order has no pivot here at all.
        if (!Has(rows[j], j)) return false;
        RowBits right = rows[j];
        // Leaves only columns right of the pivot, the part a row operation can spread.
        for (int c = 0; c <= j; ++c) right[c >> 6] &= ~(std::uint64_t{1} << (c & 63));
        for (int i = j + 1; i <= n; ++i) {
            if (!Has(columns[j], i)) continue;
            for (int w = 0; w < PatternWords; ++w) {
                // Only bits new to row i are fill. If pivot row 1 holds columns 1 and 4 and row 3
                // holds 1 and 3, row 3 gains column 4.
                std::uint64_t fill = right[w] & ~rows[i][w];
                rows[i][w] |= right[w];
                for (; fill != 0; fill &= fill - 1) {
                    const int c = w * 64 + std::countr_zero(fill);
                    // The column view must learn of the fill too, because later pivots find their
                    // rows through it.
                    MarkColumn(columns[c].data(), i);
                }
            }
        }
    }
    // Slots row by row, columns ascending.
    std::vector<int> slotOf(static_cast<std::size_t>(n + 1) * (n + 1), -1);
    auto slot = [&](int a, int c) -> int& {
        return slotOf[static_cast<std::size_t>(a) * (n + 1) + c];
    };
    point.slotCount = 0;
    for (int a = 1; a <= n; ++a)
        for (int c = 1; c <= n; ++c)
            if (Has(rows[a], c)) slot(a, c) = point.slotCount++;
    point.entrySlot.resize(entryRow.size());
    // The circuit's entries are listed by original row, so the position decides the slot. Slots
    // that no entry names are pure fill-in.
    for (std::size_t e = 0; e < entryRow.size(); ++e)
        point.entrySlot[e] = slot(positionOf[entryRow[e]], entryColumn[e]);
    point.diagonal.assign(n + 1, 0);
    // One element beyond n closes the last range, so entries of pivot j run from start[j] up to
    // start[j + 1].
    point.upperStart.assign(n + 2, 0);
    point.lowerStart.assign(n + 2, 0);
    point.upperSlot.clear();
    point.lowerSlot.clear();
    point.targetStart.clear();
    point.targets.clear();
    for (int j = 1; j <= n; ++j) {
        point.diagonal[j] = slot(j, j);
        point.upperStart[j] = static_cast<int>(point.upperSlot.size());
        std::vector<int> upperColumns;
        for (int c = j + 1; c <= n; ++c)
            if (Has(rows[j], c)) {
                upperColumns.push_back(c);
                point.upperSlot.push_back(slot(j, c));
            }
        point.lowerStart[j] = static_cast<int>(point.lowerSlot.size());
        for (int i = j + 1; i <= n; ++i) {
            if (!Has(rows[i], j)) continue;
            point.lowerSlot.push_back(slot(i, j));
            // Parallel to lowerSlot: each entry below the pivot has its own run in targets, as
            // long as the pivot row's upper part and in the same column order.
            point.targetStart.push_back(static_cast<int>(point.targets.size()));
            // These slots exist because the fill-in gave row i every column of the pivot row right
            // of j.
            for (int c : upperColumns) point.targets.push_back(slot(i, c));
        }
    }
    point.upperStart[n + 1] = static_cast<int>(point.upperSlot.size());
    point.lowerStart[n + 1] = static_cast<int>(point.lowerSlot.size());

    // The factors' entries by rows and by columns, for the substitutions.
    SweepRows lowerRows(n + 1), upperRows(n + 1), upperColumns(n + 1), lowerColumns(n + 1);
    for (int a = 1; a <= n; ++a)
        for (int c = 1; c <= n; ++c) {
            if (c == a || !Has(rows[a], c)) continue;
            if (c < a) {
                // Each factor entry is filed by row and by column, since the normal network
                // substitutes with the factors and the adjoint one with their transposes.
                lowerRows[a].push_back({c, slot(a, c)});
                lowerColumns[c].push_back({a, slot(a, c)});
            } else {
                upperRows[a].push_back({c, slot(a, c)});
                upperColumns[c].push_back({a, slot(a, c)});
            }
        }
    const bool adjoint = program.network == Network::Adjoint;
    point.columnStart.assign(P + 2, 0);
    point.steps.clear();
    point.terms.clear();
    point.output.assign(program.numerators.size(), 0);
    for (int c = 1; c <= P; ++c) {
        point.columnStart[c] = static_cast<int>(point.steps.size());
        std::vector<LaneSolveStep> start(n + 1);
        if (adjoint) {
            // The transposed system's right-hand side is numbered by columns, which are not
            // permuted, so the row is used as it is. Row 0 leaves the column without a source.
            const int a = adjointRows[c];
            if (a >= 1 && a <= n) start[a].start = LaneSolveStep::Start::AdjointSource;
        } else {
            for (int x = 0; x < program.excitationCount; ++x) {
                if (program.excitationColumn[x] != c) continue;
                // Excitations belong to original rows, so they move with the row permutation.
                LaneSolveStep& s = start[positionOf[excitationRow[x]]];
                s.start = LaneSolveStep::Start::Excitation;
                s.excitation = x;
            }
        }
        std::vector<int> outputs, which;
        for (std::size_t m = 0; m < program.numerators.size(); ++m) {
            const LaneNumerator& numerator = program.numerators[m];
            if (numerator.phase != c) continue;
            // The adjoint solution belongs to the rows and is found at their positions; the normal
            // one belongs to the columns and needs no translation.
            outputs.push_back(adjoint ? positionOf[numerator.index] : numerator.index);
            which.push_back(static_cast<int>(m));
        }
        // No numerator uses this input phase, so its range of steps stays empty.
        if (outputs.empty()) continue;
        std::vector<int> values;
        if (adjoint) {
            // The upper factor has a unit diagonal and the lower one keeps the pivots. The adjoint
            // therefore divides in its backward sweep, through the transposed lower factor, and
            // the normal network in its forward one.
            AddColumnSteps(n, upperColumns, false, lowerColumns, true, start, outputs, point,
                           values);
        } else {
            AddColumnSteps(n, lowerRows, true, upperRows, false, start, outputs, point, values);
        }
        for (std::size_t o = 0; o < which.size(); ++o) point.output[which[o]] = values[o];
    }
    point.columnStart[P + 1] = static_cast<int>(point.steps.size());
    return true;
}

// The sign of a permutation of 1..n, from its cycles.
double PermutationSign(const std::vector<int>& rowAt) {
    // Index 0 is unused. A cycle of length L equals L - 1 swaps, so only even lengths flip the
    // sign: one swap gives -1, a cycle of three gives +1.
    const int n = static_cast<int>(rowAt.size()) - 1;
    std::vector<char> seen(n + 1, 0);
    double sign = 1;
    for (int a = 1; a <= n; ++a) {
        if (seen[a]) continue;
        int length = 0;
        for (int b = a; !seen[b]; b = rowAt[b]) {
            seen[b] = 1;
            ++length;
        }
        if (length % 2 == 0) sign = -sign;
    }
    return sign;
}

}  // namespace

// Translates the stamps into coefficients of element parameters, then factors the nominal circuit
// at each point to fix row order and scaling. False means the circuit or its values do not fit the
// lane form, and the program must not be used.
bool CompileLaneSampling(const Netlist& circuit, const AnalysisParameters& parameters,
                         const NumeratorSelection& selection, LaneSamplingProgram& program) {
    const int E = circuit.equationCount;
    const int P = circuit.phaseCount;
    int m = 0;
    const int N = SamplePointCount(parameters.estimatedOrder, m);
    // Column numbers run up to E and must each have a bit in a row pattern.
    if (E < 1 || P < 1 || N > MaxSamplePoints || E >= PatternWords * 64) return false;
    program = LaneSamplingProgram{};
    program.E = E;
    program.P = P;
    program.N = N;
    program.network = selection.network;
    program.tolerance = parameters.minimumNonZero;
    program.numerators = NumeratorsOf(circuit, selection, program.transferTerms);

    std::vector<ElementStamp> stamps;
    if (!ListElementStamps(circuit, stamps)) return false;
    program.value.assign(circuit.elementCount + 1, 0);
    program.inverse.assign(circuit.elementCount + 1, 0);
    for (int e = 1; e <= circuit.elementCount; ++e) program.value[e] = circuit.elements[e].value;
    std::map<std::pair<int, int>, int> entries, excitations;
    std::vector<int> entryRow, entryColumn, excitationRow;
    for (const ElementStamp& stamp : stamps) {
        // Sink stamps never influence a solution, so they get no entry.
        if (stamp.row == 0 || stamp.column == 0) continue;  // the sinks
        const StampValue& v = stamp.value;
        LaneSamplingProgram::Stamp s;
        s.timesW = v.timesW;
        if (v.scaling == StampScaling::Constant) {
            s.coefficient = static_cast<double>(v.re);
        } else {
            const Extended value = circuit.elements[stamp.element].value;
            // The stamp is rewritten as a sign times the value or its inverse, which needs a
            // finite, nonzero, purely real factor.
            if (!std::isfinite(static_cast<double>(value)) || value == 0 || v.im != 0) return false;
            s.element = stamp.element;
            // Comparing signs also works for negative elements. A 1000 ohm resistor's negated
            // stamp is -0.001, so its coefficient is -1 and the parameter supplies 0.001.
            s.coefficient = (v.re < 0) == (value < 0) ? 1 : -1;
            program.inverse[stamp.element] = v.scaling == StampScaling::Inverse;
        }
        auto& table = stamp.normal ? excitations : entries;
        // The table size before insertion becomes the new entry's index, so numbering follows
        // first appearance and matches the row and column lists filled below.
        auto [at, added] = table.try_emplace({stamp.row, stamp.column}, int(table.size()));
        s.entry = at->second;
        if (added) {
            if (stamp.normal) {
                excitationRow.push_back(stamp.row);
                program.excitationColumn.push_back(stamp.column);
            } else {
                entryRow.push_back(stamp.row);
                entryColumn.push_back(stamp.column);
            }
        }
        (stamp.normal ? program.excitationStamps : program.matrixStamps).push_back(s);
    }
    program.entryCount = static_cast<int>(entryRow.size());
    program.excitationCount = static_cast<int>(excitationRow.size());

    std::vector<int> adjointRows(P + 1, 0);
    const bool outputHasUnknowns =
        parameters.outputNode >= 1 && parameters.outputNode <= circuit.variableCount;
    // Follows the same rule as the adjoint excitation of the compiled system: an output node
    // outside the variables selects the sink.
    for (int p = 1; p <= P; ++p)
        adjointRows[p] = outputHasUnknowns ? circuit.columnMap[p][parameters.outputNode] : 0;

    // The circuit's own factorisation at each point gives the order of the rows.
    EquationSystem system;
    if (!AllocateSystem(system, E, P, SolverLoops::Skipping)) return false;
    const StampProgram stampProgram = CompileStamps(circuit, parameters.outputNode);
    // The charge rows per phase may not be a whole number. Five rows in two phases give 2.5, and a
    // factor with exponent 0.5 completes it to 3; a whole quotient needs no factor.
    const Extended quotient = static_cast<Extended>(circuit.chargeRowCount) / P;
    const Extended fraction = quotient - std::floor(quotient);
    std::vector<std::int16_t> permutation(E + 1);
    std::vector<int> pivotExponent(static_cast<std::size_t>(N / 2 + 1) * (E + 1), 0);
    std::vector<long> exponentSum(N / 2 + 1, 0);
    bool solved = true;
    for (int k = 0; k <= N / 2 && solved; ++k) {
        const SamplePoint sample = MakeSamplePoint(k, N, P, parameters.radius);
        // Each point starts from the identity, so its row order does not depend on the point
        // before.
        for (int r = 0; r <= E; ++r) permutation[r] = static_cast<std::int16_t>(r);
        // Must come before anything is read from the system: the solve fills in the permutation
        // and leaves the pivots on the diagonal.
        solved = BuildCompiledSystem(stampProgram, sample.zRootRe, sample.zRootIm, system) &&
                 SolveSystem(system, permutation, parameters.minimumNonZero);
        if (!solved) break;
        LanePointProgram point;
        point.wRe = sample.zRootRe;
        point.wIm = sample.zRootIm;
        if (fraction != 0)
            CirclePower(parameters.radius, sample.theta, 1 - fraction, point.completionRe,
                        point.completionIm);
        // Shift 0 stays exactly 1; the others are rounded once here, so the kernel works in
        // doubles throughout.
        point.shiftRe.assign(P, 1);
        point.shiftIm.assign(P, 0);
        for (int s = 1; s < P; ++s) {
            point.shiftRe[s] = static_cast<double>(sample.shiftFactor[s].re);
            point.shiftIm[s] = static_cast<double>(sample.shiftFactor[s].im);
        }
        std::vector<int> rowAt(E + 1, 0), positionOf(E + 1, 0);
        for (int r = 1; r <= E; ++r) {
            // The solver reports the position of each row; rowAt is the inverse map.
            positionOf[r] = permutation[r];
            rowAt[permutation[r]] = r;
        }
        point.sign = PermutationSign(rowAt);
        point.pivotScale.assign(E + 1, 1);
        for (int j = 1; j <= E; ++j) {
            const Complex pivot = MatrixValue(system, j, j);
            // The pivot's power of two is taken out of the determinant product: magnitude 12 has
            // exponent 3 and enters as 1.5. Long products then stay near 1 for values close to
            // nominal.
            const int exponent = std::ilogb(static_cast<double>(Magnitude(pivot)));
            // Keeps the scale factors well inside the range of a double.
            if (std::abs(exponent) > 1000) solved = false;
            point.pivotScale[j] = std::ldexp(1.0, -exponent);
            pivotExponent[static_cast<std::size_t>(k) * (E + 1) + j] = exponent;
            exponentSum[k] += exponent;
        }
        solved = solved && CompilePoint(program, entryRow, entryColumn, excitationRow, positionOf,
                                        adjointRows, point);
        program.points.push_back(std::move(point));
    }
    // Reached from every exit of the loop, so the system is released before any failure is
    // returned.
    FreeSystem(system);
    if (!solved) return false;
    // One power of two for all points: the samples keep their ratios.
    program.exponent = static_cast<int>(exponentSum[0]);
    for (int k = 0; k <= N / 2; ++k) {
        const long rest = exponentSum[k] - program.exponent;
        // A spread this wide between points would not fit one common scale in doubles.
        if (std::abs(rest) > 1000) return false;
        program.points[k].finalScale = std::ldexp(1.0, static_cast<int>(rest));
    }
    return true;
}

// Each lane is one variant of the circuit, and all lanes run the same steps. A lane that breaks a
// limit is only marked in refused and computed to the end, so its samples must be dropped by the
// caller. Marks are added, never cleared, so the mask has to be initialised beforehand.
void SampleLanes(const LaneSamplingProgram& program, const Lane* factor, LaneSamplingWork& work,
                 LaneComplex* samples, LaneMask& refused) {
    const int n = program.E;
    const int half = program.N / 2 + 1;
    const int elements = static_cast<int>(program.value.size()) - 1;
    work.parameter.resize(elements + 1);
    for (int e = 1; e <= elements; ++e) {
        // Factors are indexed from 0, elements from 1. The factor scales the element value before
        // any inversion, so doubling a resistor halves its conductance.
        const Lane v = program.value[e] * factor[e - 1];
        work.parameter[e] = program.inverse[e] ? 1.0 / v : v;
    }
    // Neither part depends on the point, so the stamps are summed once and each point only
    // combines the two sums with its w.
    work.constantPart.assign(program.entryCount, Lane{});
    work.wPart.assign(program.entryCount, Lane{});
    for (const LaneSamplingProgram::Stamp& s : program.matrixStamps) {
        const Lane v =
            s.element == 0 ? Broadcast(s.coefficient) : s.coefficient * work.parameter[s.element];
        (s.timesW ? work.wPart : work.constantPart)[s.entry] += v;
    }
    work.excitation.assign(program.excitationCount, LaneComplex{});
    // Excitation stamps always belong to an element, so there is no constant case here.
    for (const LaneSamplingProgram::Stamp& s : program.excitationStamps)
        work.excitation[s.entry].re += s.coefficient * work.parameter[s.element];
    work.reciprocal.resize(n + 1);
    work.values.resize(n + 1);

    const double tolerance = static_cast<double>(program.tolerance);
    // Much stricter than the tolerance used for the nominal circuit, so a lane near the limit is
    // refused early. DBL_MIN keeps the floor positive even for a zero tolerance.
    const double pivotFloor = std::max(1000 * tolerance, DBL_MIN);
    // The determinant is held in units of 2^exponent, so its limit is scaled alike: with exponent
    // 10 the floor is divided by 1024.
    const double determinantFloor = std::max(
        static_cast<double>(std::ldexp(1000 * program.tolerance, -program.exponent)), DBL_MIN);
    for (int k = 0; k < half; ++k) {
        const LanePointProgram& point = program.points[k];
        // Fill-in slots have no circuit entry, so they must start from zero at each point.
        work.slots.assign(point.slotCount, LaneComplex{});
        LaneComplex* slots = work.slots.data();
        for (int e = 0; e < program.entryCount; ++e) {
            const Lane c = work.wPart[e];
            slots[point.entrySlot[e]] = {work.constantPart[e] + c * point.wRe, c * point.wIm};
        }
        // The product of pivots belongs to the permuted rows; the sign turns it back into the
        // circuit's determinant.
        LaneComplex determinant{Broadcast(point.sign), Lane{}};
        for (int j = 1; j <= n; ++j) {
            const LaneComplex pivot = slots[point.diagonal[j]];
            const Lane size = Magnitude(pivot);
            // The row order was chosen for the nominal values. If an entry below the pivot exceeds
            // it more than four times in some lane, that order suits the lane badly and it is
            // refused.
            const int lowerFirst = point.lowerStart[j], lowerLast = point.lowerStart[j + 1];
            for (int t = lowerFirst; t < lowerLast; ++t)
                refused |= Magnitude(slots[point.lowerSlot[t]]) > 4 * size;
            refused |= Below(size, pivotFloor) | Above(size, DBL_MAX);
            const LaneComplex inverse = Reciprocal(pivot);
            // Kept for the substitutions, which divide by the pivots through it.
            work.reciprocal[j] = inverse;
            const int upperFirst = point.upperStart[j];
            const int width = point.upperStart[j + 1] - upperFirst;
            const int* upper = point.upperSlot.data() + upperFirst;
            // Scales the pivot row so that the upper factor has a unit diagonal; the row updates
            // below need this scaled form.
            for (int u = 0; u < width; ++u) slots[upper[u]] = slots[upper[u]] * inverse;
            for (int t = lowerFirst; t < lowerLast; ++t) {
                const LaneComplex l = slots[point.lowerSlot[t]];
                const int* target = point.targets.data() + point.targetStart[t];
                for (int u = 0; u < width; ++u) {
                    const LaneComplex& v = slots[upper[u]];
                    // Target u lies in the same column as upper entry u, so both lists advance
                    // together.
                    LaneComplex& to = slots[target[u]];
                    to.re -= l.re * v.re - l.im * v.im;
                    to.im -= l.re * v.im + l.im * v.re;
                }
            }
            const double scale = point.pivotScale[j];
            determinant = determinant * LaneComplex{pivot.re * scale, pivot.im * scale};
        }
        // Replaces this point's own sum of exponents with the common one.
        determinant = {determinant.re * point.finalScale, determinant.im * point.finalScale};
        refused |= Below(Magnitude(determinant), determinantFloor) |
                   Above(Magnitude(determinant), DBL_MAX);
        // Applied before the determinant is stored and reused, so the numerators below receive the
        // same completion.
        if (point.completionRe != 1 || point.completionIm != 0)
            determinant = Times(determinant, point.completionRe, point.completionIm);
        // The first `half` samples are the denominator's; numerator m follows in its own block
        // from (1 + m) * half, so the buffer needs one block more than there are numerators.
        samples[k] = determinant;

        // The reciprocal of w, for the adjoint numerators off charge rows.
        const double wNorm = point.wRe * point.wRe + point.wIm * point.wIm;
        // The conjugate over the squared magnitude: w = 0.6 + 0.8j gives 0.6 - 0.8j.
        const double inverseWRe = point.wRe / wNorm, inverseWIm = -point.wIm / wNorm;
        LaneComplex* values = work.values.data();
        // Every input phase uses the same value array, so its numerators are read before the next
        // phase overwrites it.
        for (int c = 1; c <= program.P; ++c) {
            const int first = point.columnStart[c], last = point.columnStart[c + 1];
            for (int s = first; s < last; ++s) {
                const LaneSolveStep& step = point.steps[s];
                LaneComplex v;
                switch (step.start) {
                    case LaneSolveStep::Start::Zero:
                        break;
                    case LaneSolveStep::Start::Excitation:
                        v = work.excitation[step.excitation];
                        break;
                    case LaneSolveStep::Start::AdjointSource:
                        // The source is -w, as in the ordinary adjoint excitation.
                        v = {Broadcast(-point.wRe), Broadcast(-point.wIm)};
                        break;
                    case LaneSolveStep::Start::Self:
                        v = values[step.target];
                        break;
                }
                for (int t = step.first; t < step.last; ++t) {
                    const LaneSolveTerm& term = point.terms[t];
                    const LaneComplex& a = slots[term.slot];
                    const LaneComplex& b = values[term.source];
                    // Subtracts slot times source from the running sum, the substitution step of
                    // both sweeps.
                    v.re -= a.re * b.re - a.im * b.im;
                    v.im -= a.re * b.im + a.im * b.re;
                }
                if (step.divide) v = v * work.reciprocal[step.target];
                values[step.target] = v;
            }
            for (std::size_t m = 0; m < program.numerators.size(); ++m) {
                const LaneNumerator& numerator = program.numerators[m];
                if (numerator.phase != c) continue;
                LaneComplex x;
                const int output = point.output[m];
                if (output != 0) {
                    // By Cramer's rule a solution value times the determinant is the numerator's
                    // value, in the same power-of-two units as the denominator.
                    x = values[output] * determinant;
                    if (numerator.shift != 0)
                        x = Times(x, point.shiftRe[numerator.shift],
                                  point.shiftIm[numerator.shift]);
                    if (numerator.dividedByW) x = Times(x, inverseWRe, inverseWIm);
                }
                // The product can overflow even when determinant and solution were each in range.
                refused |= Above(Magnitude(x), DBL_MAX);
                samples[(1 + m) * half + k] = x;
            }
        }
    }
}
