// Stamps of the per-phase unmerged networks.
#include "responses/noise_network.h"

#include <cmath>

namespace noise {

namespace {

// The equations of one phase: KCL rows 0..nodes-1, then the branch and constraint rows.
class Stamper {
  public:
    // Sizes the two square matrices. Source takes its column height from f, so this must have run
    // before any source is added.
    Stamper(PhaseNetwork& phase, int size) : p_(phase) {
        p_.f = Matrix::Zero(size, size);
        p_.e = Matrix::Zero(size, size);
    }
    // y (v(c) - v(d)) leaves node a and enters node b.
    static void Trans(Matrix& m, int a, int b, int c, int d, double y) {
        // The row of a gets the current that leaves it and the row of b the opposite. A
        // conductance of 2 between nodes 1 and 2 puts +2 on both diagonal entries and -2 on the
        // two others.
        Add(m, a, c, y);
        Add(m, a, d, -y);
        Add(m, b, c, -y);
        Add(m, b, d, y);
    }
    // Node n's row or column; ground (0) has none.
    static void Add(Matrix& m, int nodeRow, int nodeColumn, double y) {
        if (nodeRow > 0 && nodeColumn > 0) m(nodeRow - 1, nodeColumn - 1) += y;
    }
    // The noise current leaves a and enters b. l, q and source grow by one together, so that one
    // index serves all three; conservativeResize keeps the columns already there.
    void Source(int a, int b, double q, int element) {
        const Eigen::Index size = p_.f.rows();
        Vector column = Vector::Zero(size);
        if (a > 0) column(a - 1) += 1;
        if (b > 0) column(b - 1) -= 1;
        // With both terminals grounded or on the same node the current drives nothing, and no
        // column is added. An element can thus be listed as noisy and still have no column in a
        // phase.
        if (column.isZero()) return;
        p_.l.conservativeResize(size, p_.l.cols() + 1);
        p_.l.col(p_.l.cols() - 1) = column;
        p_.q.conservativeResize(p_.q.size() + 1);
        p_.q(p_.q.size() - 1) = q;
        p_.source.push_back(element);
    }

