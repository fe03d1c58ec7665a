// The stamps of the per-phase continuous-time networks.
#include "analysis/phase_networks.h"

// The blocks lie end to end and the indices are 0-based. With 3 nodes, two sources or amplifiers,
// one nullor and two switch items, branchesFrom is 3, nullorsFrom 5, switchesFrom 6 and count 8.
// Open switches count too, so the layout is the same in every phase.
PhaseUnknowns PhaseUnknownsOf(const Netlist& circuit) {
    PhaseUnknowns u;
    u.nodes = circuit.nodeCount;
    u.branchesFrom = u.nodes;
    for (int e = 1; e <= circuit.elementCount; ++e) {
        const ElementKind kind = circuit.elements[e].kind;
        if (kind == ElementKind::VoltageSource || kind == ElementKind::VoltageAmplifier)
            u.branchElement.push_back(e);
    }
    u.nullorsFrom = u.branchesFrom + static_cast<int>(u.branchElement.size());
    u.switchesFrom = u.nullorsFrom + static_cast<int>(circuit.nullors.size());
    u.count = u.switchesFrom + static_cast<int>(SwitchItemsOf(circuit).size());
    return u;
}

// Bit p - 1 of closedPhases stands for phase p, so a mask of 3 gives two items, phase 1 before
// phase 2. An item's position here fixes the row and column of its current in BuildPhaseNetwork.
std::vector<SwitchItem> SwitchItemsOf(const Netlist& circuit) {
    std::vector<SwitchItem> items;
    for (const SwitchLine& line : circuit.switches)
        for (int p = 1; p <= MaxPhases; ++p)
            if ((line.closedPhases >> (p - 1) & 1u) != 0)
                items.push_back({line.a, line.b, static_cast<std::int16_t>(p)});
    return items;
}

namespace {

// Adds value at (row node, column) when the node is not ground; r and c are node numbers.
struct Stamper {
    Eigen::MatrixXd& m;
    void Add(int row, int column, double value) {
        // Adding rather than assigning lets parallel elements sum; ground, node 0, arrives as
        // index -1 and is dropped.
        if (row >= 0 && column >= 0) m(row, column) += value;
    }
    // y (v(ca) - v(cb)) leaving node ra, entering node rb.
    void Admittance(int ra, int rb, int ca, int cb, double y) {
        Add(ra - 1, ca - 1, y);
        Add(ra - 1, cb - 1, -y);
        Add(rb - 1, cb - 1, y);
        Add(rb - 1, ca - 1, -y);
    }
    // A branch current of column j leaving node a and entering node b.
    void Current(int a, int b, int j) {
        Add(a - 1, j, 1);
        Add(b - 1, j, -1);
    }
    // Row r: k (v(a) - v(b)).
    void Difference(int r, int a, int b, double k) {
        Add(r, a - 1, k);
        Add(r, b - 1, -k);
    }
};

}  // namespace

PhaseNetwork BuildPhaseNetwork(const Netlist& circuit, int phase, double onResistance) {
    PhaseNetwork net;
    net.phase = phase;
    net.unknowns = PhaseUnknownsOf(circuit);
    const PhaseUnknowns& u = net.unknowns;
    const int n = u.count;
    net.E = Eigen::MatrixXd::Zero(n, n);
    net.F = Eigen::MatrixXd::Zero(n, n);
    net.L = Eigen::VectorXd::Zero(n);
    Stamper e{net.E};
    Stamper f{net.F};
    auto inject = [&](int node, double value) {
        if (node >= 1) net.L(node - 1) += value;
    };
    // Runs in step with branchElement: it must advance for the same two element kinds that
    // PhaseUnknownsOf collects, in the same order, or rows and currents no longer match.
    int branch = u.branchesFrom;
    for (int i = 1; i <= circuit.elementCount; ++i) {
        const Element& el = circuit.elements[i];
        switch (el.kind) {
            case ElementKind::Resistor:
                f.Admittance(el.node1, el.node2, el.node1, el.node2, 1 / el.value);
                break;
            case ElementKind::Transconductor:
                f.Admittance(el.node1, el.node2, el.controlPlus, el.controlMinus, el.value);
                break;
            case ElementKind::Capacitor:
                e.Admittance(el.node1, el.node2, el.node1, el.node2, el.value);
                break;
            case ElementKind::CurrentSource:
                // The source drives its current through itself from node1 to node2; on the
                // right-hand side that is a loss at node1 and a gain at node2.
                inject(el.node1, -el.value);
                inject(el.node2, el.value);
                break;
            case ElementKind::VoltageSource:
                f.Current(el.node1, el.node2, branch);
                f.Difference(branch, el.node1, el.node2, 1);
                net.L(branch) = el.value;
                ++branch;
                break;
            case ElementKind::VoltageAmplifier:
                f.Current(el.node1, el.node2, branch);
                // The row reads (v(node1) - v(node2))/gain = control voltage. A gain of 10 and 0.2
                // V of control give 2 V; the larger the gain, the closer the row comes to a
                // nullor's.
                f.Difference(branch, el.node1, el.node2, 1 / el.value);
                f.Difference(branch, el.controlPlus, el.controlMinus, -1);
                ++branch;
                break;
        }
    }
    for (std::size_t k = 0; k < circuit.nullors.size(); ++k) {
        const NullorLine& o = circuit.nullors[k];
        const int j = u.nullorsFrom + static_cast<int>(k);
        f.Add(o.output - 1, j, -1);  // the free output current enters node c
        f.Difference(j, o.minus, o.plus, 1);
    }
    // Never 1/0, not even ahead of the test below: the desktop traps a division by zero.
    const double conductance = 1 / (onResistance > 0 ? onResistance : 1);
    const std::vector<SwitchItem> items = SwitchItemsOf(circuit);
    for (std::size_t k = 0; k < items.size(); ++k) {
        const SwitchItem& s = items[k];
        const int j = u.switchesFrom + static_cast<int>(k);
        if (s.phase != phase) {
            // Without this 1 the row and column of an open switch would be zero and the pencil
            // singular.
            f.Add(j, j, 1);  // open: J = 0
            continue;
        }
        net.closedSwitches.push_back(static_cast<int>(k));
        f.Current(s.a, s.b, j);
        if (onResistance > 0) {
            f.Difference(j, s.a, s.b, conductance);
            f.Add(j, j, -1);
        } else {
            // J has no entry in this row; the node rows determine it. Two closed ideal switches
            // across the same nodes repeat the row, which makes the pencil singular.
            f.Difference(j, s.a, s.b, 1);
        }
    }
    return net;
}
