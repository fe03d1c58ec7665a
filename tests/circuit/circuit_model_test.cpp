// The circuit model's operations: maps, merges with compaction, branch variables, MOS
// transistors.
#include "circuit/circuit_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "parse_helpers.h"

namespace {

// Checks the numbering of unknowns and equations on which the circuit elements rest, then the
// elements that a MOS transistor line expands into. The map tests call InitialiseMaps on a bare
// netlist first, because merges and branch variables rewrite the numbers it lays down; the MOSFET
// test goes through Parse instead. Entries copies one phase of a map into a vector so that a whole
// numbering is compared at once. Its count is the last index, not the length: 3 nodes give 4
// entries, with ground's 0 in front.
std::vector<int> Entries(const IndexMap& map, int phase, int count) {
    std::vector<int> entries;
    for (int j = 0; j <= count; ++j) entries.push_back(map[phase][j]);
    return entries;
}

// Node j of phase p starts at (p - 1) * nodes + j, so with 3 nodes phase 2 begins at 4. Variables
// are counted once for the whole circuit (3), equations once per phase (3 * 2 = 6).
TEST(CircuitModel, MapsStartWithOneIndexPerNodeAndPhase) {
    auto netlist = std::make_unique<Netlist>();
    InitialiseMaps(*netlist, 3, 2);
    EXPECT_EQ(Entries(netlist->columnMap, 1, 3), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Entries(netlist->rowMap, 2, 3), (std::vector<int>{0, 4, 5, 6}));
    EXPECT_EQ(netlist->variableCount, 3);
    EXPECT_EQ(netlist->equationCount, 6);
}

TEST(CircuitModel, MergeIndicesCompactsTheNumbering) {
    struct Case {
        int nodes, phases, a, b, phase;
        std::vector<int> phase1, phase2;  // entries 0..nodes after the merge
    };
    // The numbers must stay without gaps across all phases. In {3, 2, 0, 2, 1} node 2 of phase 1
    // drops to 0, so node 3 moves from 3 to 2 and phase 2 goes from 4, 5, 6 to 3, 4, 5. phase2
    // stays empty for the circuits with one phase, where it is not compared.
    const Case cases[] = {
        // Merging index 3 into 1: 4, 5, 6 become 3, 4, 5.
        {6, 1, 3, 1, 1, {0, 1, 2, 1, 3, 4, 5}, {}},
        // Merging the highest index leaves every other index unchanged.
        {6, 1, 5, 6, 1, {0, 1, 2, 3, 4, 5, 5}, {}},
        // The other phases' numbers above the merged one move down too.
        {3, 2, 1, 3, 1, {0, 1, 2, 1}, {0, 3, 4, 5}},
        {3, 2, 2, 3, 2, {0, 1, 2, 3}, {0, 4, 5, 5}},
        // A merge with ground removes the index: it becomes 0.
        {3, 2, 0, 2, 1, {0, 1, 0, 2}, {0, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " with " << c.b << " in phase " << c.phase);
        auto netlist = std::make_unique<Netlist>();
        InitialiseMaps(*netlist, c.nodes, c.phases);
        ASSERT_EQ(MergeIndices(*netlist, netlist->columnMap, c.a, c.b, c.phase), ModelStatus::Ok);
        EXPECT_EQ(Entries(netlist->columnMap, 1, c.nodes), c.phase1);
        if (c.phases > 1) {
            EXPECT_EQ(Entries(netlist->columnMap, 2, c.nodes), c.phase2);
        }
        EXPECT_EQ(Entries(netlist->rowMap, 1, c.nodes)[c.nodes], c.nodes)
            << "the other map is untouched";
    }
    // After the first merge nodes 1 and 2 share one row number. Merging them again, even in the
    // other order, has no index left to remove and must be reported instead of shrinking the
    // numbering a second time.
    auto netlist = std::make_unique<Netlist>();
    InitialiseMaps(*netlist, 3, 1);
    ASSERT_EQ(MergeIndices(*netlist, netlist->rowMap, 1, 2, 1), ModelStatus::Ok);
    EXPECT_EQ(MergeIndices(*netlist, netlist->rowMap, 2, 1, 1), ModelStatus::ForbiddenCircuit);
    EXPECT_EQ(FailureText(ModelStatus::ForbiddenCircuit, "S2: 2(a),1(b),1"),
              "S2: 2(a),1(b),1: Forbidden circuit");
}

// With 2 nodes the branch variable gets the next index, 3. The rows start as 1, 2 in phase 1 and
// 3, 4 in phase 2; node 1 gives up rows 1 and 3 and index 3 takes them over. Nothing is removed,
// so the equation count stays at 4.
TEST(CircuitModel, BranchVariableReusesTheFreedEquation) {
    // A source from node 1 to ground: node 1's equation goes to the discarded equation 0 and
    // its number holds the source relation.
    auto netlist = std::make_unique<Netlist>();
    InitialiseMaps(*netlist, 2, 2);
    std::int16_t v = 0;
    ASSERT_EQ(AddBranchVariable(*netlist, 1, 0, v), ModelStatus::Ok);
    EXPECT_EQ(v, 3);
    for (int p = 1; p <= 2; ++p) {
        EXPECT_EQ(netlist->rowMap[p][1], 0);
        EXPECT_EQ(netlist->rowMap[p][v], (p - 1) * 2 + 1);
        EXPECT_EQ(netlist->columnMap[p][v], 0);
        EXPECT_EQ(netlist->columnMap[p][1], (p - 1) * 2 + 1) << "the node's unknown stays";
    }
    EXPECT_EQ(netlist->equationCount, 4);
    // Between two nodes the higher equation number is freed; no compaction.
    std::int16_t w = 0;
    // Argument 3 is the branch variable of the first call, used here like a node. In phase 1 its
    // row is 1 and node 2's is 2: both end on 1, and the freed 2 goes to the new index 4.
    ASSERT_EQ(AddBranchVariable(*netlist, 2, 3, w), ModelStatus::Ok);
    EXPECT_EQ(netlist->rowMap[1][2], 1);
    EXPECT_EQ(netlist->rowMap[1][3], 1);
    EXPECT_EQ(netlist->rowMap[1][4], 2);
}

TEST(CircuitModel, CountElementStopsBeyondTheLimit) {
    auto netlist = std::make_unique<Netlist>();
    // Starting one below the limit, the first call reaches exactly 400 and is accepted; the second
    // would make 401.
    netlist->elementCount = MaxElements - 1;
    EXPECT_EQ(CountElement(*netlist), ModelStatus::Ok);
    EXPECT_EQ(CountElement(*netlist), ModelStatus::TooManyElements);
    EXPECT_EQ(FailureText(ModelStatus::TooManyElements, ""),
              "The maximum number of effective elements is 400");
    EXPECT_EQ(FailureText(ModelStatus::TooManyVariables, ""),
              "The maximum number of variables is 200");
}

// One element that a MOS line must produce; a case lists them in the order in which they are
// stored.
struct ExpectedElement {
    const char* name;
    ElementKind kind;
    int node1, node2;
    double value;
};

TEST(CircuitModel, MosfetExpansionFollowsTheOptions) {
    MosfetOptions asRead;  // "1,0", Gds "as read"
    MosfetOptions gdsProportional;
    gdsProportional.gdsProportional = true;
    gdsProportional.gdsPerGm = 0.01L;
    MosfetOptions capacitancesProportional;
    capacitancesProportional.capacitancesProportional = true;
    capacitancesProportional.cgsPerGm = 1;
    capacitancesProportional.cgdPerGm = 0.01L;
    // The later option sets are copies of earlier ones, so the order of these statements matters.
    // scaled, for instance, keeps cgdPerGm = 0.01 from capacitancesProportional, which gives the
    // last case its Cgd of 0.01 * 3 = 0.03.
    MosfetOptions noCgd = capacitancesProportional;
    noCgd.cgdPerGm = 0;
    MosfetOptions noGds = gdsProportional;
    noGds.gdsPerGm = 0;
    MosfetOptions scaled = capacitancesProportional;
    scaled.cgsPerGm = 0.5L;
    scaled.gdsProportional = true;
    scaled.gdsPerGm = 0.1L;

    struct Case {
        const char* title;
        const char* line;
        MosfetOptions options;
        const char* listing;
        std::vector<ExpectedElement> elements;
    };
    // Gds is listed as a conductance but stored as a resistor: 0.01 * 2 = 0.02 becomes 1 / 0.02 =
    // 50, and the 0.5 on the line is ignored. A Gds or Cgd of 0 adds no element. In the last case
    // the name is cut to five characters, so the 5 of M12345 is read as the drain node and the
    // other fields shift by one.
    const Case cases[] = {
        {"Gds 0 with 1,0",
         "M1 1 2 0 2 0",
         asRead,
         "M1: 1(d),2(g),0(s),2(Gm)",
         {{"Gm_M1", ElementKind::Transconductor, 1, 0, 2},
          {"CgsM1", ElementKind::Capacitor, 2, 0, 1}}},
        {"Gds as read",
         "M1 1 2 0 2 0.5",
         asRead,
         "M1: 1(d),2(g),0(s),2(Gm),0.5(Gds)",
         {{"Gm_M1", ElementKind::Transconductor, 1, 0, 2},
          {"Rd_M1", ElementKind::Resistor, 1, 0, 2},
          {"CgsM1", ElementKind::Capacitor, 2, 0, 1}}},
        {"Gds proportional",
         "mout 1 2 0 2 0.5",
         gdsProportional,
         "MOUT: 1(d),2(g),0(s),2(Gm),0.02(Gds)",
         {{"Gm_MOUT", ElementKind::Transconductor, 1, 0, 2},
          {"Rd_MOUT", ElementKind::Resistor, 1, 0, 50},
          {"CgsMOUT", ElementKind::Capacitor, 2, 0, 1}}},
        {"Gds proportional with factor 0",
         "M1 1 2 0 2 0.5",
         noGds,
         "M1: 1(d),2(g),0(s),2(Gm)",
         {{"Gm_M1", ElementKind::Transconductor, 1, 0, 2},
          {"CgsM1", ElementKind::Capacitor, 2, 0, 1}}},
        {"capacitances proportional",
         "M1 1 2 0 2 0",
         capacitancesProportional,
         "M1: 1(d),2(g),0(s),2(Gm),2(Cgs),0.02(Cgd)",
         {{"Gm_M1", ElementKind::Transconductor, 1, 0, 2},
          {"CgsM1", ElementKind::Capacitor, 2, 0, 2},
          {"CgdM1", ElementKind::Capacitor, 2, 1, 0.02}}},
        {"Cgd factor 0",
         "M1 1 2 0 2 0",
         noCgd,
         "M1: 1(d),2(g),0(s),2(Gm),2(Cgs)",
         {{"Gm_M1", ElementKind::Transconductor, 1, 0, 2},
          {"CgsM1", ElementKind::Capacitor, 2, 0, 2}}},
        {"everything proportional",
         "M12345 1 2 3 4 0",
         scaled,
         "M1234: 5(d),1(g),2(s),3(Gm),0.3(Gds),1.5(Cgs),0.03(Cgd)",
         {{"Gm_M1234", ElementKind::Transconductor, 5, 2, 3},
          {"Rd_M1234", ElementKind::Resistor, 5, 2, 1 / (0.1L * 3)},
          {"CgsM1234", ElementKind::Capacitor, 1, 2, 1.5},
          {"CgdM1234", ElementKind::Capacitor, 1, 5, 0.03L}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The last case puts its drain on node 5, so the circuit needs at least five nodes.
        Parsed p = Parse(std::string("5\n") + c.line + "\n", 2, c.options);
        ASSERT_TRUE(p.Ok()) << p.outcome.failureText;
        EXPECT_EQ(p.Listing(), std::vector<std::string>{c.listing});
        ASSERT_EQ(p.netlist->elementCount, static_cast<int>(c.elements.size()));
        for (std::size_t i = 0; i < c.elements.size(); ++i) {
            const Element& e = p.ElementAt(static_cast<int>(i) + 1);
            const ExpectedElement& x = c.elements[i];
            SCOPED_TRACE(x.name);
            EXPECT_EQ(e.name, x.name);
            EXPECT_EQ(e.kind, x.kind);
            EXPECT_EQ(e.node1, x.node1);
            EXPECT_EQ(e.node2, x.node2);
            // Some expected values are themselves computed, such as 1 / (0.1L * 3), so the
            // comparison allows for rounding in the last places.
            EXPECT_DOUBLE_EQ(e.value, x.value);
        }
        const Element& gm = p.ElementAt(1);
        EXPECT_TRUE(gm.inSensitivity);
        EXPECT_EQ(gm.controlMinus, gm.node2) << "controlled by gate to source";
    }
}

}  // namespace
