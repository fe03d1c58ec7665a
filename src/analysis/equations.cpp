// Stamps of every element kind into the multi-phase nodal system: added at once, or
// compiled into a program that replays only what depends on w.
#include "analysis/equations.h"

#include <algorithm>

namespace {

// Map entries for indices outside the maps (a malformed circuit) fall into the sink.
int Lookup(const IndexMap& map, int phase, int index) {
    // Only the index is checked here; the phase must already lie in the map's range. MaxVariables
    // itself is a legal index.
    if (index < 0 || index > MaxVariables) return 0;
    return map[phase][index];
}

// Keeps timesW and scaling, so the opposite entry of a stamp follows w and the element value
// exactly as the first one does.
StampValue Negated(const StampValue& v) {
    return {-v.re, -v.im, v.timesW, v.scaling};
}

// What a stamp adds at the point w: the one evaluation of direct and replayed stamps.
Complex ValueAt(const StampValue& v, Extended wRe, Extended wIm) {
    // With timesW the im field is ignored. A capacitance of 2 at w = 0.6 + 0.8j adds 1.2 + 1.6j.
    if (v.timesW) return {v.re * wRe, v.re * wIm};
    return {v.re, v.im};
}

// Every stamp of the elements, in one order, handed to a sink with Element(e) before the
// stamps of element e, Matrix(row, column, StampValue) and Normal(row, column, Extended).
template <typename Sink>
class Stamper {
  public:
    // Holds references only, so the circuit and the sink must outlive the stamper.
    Stamper(const Netlist& circuit, Sink& sink) : c_(circuit), sink_(sink) {}

    // False on an element of unknown kind.
    bool Elements() {
        // Walks the elements in index order from 1, and the sinks rely on that fixed order. An
        // unknown kind stops the walk at once, leaving the stamps of earlier elements already
        // delivered.
        const int P = c_.phaseCount;
        const IndexMap& rows = c_.rowMap;
        const IndexMap& columns = c_.columnMap;
        for (int e = 1; e <= c_.elementCount; ++e) {
            const Element& el = c_.elements[e];
            const Extended value = el.value;
            sink_.Element(e);
            switch (el.kind) {
                case ElementKind::Resistor: {
                    // A resistor enters as its conductance, so 1000 ohms stamps 0.001 and is
                    // marked Inverse.
                    const Extended g = 1 / value;
                    for (int p = 1; p <= P; ++p) {
                        Transadmittance(el.node1, el.node2, el.node1, el.node2, p, p,
                                        {g, 0, false, StampScaling::Inverse});
                    }
                    break;
                }
                case ElementKind::Transconductor:
                    for (int p = 1; p <= P; ++p) {
                        // Same four entries as a resistor, but the columns come from the
                        // controlling nodes instead of the element's own.
                        Transadmittance(el.node1, el.node2, el.controlPlus, el.controlMinus, p, p,
                                        {value, 0, false, StampScaling::Proportional});
                    }
                    break;
                case ElementKind::CurrentSource:
                    for (int p = 1; p <= P; ++p) {
                        // The phase doubles as the excitation's column: a source in phase p drives
                        // only right-hand side p. The current leaves at node1 and enters at node2,
                        // hence the opposite signs.
                        sink_.Normal(Lookup(rows, p, el.node1), p, -value);
                        sink_.Normal(Lookup(rows, p, el.node2), p, value);
                    }
                    break;
                case ElementKind::VoltageSource:
                    for (int p = 1; p <= P; ++p) {
                        // The branch row reads -v1 + v2 = -value, which is v1 - v2 = value. The
                        // excitation and both matrix entries carry the same sign convention, so
                        // they must be changed together.
                        const int r = Lookup(rows, p, el.branchVariable);
                        sink_.Normal(r, p, -value);
                        sink_.Matrix(r, Lookup(columns, p, el.node1), {-1, 0});
                        sink_.Matrix(r, Lookup(columns, p, el.node2), {1, 0});
                    }
                    break;
                case ElementKind::VoltageAmplifier: {
                    // The gain equation is divided by the gain: v1 - v2 = value (vc+ - vc-)
                    // becomes -k v1 + k v2 + vc+ - vc- = 0. Only the k entries depend on the
                    // element; a gain of 1000 gives k = 0.001.
                    const Extended k = 1 / value;
                    for (int p = 1; p <= P; ++p) {
                        const int r = Lookup(rows, p, el.branchVariable);
                        sink_.Matrix(r, Lookup(columns, p, el.node1),
                                     {-k, 0, false, StampScaling::Inverse});
                        sink_.Matrix(r, Lookup(columns, p, el.node2),
                                     {k, 0, false, StampScaling::Inverse});
                        sink_.Matrix(r, Lookup(columns, p, el.controlPlus), {1, 0});
                        sink_.Matrix(r, Lookup(columns, p, el.controlMinus), {-1, 0});
                    }
                    break;
                }
                case ElementKind::Capacitor:
                    for (int p = 1; p <= P; ++p) {
                        // Only charge rows receive a capacitor's stamps.
                        restrictToChargeRows_ = true;
                        // The charge of the present phase: the capacitance times w on this phase's
                        // own voltages.
                        Transadmittance(el.node1, el.node2, el.node1, el.node2, p, p,
                                        {value, 0, true, StampScaling::Proportional});
                        // The charge held from phase p is subtracted in the phase that follows it,
                        // and the last phase wraps to the first: with P = 3, p = 3 lands in row
                        // phase 1. With P = 1 both stamps meet in one row as C (w - 1).
                        Transadmittance(el.node1, el.node2, el.node1, el.node2, p % P + 1, p,
                                        {-value, 0, false, StampScaling::Proportional});
                        // Must be cleared again, or the resistors and transconductors that follow
                        // would lose their entries in the other rows.
                        restrictToChargeRows_ = false;
                    }
                    break;
                default:
                    return false;
            }
        }
        return true;
    }

