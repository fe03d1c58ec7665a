// Circuits built in code, for tests and benchmarks: a small builder with its own copy of the
// circuit model's index operations, and generated switched-current delay lines.
#pragma once

#include <cassert>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "circuit/netlist.h"

namespace circuits {

// Builds a Netlist the way the reader does: maps initialised per phase, switches and
// operational amplifiers merged, branch variables added, charge rows found at the end.
// It does not call the circuit model's operations, so that a circuit read from its text can
// be checked against the same circuit built here.
class CircuitBuilder {
  public:
    CircuitBuilder(int nodes, int phases) : net_(std::make_unique<Netlist>()) {
        Netlist& c = *net_;
        c.nodeCount = static_cast<std::int16_t>(nodes);
        c.phaseCount = static_cast<std::int16_t>(phases);
        for (int p = 1; p <= phases; ++p) {
            for (int n = 0; n <= nodes; ++n) {
                const int v = n == 0 ? 0 : (p - 1) * nodes + n;
                c.columnMap[p][n] = static_cast<std::int16_t>(v);
                c.rowMap[p][n] = static_cast<std::int16_t>(v);
            }
        }
        c.variableCount = static_cast<std::int16_t>(nodes);
        c.equationCount = static_cast<std::int16_t>(nodes * phases);
        c.circuitName = "generated";
    }

    CircuitBuilder& Resistor(int a, int b, double r) { return Add(ElementKind::Resistor, a, b, r); }
    CircuitBuilder& Capacitor(int a, int b, double cap) {
        return Add(ElementKind::Capacitor, a, b, cap);
    }
    CircuitBuilder& CurrentSource(int from, int to, double current) {
        return Add(ElementKind::CurrentSource, from, to, current);
    }
    // Current gm (v(cp) - v(cm)) leaves node a through the element and enters node b.
    CircuitBuilder& Transconductor(int a, int b, int cp, int cm, double gm) {
        Add(ElementKind::Transconductor, a, b, gm);
        Last().controlPlus = static_cast<std::int16_t>(cp);
        Last().controlMinus = static_cast<std::int16_t>(cm);
        return *this;
    }
    CircuitBuilder& VoltageSource(int a, int b, double v) {
        Add(ElementKind::VoltageSource, a, b, v);
        Last().branchVariable = static_cast<std::int16_t>(AddBranchVariable(a, b));
        return *this;
    }
    CircuitBuilder& VoltageAmplifier(int outPlus, int outMinus, int inPlus, int inMinus,
                                     double gain) {
        Add(ElementKind::VoltageAmplifier, outPlus, outMinus, gain);
        Last().controlPlus = static_cast<std::int16_t>(inPlus);
        Last().controlMinus = static_cast<std::int16_t>(inMinus);
        Last().branchVariable = static_cast<std::int16_t>(AddBranchVariable(outPlus, outMinus));
        return *this;
    }
    CircuitBuilder& Switch(int a, int b, std::initializer_list<int> phases) {
        SwitchLine line;
        line.a = static_cast<std::int16_t>(a);
        line.b = static_cast<std::int16_t>(b);
        line.position = net_->elementCount;
        for (int p : phases) {
            MergeIndices(net_->columnMap, a, b, p);
            MergeIndices(net_->rowMap, a, b, p);
            --net_->equationCount;
            line.closedPhases |= 1u << (p - 1);
        }
        net_->switches.push_back(line);
        return *this;
    }
    CircuitBuilder& Switch(int a, int b, int phase) { return Switch(a, b, {phase}); }
    CircuitBuilder& OperationalAmplifier(int a, int b, int out) {
        for (int p = 1; p <= net_->phaseCount; ++p) {
            MergeIndices(net_->columnMap, a, b, p);
            MergeIndices(net_->rowMap, 0, out, p);
            --net_->equationCount;
        }
        net_->nullors.push_back({"", static_cast<std::int16_t>(a), static_cast<std::int16_t>(b),
                                 static_cast<std::int16_t>(out)});
        return *this;
    }

