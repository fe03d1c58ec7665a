// The continuous-time network of one clock phase, E x' + F x = L u, on the unmerged nodes:
// closed switches are branches (an on-resistance, or an ideal short when it is 0), open ones
// carry no current. Plain dense matrices, one per phase, for every analysis that follows the
// circuit inside a phase.
#pragma once

#include <Eigen/Dense>
#include <vector>

#include "circuit/netlist.h"

// One switch of an S line in one of the phases it lists: the lines' items in line order, each
// line's phases ascending.
struct SwitchItem {
    std::int16_t a = 0, b = 0, phase = 0;
};
std::vector<SwitchItem> SwitchItemsOf(const Netlist& circuit);

// The unknowns, in this order: the voltages of nodes 1..nodeCount, one current per voltage
// source and amplifier (element order), one output current per operational amplifier, one
// current per switch item (SwitchItemsOf order). The branch currents leave the first
// terminal and enter the second; an amplifier's output current enters its node c.
struct PhaseUnknowns {
    int nodes = 0;
    int branchesFrom = 0;            // the first voltage-source / amplifier current
    std::vector<int> branchElement;  // element index 1..elementCount of each such current
    int nullorsFrom = 0;             // the first operational-amplifier current
    int switchesFrom = 0;            // the first switch-item current
    int count = 0;
    int Node(int node) const { return node - 1; }  // node 1..nodeCount; -1 for ground
};

PhaseUnknowns PhaseUnknownsOf(const Netlist& circuit);

struct PhaseNetwork {
    int phase = 1;
    PhaseUnknowns unknowns;
    Eigen::MatrixXd E;  // capacitor stamps in the node rows, the same in every phase
    Eigen::MatrixXd F;  // conductances, transconductances and the branch rows of the phase
    Eigen::VectorXd L;  // current and voltage source values, for a unit input u
    std::vector<int> closedSwitches;  // the items closed in this phase (Netlist::switches index)
};

// The network of phase 1..phaseCount with every closed switch of resistance onResistance
// (>= 0; 0: an ideal short, v(a) - v(b) = 0). A closed switch's row is scaled by 1/Ron,
// (v(a) - v(b))/Ron - J = 0, so that the shift of the pencil sees 1/(Ron C).
PhaseNetwork BuildPhaseNetwork(const Netlist& circuit, int phase, double onResistance);