  private:
    // The four-entry stamp of a transadmittance from the column nodes (in column phase) to
    // the row nodes (in row phase).
    void Transadmittance(int rowPlus, int rowMinus, int columnPlus, int columnMinus, int rowPhase,
                         int columnPhase, const StampValue& y) {
        // Rows and columns go through separate maps, so one node can have different row and column
        // numbers, and merged nodes share one. A node mapped to 0 sends its part of the stamp to
        // the sink.
        const int ra = Lookup(c_.rowMap, rowPhase, rowPlus);
        const int rb = Lookup(c_.rowMap, rowPhase, rowMinus);
        const int ca = Lookup(c_.columnMap, columnPhase, columnPlus);
        const int cb = Lookup(c_.columnMap, columnPhase, columnMinus);
        // Each row is tested by itself, so a capacitor between a charge row and another row still
        // stamps the first one.
        if (!restrictToChargeRows_ || c_.isChargeRow[ra]) {
            sink_.Matrix(ra, ca, y);
            sink_.Matrix(ra, cb, Negated(y));
        }
        if (!restrictToChargeRows_ || c_.isChargeRow[rb]) {
            sink_.Matrix(rb, cb, y);
            sink_.Matrix(rb, ca, Negated(y));
        }
    }

    const Netlist& c_;
    Sink& sink_;
    bool restrictToChargeRows_ = false;
};

// The values at one point, added to the system.
struct SystemSink {
    EquationSystem& system;
    Extended wRe, wIm;
    void Element(int) {}
    void Matrix(int row, int column, const StampValue& v) {
        // Evaluates the stamp at this sink's w and adds it straight away, so nothing of the
        // stamp's form is kept.
        const Complex value = ValueAt(v, wRe, wIm);
        AddToMatrix(system, row, column, value.re, value.im);
    }
    void Normal(int row, int column, Extended value) { AddToNormal(system, row, column, value); }
};

// The stamps as they come, for the program.
struct RecordingSink {
    struct Stamp {
        int row, column;
        StampValue value;
    };
    std::vector<Stamp> matrix;
    std::vector<StampProgram::NormalStep> normal;
    void Element(int) {}
    void Matrix(int row, int column, const StampValue& v) {
        // The sinks are never read by the skipping loops: not kept.
        if (row != 0 && column != 0) matrix.push_back({row, column, v});
    }
    void Normal(int row, int column, Extended value) { normal.push_back({row, column, value}); }
};

// The stamps as they come, each with its element.
struct ElementSink {
    std::vector<ElementStamp>& stamps;
    // Set by Element(e), which the stamper calls before the stamps of e; those that follow are
    // booked on this element.
    int element = 0;
    void Element(int e) { element = e; }
    void Matrix(int row, int column, const StampValue& v) {
        stamps.push_back({element, row, column, v, false});
    }
    void Normal(int row, int column, Extended value) {
        // Excitations come only from the two source kinds, whose stamps are plus or minus the
        // element value, so Proportional fits them all.
        stamps.push_back(
            {element, row, column, {value, 0, false, StampScaling::Proportional}, true});
    }
};

// The row comes from the column map, because the adjoint network solves the transposed matrix: its
// equations are numbered as the normal system's unknowns.
int AdjointRow(const Netlist& circuit, int outputNode, int phase) {
    const bool outputHasUnknowns = outputNode >= 1 && outputNode <= circuit.variableCount;
    return outputHasUnknowns ? Lookup(circuit.columnMap, phase, outputNode) : 0;
}

}  // namespace

// Clears first, since the stamps are added onto whatever is there. The adjoint excitation is -w,
// one column per phase. After false, the system holds only the stamps before the unknown element.
bool BuildSystem(const Netlist& circuit, double zRootRe, double zRootIm, int outputNode,
                 EquationSystem& system) {
    ClearSystem(system);
    for (int p = 1; p <= circuit.phaseCount; ++p) {
        SetAdjoint(system, AdjointRow(circuit, outputNode, p), p, -static_cast<Extended>(zRootRe),
                   -static_cast<Extended>(zRootIm));
    }
    SystemSink sink{system, static_cast<Extended>(zRootRe), static_cast<Extended>(zRootIm)};
    return Stamper<SystemSink>(circuit, sink).Elements();
}