  private:
    PhaseNetwork& p_;
};

// The name decides: rfind from position 0 matches the prefix at the very start and nowhere else.
bool IsDrainResistor(const Element& e) {
    return e.kind == ElementKind::Resistor && e.name.rfind("Rd_", 0) == 0;
}

// The largest conductance of the netlist: |1/R| and |gm|; 1 when there is none.
double LargestConductance(const Netlist& circuit) {
    double g = 0;
    for (int i = 1; i <= circuit.elementCount; ++i) {
        const Element& e = circuit.elements[i];
        if (e.kind == ElementKind::Resistor) g = std::max(g, std::abs(1 / e.value));
        if (e.kind == ElementKind::Transconductor) g = std::max(g, std::abs(e.value));
    }
    return g > 0 ? g : 1;
}

}  // namespace

NoiseNetwork BuildNoiseNetwork(const Netlist& circuit, const NoiseParameters& parameters) {
    NoiseNetwork net;
    net.nodes = circuit.nodeCount;
    const int phases = circuit.phaseCount;
    // Unknowns after the nodes: one branch current per V and E element, one output current
    // per op-amp.
    std::vector<int> branchOf(circuit.elementCount + 1, -1);
    // Unknowns are numbered nodes first, then branches, then op-amps. Three nodes, one voltage
    // source and two op-amps give 0 to 2, 3, and 4 to 5, hence size 6. The numbering is the same
    // in all phases.
    int next = net.nodes;
    for (int i = 1; i <= circuit.elementCount; ++i) {
        const ElementKind kind = circuit.elements[i].kind;
        if (kind == ElementKind::VoltageSource || kind == ElementKind::VoltageAmplifier)
            branchOf[i] = next++;
    }
    const int firstNullor = next;
    net.size = next + static_cast<int>(circuit.nullors.size());
    // A closed switch conducts a million times better than the best conductor of the netlist: if
    // that is 1 kOhm, or 1e-3 S, the switch gets 1e3 S.
    net.switchConductance = 1e6 * LargestConductance(circuit);

    // The noisy elements in the order of the netlist's lines.
    std::vector<int> elementSource(circuit.elementCount + 1, -1);
    // Index into net.elements; -1 marks a switch without a noise source.
    std::vector<int> switchSource(circuit.switches.size(), -1);
    {
        // Merges the switches into the element order. s lives outside the lambda and moves forward
        // across the calls, so a switch is visited once; this relies on the switches being sorted
        // by position. One with position 2 is placed after element 2 and before element 3.
        std::size_t s = 0;
        auto addSwitchesBefore = [&](int position) {
            for (; s < circuit.switches.size() && circuit.switches[s].position <= position; ++s) {
                const SwitchLine& line = circuit.switches[s];
                // A switch that is noiseless or never closes gets no entry, yet the loop still
                // steps past it.
                if (!parameters.switchNoise || line.closedPhases == 0) continue;
                switchSource[s] = static_cast<int>(net.elements.size());
                net.elements.push_back({line.name, static_cast<int>(net.elements.size()),
                                        2 * parameters.kT * net.switchConductance});
            }
        };
        for (int i = 1; i <= circuit.elementCount; ++i) {
            addSwitchesBefore(i - 1);
            const Element& e = circuit.elements[i];
            // The two-sided current intensity is 2kT/|R| for a resistor and 2kT gamma |gm| for a
            // transconductor. Other kinds stay at 0.
            double q = 0;
            if (e.kind == ElementKind::Resistor && (!IsDrainResistor(e) || parameters.rdNoisy))
                q = 2 * parameters.kT / std::abs(e.value);
            if (e.kind == ElementKind::Transconductor)
                q = 2 * parameters.kT * parameters.gamma * std::abs(e.value);
            // Written as a negation so that a NaN is dropped as well as zero.
            if (!(q > 0)) continue;
            elementSource[i] = static_cast<int>(net.elements.size());
            net.elements.push_back({e.name, static_cast<int>(net.elements.size()), q});
        }
        // Takes the switches whose lines come after the last element.
        addSwitchesBefore(circuit.elementCount + 1);
    }

    net.phases.resize(phases);
    for (int k = 1; k <= phases; ++k) {
        PhaseNetwork& p = net.phases[k - 1];
        // Gives l its full height with no columns yet, which is the shape Source extends. A phase
        // without noise keeps it so.
        p.l = Matrix::Zero(net.size, 0);
        Stamper stamp(p, net.size);
        for (int i = 1; i <= circuit.elementCount; ++i) {
            const Element& e = circuit.elements[i];
            const int a = e.node1, b = e.node2;
            switch (e.kind) {
                case ElementKind::Resistor:
                    Stamper::Trans(p.f, a, b, a, b, 1 / e.value);
                    break;
                case ElementKind::Transconductor:
                    Stamper::Trans(p.f, a, b, e.controlPlus, e.controlMinus, e.value);
                    break;
                case ElementKind::Capacitor:
                    Stamper::Trans(p.e, a, b, a, b, e.value);
                    break;
                case ElementKind::VoltageSource:
                case ElementKind::VoltageAmplifier: {
                    const int r = branchOf[i];
                    // The branch current enters the KCL rows of its two nodes through column r,
                    // and row r holds the constraint on the voltages.
                    if (a > 0) p.f(a - 1, r) += 1;
                    if (b > 0) p.f(b - 1, r) -= 1;
                    // Within this case k is the factor of the constraint and hides the phase
                    // number. The row reads k (v(a) - v(b)) = control difference, or v(a) = v(b)
                    // for a voltage source, whose value does not fluctuate.
                    const double k = e.kind == ElementKind::VoltageSource ? 1 : 1 / e.value;
                    if (a > 0) p.f(r, a - 1) += k;
                    if (b > 0) p.f(r, b - 1) -= k;
                    if (e.kind == ElementKind::VoltageAmplifier) {
                        if (e.controlPlus > 0) p.f(r, e.controlPlus - 1) -= 1;
                        if (e.controlMinus > 0) p.f(r, e.controlMinus - 1) += 1;
                    }
                    break;
                }
                case ElementKind::CurrentSource:
                    break;
            }
            // Skips noiseless elements. The intensity is the same in all phases, though the column
            // it lands in may not be.
            if (elementSource[i] >= 0)
                stamp.Source(a, b, net.elements[elementSource[i]].intensity, elementSource[i]);
        }
        for (std::size_t s = 0; s < circuit.switches.size(); ++s) {
            const SwitchLine& line = circuit.switches[s];
            // Bit k - 1 of the mask stands for phase k: a mask of 5, binary 101, closes the switch
            // in phases 1 and 3.
            if ((line.closedPhases & (1u << (k - 1))) == 0) continue;
            Stamper::Trans(p.f, line.a, line.b, line.a, line.b, net.switchConductance);
            if (switchSource[s] >= 0)
                stamp.Source(line.a, line.b, net.elements[switchSource[s]].intensity,
                             switchSource[s]);
        }
        // The op-amp's output current is a free unknown in the KCL row of its output node. Its
        // value is fixed by the extra row, which forces v(minus) = v(plus).
        for (std::size_t o = 0; o < circuit.nullors.size(); ++o) {
            const NullorLine& line = circuit.nullors[o];
            const int r = firstNullor + static_cast<int>(o);
            if (line.output > 0) p.f(line.output - 1, r) += 1;
            if (line.minus > 0) p.f(r, line.minus - 1) += 1;
            if (line.plus > 0) p.f(r, line.plus - 1) -= 1;
        }
        // Each charge-row group of the phase keeps its charge: its first node's KCL row
        // becomes the group's charge, sum C (v_a - v_b), the sum of the group's capacitor rows.
        std::vector<int> firstOfRow(MaxEquations + 1, 0);
        for (int n = 1; n <= net.nodes; ++n) {
            // Nodes that share a charge row in phase k form a group, and the lowest node number
            // becomes its representative.
            const int r = circuit.rowMap[k][n];
            if (r < 1 || r > circuit.equationCount || !circuit.isChargeRow[r]) continue;
            if (firstOfRow[r] == 0) {
                firstOfRow[r] = n;
                continue;
            }
            // Needs the capacitor stamps finished. Take nodes 1 and 2 with 3 between them and 5
            // from node 2 to ground: the rows (3, -3) and (-3, 8) sum to (0, 5), the charge 5 v2.
            // Capacitors inside the group cancel.
            p.e.row(firstOfRow[r] - 1) += p.e.row(n - 1);
        }
        for (int r = 1; r <= circuit.equationCount; ++r) {
            const int n = firstOfRow[r];
            if (n == 0) continue;
            // The representative's row becomes algebraic, charge = 0: the summed row moves from e
            // to f, replacing the conductances there, and the noise entries are cleared because a
            // held charge does not fluctuate. The copy must precede the clearing. The KCL rows of
            // the group's other nodes stay as they are.
            p.f.row(n - 1) = p.e.row(n - 1);
            p.e.row(n - 1).setZero();
            p.l.row(n - 1).setZero();
        }
    }
    return net;
}

}  // namespace noise