    std::unique_ptr<Netlist> Finish() {
        Netlist& c = *net_;
        assert(c.equationCount <= MaxEquations);
        for (int e = 1; e <= c.elementCount; ++e) {
            c.elements[e].inSensitivity = c.elements[e].kind == ElementKind::Transconductor;
            c.elements[e].group = '*';
        }
        for (int e = 0; e <= c.equationCount; ++e) c.isChargeRow[e] = true;
        for (int e = 1; e <= c.elementCount; ++e) {
            const Element& el = c.elements[e];
            if (el.kind == ElementKind::Capacitor) continue;
            for (int p = 1; p <= c.phaseCount; ++p) {
                c.isChargeRow[c.rowMap[p][el.node1]] = false;
                c.isChargeRow[c.rowMap[p][el.node2]] = false;
                if (el.kind == ElementKind::VoltageSource ||
                    el.kind == ElementKind::VoltageAmplifier) {
                    c.isChargeRow[c.rowMap[p][el.branchVariable]] = false;
                }
            }
        }
        int count = 0;
        for (int e = 1; e <= c.equationCount; ++e) count += c.isChargeRow[e] ? 1 : 0;
        c.chargeRowCount = static_cast<std::int16_t>(count);
        c.complexityOrder =
            static_cast<std::int16_t>(count / c.phaseCount + (count % c.phaseCount != 0 ? 1 : 0));
        return std::move(net_);
    }

  private:
    CircuitBuilder& Add(ElementKind kind, int a, int b, double value) {
        Netlist& c = *net_;
        ++c.elementCount;
        assert(c.elementCount <= MaxElements);
        Element& el = c.elements[c.elementCount];
        el = Element{};
        el.name =
            std::string(1, "R?ISCXGE"[static_cast<int>(kind)]) + std::to_string(c.elementCount);
        el.kind = kind;
        el.node1 = static_cast<std::int16_t>(a);
        el.node2 = static_cast<std::int16_t>(b);
        el.value = value;
        return *this;
    }
    Element& Last() { return net_->elements[net_->elementCount]; }

    void MergeIndices(IndexMap& map, int a, int b, int phase) {
        Netlist& c = *net_;
        const int x = map[phase][a], y = map[phase][b];
        assert(x != y && "forbidden circuit");
        const int hi = std::max(x, y), lo = std::min(x, y);
        for (int q = 1; q <= c.phaseCount; ++q) {
            for (int j = 1; j <= c.variableCount; ++j) {
                if (map[q][j] == hi) map[q][j] = static_cast<std::int16_t>(lo);
                if (map[q][j] > hi) --map[q][j];
            }
        }
    }

    int AddBranchVariable(int a, int b) {
        Netlist& c = *net_;
        const int v = ++c.variableCount;
        assert(v <= MaxVariables);
        for (int p = 1; p <= c.phaseCount; ++p) {
            const int x = c.rowMap[p][a], y = c.rowMap[p][b];
            assert(x != y && "forbidden circuit");
            const int hi = std::max(x, y), lo = std::min(x, y);
            for (int j = 1; j <= c.variableCount; ++j) {
                if (c.rowMap[p][j] == hi) c.rowMap[p][j] = static_cast<std::int16_t>(lo);
            }
            c.rowMap[p][v] = static_cast<std::int16_t>(hi);
            c.columnMap[p][v] = 0;
        }
        return v;
    }