// On false the list keeps the stamps found before the unknown element, so it must not be taken as
// complete.
bool ListElementStamps(const Netlist& circuit, std::vector<ElementStamp>& stamps) {
    stamps.clear();
    ElementSink sink{stamps};
    return Stamper<ElementSink>(circuit, sink).Elements();
}

// Records the stamps once, builds each row's sorted entry list from them, then goes through them
// again to split the constant start values from the steps that depend on w. Row 0 stays empty
// because the recorder drops sink entries.
StampProgram CompileStamps(const Netlist& circuit, int outputNode) {
    StampProgram program;
    RecordingSink recorded;
    program.known = Stamper<RecordingSink>(circuit, recorded).Elements();
    const int E = circuit.equationCount;
    program.rows.assign(E + 1, {});
    program.columnMarks.assign(static_cast<std::size_t>(E + 1) * PatternWords, 0);
    // Filled even for an unknown element kind, since the excitations are set up before the
    // program's validity is tested.
    program.adjointRows.assign(circuit.phaseCount + 1, 0);
    for (int p = 1; p <= circuit.phaseCount; ++p) {
        program.adjointRows[p] = AdjointRow(circuit, outputNode, p);
    }
    program.normal = std::move(recorded.normal);
    if (!program.known) return program;
    // The entries each row holds, by ascending column.
    for (const RecordingSink::Stamp& stamp : recorded.matrix) {
        program.rows[stamp.row].push_back(RowEntry{{0, 0}, stamp.column});
    }
    for (int row = 0; row <= E; ++row) {
        std::vector<RowEntry>& entries = program.rows[row];
        // Sorting brings repeated columns together for unique to remove, and gives the later
        // binary search its order. From here on the entry positions must not change, as the steps
        // store them.
        std::sort(entries.begin(), entries.end(),
                  [](const RowEntry& a, const RowEntry& b) { return a.column < b.column; });
        entries.erase(
            std::unique(entries.begin(), entries.end(),
                        [](const RowEntry& a, const RowEntry& b) { return a.column == b.column; }),
            entries.end());
        for (const RowEntry& entry : entries) {
            // The same pattern seen from the column: bit `row` in the words that belong to this
            // column.
            MarkColumn(ColumnMarks(program.columnMarks, entry.column), row);
        }
    }
    // Each entry sums its stamps up to its first one with w; that one and all after it become
    // steps, kept in the order they come.
    std::vector<std::vector<bool>> replayed(E + 1);
    for (int row = 0; row <= E; ++row) replayed[row].assign(program.rows[row].size(), false);
    for (const RecordingSink::Stamp& stamp : recorded.matrix) {
        std::vector<RowEntry>& entries = program.rows[stamp.row];
        const int position = static_cast<int>(
            std::lower_bound(entries.begin(), entries.end(), stamp.column,
                             [](const RowEntry& e, int column) { return e.column < column; }) -
            entries.begin());
        // The flag stays set for the entry. Stamps 1, 2w, 3 start the entry at 1 and replay 2w,
        // then 3; adding 3 early could round differently.
        if (stamp.value.timesW) replayed[stamp.row][position] = true;
        if (replayed[stamp.row][position]) {
            program.steps.push_back({stamp.row, position, stamp.value});
        } else {
            Complex& sum = entries[position].value;
            sum.re += stamp.value.re;
            sum.im += stamp.value.im;
        }
    }
    return program;
}

// Puts the system in the state BuildSystem would reach, without walking the elements. The program
// must have been compiled for a circuit with the same number of equations, since rows are copied
// one for one.
bool BuildCompiledSystem(const StampProgram& program, double zRootRe, double zRootIm,
                         EquationSystem& system) {
    ClearExcitations(system);
    for (int p = 1; p < static_cast<int>(program.adjointRows.size()); ++p) {
        SetAdjoint(system, program.adjointRows[p], p, -static_cast<Extended>(zRootRe),
                   -static_cast<Extended>(zRootIm));
    }
    if (!program.known) return false;
    for (const StampProgram::NormalStep& step : program.normal) {
        AddToNormal(system, step.row, step.column, step.value);
    }
    for (int row = 0; row <= system.E; ++row) {
        // Copying the whole row throws away values and entries left from the previous point, which
        // the steps below would otherwise add to.
        system.rows[row].entries = program.rows[row];
        system.rows[row].active = 0;
    }
    // The marks have to be restored along with the rows, as both describe one pattern.
    system.columnMarks = program.columnMarks;
    const Extended wRe = zRootRe, wIm = zRootIm;
    for (const StampStep& step : program.steps) {
        // The position is valid because the row was just replaced by the program's own copy.
        Complex& entry = system.rows[step.row].entries[step.position].value;
        const Complex value = ValueAt(step.value, wRe, wIm);
        entry.re += value.re;
        entry.im += value.im;
    }
    return true;
}