    std::unique_ptr<Netlist> net_;
};

// A ring of switched-current memory cells. Cell i has gate node 2i-1 (its holding
// capacitor to ground) and drain node 2i (the transistor's output and a small output
// conductance). The cell samples in phase ((i-1) mod P) + 1, with gate and drain joined;
// in every other phase the gate holds its charge and, when groundDrainWhileHolding, the
// drain is switched to ground. Cell i's drain receives the current of a mirror of cell
// i-1's gate; cell 1 receives a source current and the mirrored output of the last cell
// (feedback). ladderNodes resistive nodes hang off the last drain.
struct DelayLineShape {
    int phases = 2;
    int cells = 4;
    bool groundDrainWhileHolding = true;
    int ladderNodes = 0;
    double feedback = 0.5;
    double drainResistance = 100;  // the cell's output conductance is its inverse
    double mirrorGain = 1;
};

inline std::unique_ptr<Netlist> DelayLine(const DelayLineShape& shape) {
    const int P = shape.phases;
    const int K = shape.cells;
    const int nodes = 2 * K + shape.ladderNodes;
    CircuitBuilder b(nodes, P);
    auto gate = [](int i) { return 2 * i - 1; };
    auto drain = [](int i) { return 2 * i; };
    for (int i = 1; i <= K; ++i) {
        const int sample = (i - 1) % P + 1;
        b.Capacitor(gate(i), 0, 1.0);
        b.Transconductor(drain(i), 0, gate(i), 0, 1.0);
        b.Resistor(drain(i), 0, shape.drainResistance);
        b.Switch(gate(i), drain(i), sample);
        const int previous = i == 1 ? K : i - 1;
        const double gain = i == 1 ? shape.feedback : shape.mirrorGain;
        // The mirror pulls the previous cell's current out of this drain.
        b.Transconductor(0, drain(i), gate(previous), 0, -gain);
    }
    b.CurrentSource(0, drain(1), 1.0);
    // Switches to ground come after all the cell switches, so every cell sees the same
    // numbering steps as in a hand-written netlist.
    if (shape.groundDrainWhileHolding) {
        for (int i = 1; i <= K; ++i) {
            const int sample = (i - 1) % P + 1;
            for (int p = 1; p <= P; ++p) {
                if (p != sample) b.Switch(drain(i), 0, p);
            }
        }
    }
    int previous = drain(K);
    for (int l = 1; l <= shape.ladderNodes; ++l) {
        const int node = 2 * K + l;
        b.Resistor(previous, node, 1.0);
        b.Resistor(node, 0, 2.0);
        previous = node;
    }
    return b.Finish();
}

// The same circuit as a netlist file's text, element for element in the builder's order.
inline std::string DelayLineText(const DelayLineShape& shape) {
    const int P = shape.phases;
    const int K = shape.cells;
    std::string t = std::to_string(2 * K + shape.ladderNodes) + " switched-current delay line\n";
    auto number = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", v);
        return std::string(text);
    };
    auto gate = [](int i) { return std::to_string(2 * i - 1); };
    auto drain = [](int i) { return std::to_string(2 * i); };
    for (int i = 1; i <= K; ++i) {
        const std::string n = std::to_string(i);
        const int previous = i == 1 ? K : i - 1;
        const double gain = i == 1 ? shape.feedback : shape.mirrorGain;
        t += "C" + n + " " + gate(i) + " 0 1\n";
        t += "G" + n + " " + drain(i) + " 0 " + gate(i) + " 0 1\n";
        t += "R" + n + " " + drain(i) + " 0 " + number(shape.drainResistance) + "\n";
        t +=
            "S" + n + " " + gate(i) + " " + drain(i) + " " + std::to_string((i - 1) % P + 1) + "\n";
        t += "GM" + n + " 0 " + drain(i) + " " + gate(previous) + " 0 " + number(-gain) + "\n";
    }
    t += "I1 0 2 1\n";
    if (shape.groundDrainWhileHolding) {
        for (int i = 1; i <= K; ++i) {
            t += "SG" + std::to_string(i) + " " + drain(i) + " 0";
            for (int p = 1; p <= P; ++p) {
                if (p != (i - 1) % P + 1) t += " " + std::to_string(p);
            }
            t += "\n";
        }
    }
    int previous = 2 * K;
    for (int l = 1; l <= shape.ladderNodes; ++l) {
        const int node = 2 * K + l;
        t += "RL" + std::to_string(l) + " " + std::to_string(previous) + " " +
             std::to_string(node) + " 1\n";
        t += "RG" + std::to_string(l) + " " + std::to_string(node) + " 0 2\n";
        previous = node;
    }
    return t;
}

// The generated circuits of the benchmarks.
inline DelayLineShape SixteenPhaseShape() {
    return {16, 31, true, 0, 0.5};
}
inline DelayLineShape TwoPhaseShape() {
    return {2, 62, false, 32, 0.5, 1, 2};
}
inline DelayLineShape FourPhaseShape() {
    return {4, 30, true, 0, 0.5};
}

}  // namespace circuits
