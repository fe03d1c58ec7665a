// The netlist parse step: format rules, listing lines, limits and refused lines.
#include "circuit/netlist_parse.h"

#include <gtest/gtest.h>

#include <vector>

#include "parse_helpers.h"

namespace {

using Lines = std::vector<std::string>;

// Runs small netlist texts through the parse step and compares the result with exact expectations:
// message lines, failure kind and text, and the counts and maps of the filled netlist. Accepted
// texts are examined through Parsed, whose Listing cuts the element lines out of the messages;
// refused texts sit in tables of Refusal rows that ExpectRefusal checks. Parse fills a new Netlist
// per call, so these cases share no state. The last test instead parses twice into one Netlist, to
// show what the second parse clears and what it keeps.
TEST(NetlistParse, MessagesInOrderForASmallCircuit) {
    Parsed p = Parse("2 a title that is ignored\nR1 1 0 1e3\nC1 2 0 1e-12\nG1 2 0 1 0 0.5\n");
    ASSERT_TRUE(p.Ok()) << p.outcome.failureText;
    const Lines expected = {
        "Number of nodes: 2",
        "Circuit description:",
        "R1: 1(a),0(b),1000(R)",
        "C1: 2(a),0(b),1E-12(C)",
        "G1: 2(i+),0(i-),1(v+),0(v-),0.5(Gm)",
        "Number of effective elements: 3",
        "Equations in the resulting system: 4",
        "Number of variables: 2",
        "Maximum complexity order (in z): 0",
    };
    // The whole log is compared, so an added, missing or reordered line fails. The 4 equations are
    // 2 nodes times 2 phases.
    EXPECT_EQ(p.outcome.messages, expected);
    EXPECT_EQ(p.netlist->nodeCount, 2);
    EXPECT_EQ(p.netlist->phaseCount, 2);
    // Node 2 carries a capacitor, but G1 also feeds its current into it, so its equation is no
    // charge row and the complexity order is 0.
    EXPECT_EQ(p.netlist->chargeRowCount, 0);
}

// One line of each letter, read into a circuit of 9 nodes with 2 phases.
TEST(NetlistParse, ListingLineOfEachElement) {
    struct Case {
        const char* line;
        const char* listing;
    };
    // Several rows fix where the name ends: at a blank, which is taken with it, or after five
    // characters. So "RLOAD7 1 2 5" gives the name RLOAD and leaves 7 as the first node, and
    // "*first stage" loses "*firs". A tab does not end a name, which makes 0 the first node of the
    // last row. An A line gives its minus input, plus input and output in that order, while the
    // listing starts with the output.
    const Case cases[] = {
        {"V1 1 0 1.5 rest ignored", "V1: 1(v+),0(v-),1.5(Vs)"},
        {"E1 1 0 2 0 -10", "E1: 1(vo+),0(vo-),2(vi+),0(vi-),-10(Av)"},
        {"A1 2 3 1 1e6", "A1: 1(vo+),0(vo-),3(vi+),2(vi-),1E+6(Av)"},
        {"R1 1 2 1e3", "R1: 1(a),2(b),1000(R)"},
        {"C1 1 0 1e-12", "C1: 1(a),0(b),1E-12(C)"},
        {"I1 0 1 2.5E3", "I1: 0(i+),1(i-),2500(Is)"},
        {"G1 1 0 2 0 -0.01", "G1: 1(i+),0(i-),2(v+),0(v-),-0.01(Gm)"},
        {"M1 1 2 0 2 0.5", "M1: 1(d),2(g),0(s),2(Gm),0.5(Gds)"},
        {"S1 1 2 1 2  ", "S1: 1(a),2(b),1,2"},
        {"S1 1 2", "S1: 1(a),2(b)"},
        {"O1 1 0 2", "O1: 1(-/+),0(+/-),2(vo)"},
        {"* first stage", "first stage"},
        {"*first stage", "t stage"},
        {"r1 1 2 1e3", "R1: 1(a),2(b),1000(R)"},
        {"RLOAD7 1 2 5", "RLOAD: 7(a),1(b),2(R)"},
        {"R1\t1 0 5 7", "R1\t1: 0(a),5(b),7(R)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Nine nodes are enough for every row; the highest node number, 7, comes from the cut
        // RLOAD7.
        Parsed p = Parse(std::string("9\n") + c.line + "\n");
        ASSERT_TRUE(p.Ok()) << p.outcome.failureText;
        EXPECT_EQ(p.Listing(), Lines{c.listing});
    }
}

TEST(NetlistParse, ElementsAreStoredWithTheirFields) {
    Parsed p = Parse(
        "4\nV1 1 0 1.5\nE1 2 0 3 4 -10\nA1 1 2 3 100\nr1 1 2 1e3\nC1 3 0 2\nI1 0 4 0.25\n"
        "G1 2 0 3 1 -0.01\n");
    ASSERT_TRUE(p.Ok()) << p.outcome.failureText;
    ASSERT_EQ(p.netlist->elementCount, 7);
    struct Expected {
        const char* name;
        ElementKind kind;
        int node1, node2, controlPlus, controlMinus;
        double value;
        int branchVariable;
    };
    // Branch variables are numbered on from the 4 nodes in line order: V1 gets 5, E1 6 and A1 7,
    // and the other kinds hold 0. "A1 1 2 3 100" is stored in the form of an E line: output 3
    // against ground, plus control 2, minus control 1.
    const Expected expected[] = {
        {"V1", ElementKind::VoltageSource, 1, 0, 0, 0, 1.5, 5},
        {"E1", ElementKind::VoltageAmplifier, 2, 0, 3, 4, -10, 6},
        {"A1", ElementKind::VoltageAmplifier, 3, 0, 2, 1, 100, 7},
        {"R1", ElementKind::Resistor, 1, 2, 0, 0, 1e3, 0},
        {"C1", ElementKind::Capacitor, 3, 0, 0, 0, 2, 0},
        {"I1", ElementKind::CurrentSource, 0, 4, 0, 0, 0.25, 0},
        {"G1", ElementKind::Transconductor, 2, 0, 3, 1, -0.01, 0},
    };
    for (int i = 0; i < 7; ++i) {
        // Elements are stored from index 1, so row i of the table is element i + 1.
        const Element& e = p.ElementAt(i + 1);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(e.name, expected[i].name);
        EXPECT_EQ(e.kind, expected[i].kind);
        EXPECT_EQ(e.node1, expected[i].node1);
        EXPECT_EQ(e.node2, expected[i].node2);
        EXPECT_EQ(e.controlPlus, expected[i].controlPlus);
        EXPECT_EQ(e.controlMinus, expected[i].controlMinus);
        EXPECT_EQ(e.value, expected[i].value);
        EXPECT_EQ(e.branchVariable, expected[i].branchVariable);
        EXPECT_EQ(e.inSensitivity, e.kind == ElementKind::Transconductor);
        EXPECT_EQ(e.group, '*');
    }
    // 4 nodes and 3 branch variables make 7 variables, yet the equations stay at 4 nodes times 2
    // phases = 8.
    EXPECT_EQ(p.netlist->variableCount, 7);
    EXPECT_EQ(p.netlist->equationCount, 8) << "branch variables reuse freed equations";
}

TEST(NetlistParse, CommentMadeOfAStarAloneSwallowsTheNextLineStart) {
    // The name token runs through the line end into the next line.
    Parsed lf = Parse("3\n*\nR1 1 2 5\nR2 1 0 1\n");
    ASSERT_TRUE(lf.Ok());
    // With LF the name is the star, the line end and "R1", four characters, so the blank after
    // them ends the name and is taken too. R1 turns into comment text, and R2 is the one element
    // stored.
    EXPECT_EQ(lf.Listing(), (Lines{"1 2 5", "R2: 1(a),0(b),1(R)"}));
    EXPECT_EQ(lf.netlist->elementCount, 1);
    Parsed crlf = Parse("3\r\n*\r\nR1 1 2 5\r\nR2 1 0 1\r\n");
    ASSERT_TRUE(crlf.Ok());
    EXPECT_EQ(crlf.Listing(), (Lines{" 1 2 5", "R2: 1(a),0(b),1(R)"}))
        << "five characters taken (*, CR, LF, R, 1): the blank stays in the text";
}

TEST(NetlistParse, LinesWithoutSkippedRestContinueOnTheSameLine) {
    Parsed g = Parse("2\nG1 1 0 2 0 1e-3 R2 2 0 1e3\n");
    ASSERT_TRUE(g.Ok()) << g.outcome.failureText;
    // A G line stops reading after its last number, so what follows on the same line is read as
    // the next element.
    EXPECT_EQ(g.Listing(),
              (Lines{"G1: 1(i+),0(i-),2(v+),0(v-),0.001(Gm)", "R2: 2(a),0(b),1000(R)"}));
    Parsed o = Parse("3\nO1 1 0 2 R2 2 0 1e3\n");
    ASSERT_TRUE(o.Ok()) << o.outcome.failureText;
    // O1 is not counted as an element. The count of 1 is R2, which proves that reading went on
    // behind the amplifier.
    EXPECT_EQ(o.netlist->elementCount, 1);
    Parsed r = Parse("2\nR1 1 0 5 G1 1 0 2 0 1e-3 R2 2 0 1e3\n");
    ASSERT_TRUE(r.Ok());
    // An R line does skip its rest, so both G1 and R2 disappear here without an error.
    EXPECT_EQ(r.Listing(), Lines{"R1: 1(a),0(b),5(R)"});
    EXPECT_EQ(r.netlist->elementCount, 1);
}

TEST(NetlistParse, BlankLinesAndIndentationBetweenElements) {
    // The tab in front of R2 is skipped as indentation, although a tab inside a name is kept as
    // part of it.
    Parsed p = Parse("2\n\n   \t\n  R1 1 0 5\n\n\tR2 2 0 5\n   \n");
    ASSERT_TRUE(p.Ok());
    EXPECT_EQ(p.netlist->elementCount, 2);
}

TEST(NetlistParse, SwitchesMergeInTheirPhasesAndAddNoElement) {
    Parsed none = Parse("3\nS1 1 2\nR1 1 0 1\n");
    ASSERT_TRUE(none.Ok());
    // A switch without phases is never closed, so nothing merges and 3 nodes in 2 phases keep
    // their 6 equations.
    EXPECT_EQ(none.netlist->equationCount, 6);
    EXPECT_EQ(none.netlist->elementCount, 1);

    Parsed both = Parse("3\nS1 1 2 1 2\n");
    ASSERT_TRUE(both.Ok());
    // Closing the switch takes one equation from each phase: 6 - 2 = 4.
    EXPECT_EQ(both.netlist->equationCount, 4);
    EXPECT_EQ(both.netlist->elementCount, 0);
    for (int p = 1; p <= 2; ++p) {
        // The maps are indexed by phase, then node. Merged nodes must share the column as well as
        // the row, or the system would not stay square.
        EXPECT_EQ(both.netlist->columnMap[p][1], both.netlist->columnMap[p][2]);
        EXPECT_EQ(both.netlist->rowMap[p][1], both.netlist->rowMap[p][2]);
    }
    // Phase 1 uses up columns 1 and 2, so the first column of phase 2 is 3.
    EXPECT_EQ(both.netlist->columnMap[2][1], 3) << "phase 2 renumbered after phase 1's merge";
}

TEST(NetlistParse, OperationalAmplifierIsANullorInEveryPhase) {
    Parsed p = Parse("3\nO1 1 0 2\nR1 2 1 1\nC1 1 3 1\nR2 3 0 1\n");
    ASSERT_TRUE(p.Ok()) << p.outcome.failureText;
    // In each phase the amplifier removes one column (node 1 tied to ground) and one row (the
    // equation of node 2), which leaves 2 times (3 - 1) = 4 equations.
    EXPECT_EQ(p.netlist->equationCount, 4);
    for (int q = 1; q <= 2; ++q) {
        EXPECT_EQ(p.netlist->columnMap[q][1], 0) << "the input follows the grounded input";
        EXPECT_EQ(p.netlist->rowMap[q][2], 0) << "the output equation is discarded";
    }
}

// A text that must be refused, with the complete outcome expected. The listing line is compared as
// far as it had been built when reading stopped, so it also records the order in which a line is
// read and checked.
struct Refusal {
    const char* text;
    int phases;
    ParseFailure failure;
    const char* message;      // fatal text; empty for the run-time exit
    const char* listingLine;  // the line being read, empty when none
};

// All three results are compared exactly. The trace carries the netlist text, because a failure
// reported from this shared function would not tell which row caused it.
void ExpectRefusal(const Refusal& r) {
    SCOPED_TRACE(r.text);
    Parsed p = Parse(r.text, r.phases);
    EXPECT_EQ(p.outcome.failure, r.failure);
    EXPECT_EQ(p.outcome.failureText, r.message);
    EXPECT_EQ(p.outcome.listingLine, r.listingLine);
}

TEST(NetlistParse, MalformedNumbersEndThroughTheRunTimeExit) {
    // An R line lists its fields only once all its numbers are read, so "1k" leaves just "R1: ". A
    // switch lists its nodes and then each phase as it goes, so the semicolon leaves "S1:
    // 1(a),2(b),1". RLOADX fails because the name ends after five characters and X is then read as
    // the first node.
    const Refusal cases[] = {
        {"2\nR1 1 2 1k\n", 2, ParseFailure::InvalidNumber, "", "R1: "},
        {"9\nRLOADX 1 2 5\n", 2, ParseFailure::InvalidNumber, "", "RLOAD: "},
        {"x nodes\n", 2, ParseFailure::InvalidNumber, "", ""},
        {"3\nS1 1 2 1 ; closed in phase 1\n", 2, ParseFailure::InvalidNumber, "",
         "S1: 1(a),2(b),1"},
        // Beyond the 64-bit reals that hold the values (a 1e400 would be an infinity).
        {"2\nR1 1 2 1e400\n", 2, ParseFailure::InvalidNumber, "", "R1: "},
        {"2\nI1 0 1 -1.8e308\n", 2, ParseFailure::InvalidNumber, "", "I1: "},
        {"2\nM1 1 2 0 1e309 0\n", 2, ParseFailure::InvalidNumber, "", "M1: "},
    };
    for (const Refusal& r : cases) ExpectRefusal(r);
    // The largest 64-bit real is a value like any other.
    EXPECT_EQ(Parse("2\nR1 1 2 1.7976931348623157e308\n", 2).outcome.failure, ParseFailure::None);
}

TEST(NetlistParse, StructuralErrorsNameTheListingLine) {
    // "Unknown element" is added straight after a listing line that already ends in a colon and a
    // blank, hence the two blanks; the other texts bring their own colon. "xtra" is reached
    // because a G line does not skip its rest, and it is named in capitals. S2 passes phase 2 and
    // stops at phase 1, where S1 has already joined the same nodes.
    const Refusal cases[] = {
        {"2\nS1 1 2 3\n", 2, ParseFailure::Fatal, "S1: 1(a),2(b),3: Invalid phase",
         "S1: 1(a),2(b),3"},
        {"2\nS1 1 2 1 0\n", 2, ParseFailure::Fatal, "S1: 1(a),2(b),1,0: Invalid phase",
         "S1: 1(a),2(b),1,0"},
        {"2\nX1 1 2\n", 2, ParseFailure::Fatal, "X1:  Unknown element", "X1: "},
        {"3\nG1 1 0 2 0 1e-3 xtra 1\n", 2, ParseFailure::Fatal, "XTRA:  Unknown element", "XTRA: "},
        // Parallel switches closed in the same phase.
        {"2\nS1 1 2 1\nS2 2 1 2 1\n", 2, ParseFailure::Fatal,
         "S2: 2(a),1(b),2,1: Forbidden circuit", "S2: 2(a),1(b),2,1"},
        // An operational amplifier with its output at ground.
        {"2\nO1 1 2 0\n", 2, ParseFailure::Fatal, "O1: 1(-/+),2(+/-),0(vo): Forbidden circuit",
         "O1: 1(-/+),2(+/-),0(vo)"},
        // A source across a closed switch, and a loop of sources.
        {"2\nS1 1 2 2\nV1 1 2 1\n", 2, ParseFailure::Fatal,
         "V1: 1(v+),2(v-),1(Vs): Forbidden circuit", "V1: 1(v+),2(v-),1(Vs)"},
        {"2\nV1 1 0 1\nE1 1 0 2 0 3\n", 2, ParseFailure::Fatal,
         "E1: 1(vo+),0(vo-),2(vi+),0(vi-),3(Av): Forbidden circuit",
         "E1: 1(vo+),0(vo-),2(vi+),0(vi-),3(Av)"},
        {"2\nV1 0 0 1\n", 2, ParseFailure::Fatal, "V1: 0(v+),0(v-),1(Vs): Forbidden circuit",
         "V1: 0(v+),0(v-),1(Vs)"},
    };
    for (const Refusal& r : cases) ExpectRefusal(r);
}

// Lines the format accepts but the model cannot use.
TEST(NetlistParse, RefusedLinesNameTheListingLine) {
    // The point of the check shows in the listing line. A switch has its nodes checked before any
    // phase is read, so "S1 1 201 1" stops without its phase, and M1 stops after Gm and before
    // Gds. Control nodes are checked as well as output nodes: G1 is refused for its 7.
    const Refusal cases[] = {
        {"2\nR1 1 3 5\n", 2, ParseFailure::Fatal, "R1: 1(a),3(b),5(R): Invalid node",
         "R1: 1(a),3(b),5(R)"},
        {"2\nR1 -1 0 5\n", 2, ParseFailure::Fatal, "R1: -1(a),0(b),5(R): Invalid node",
         "R1: -1(a),0(b),5(R)"},
        {"2\nC1 1 40000 5\n", 2, ParseFailure::Fatal, "C1: 1(a),40000(b),5(C): Invalid node",
         "C1: 1(a),40000(b),5(C)"},
        {"2\nS1 1 201 1\n", 2, ParseFailure::Fatal, "S1: 1(a),201(b): Invalid node",
         "S1: 1(a),201(b)"},
        {"2\nO1 1 2 3\n", 2, ParseFailure::Fatal, "O1: 1(-/+),2(+/-),3(vo): Invalid node",
         "O1: 1(-/+),2(+/-),3(vo)"},
        {"2\nG1 1 0 2 7 1\n", 2, ParseFailure::Fatal,
         "G1: 1(i+),0(i-),2(v+),7(v-),1(Gm): Invalid node", "G1: 1(i+),0(i-),2(v+),7(v-),1(Gm)"},
        {"2\nM1 1 3 0 1 0\n", 2, ParseFailure::Fatal, "M1: 1(d),3(g),0(s),1(Gm): Invalid node",
         "M1: 1(d),3(g),0(s),1(Gm)"},
        {"2\nA1 1 2 9 5\n", 2, ParseFailure::Fatal,
         "A1: 9(vo+),0(vo-),2(vi+),1(vi-),5(Av): Invalid node",
         "A1: 9(vo+),0(vo-),2(vi+),1(vi-),5(Av)"},
        {"2\nI1 0 -3 1\n", 2, ParseFailure::Fatal, "I1: 0(i+),-3(i-),1(Is): Invalid node",
         "I1: 0(i+),-3(i-),1(Is)"},
        {"2\nV1 5 0 1\n", 2, ParseFailure::Fatal, "V1: 5(v+),0(v-),1(Vs): Invalid node",
         "V1: 5(v+),0(v-),1(Vs)"},
        {"2\nR1 1 0 0\n", 2, ParseFailure::Fatal, "R1: 1(a),0(b),0(R): Zero value",
         "R1: 1(a),0(b),0(R)"},
        {"2\nE1 1 0 2 0 0\n", 2, ParseFailure::Fatal,
         "E1: 1(vo+),0(vo-),2(vi+),0(vi-),0(Av): Zero value",
         "E1: 1(vo+),0(vo-),2(vi+),0(vi-),0(Av)"},
        {"2\nA1 1 2 1 0\n", 2, ParseFailure::Fatal,
         "A1: 1(vo+),0(vo-),2(vi+),1(vi-),0(Av): Zero value",
         "A1: 1(vo+),0(vo-),2(vi+),1(vi-),0(Av)"},
    };
    for (const Refusal& r : cases) ExpectRefusal(r);
    // Values that become 0 when stored as 64-bit reals are as zero.
    for (const char* text : {"2\nR1 1 0 1e-400\n", "2\nA1 1 2 1 -2e-350\n"}) {
        SCOPED_TRACE(text);
        // The smallest positive 64-bit real is about 4.9e-324, so 1e-400 and -2e-350 are both
        // stored as zero and must be refused like a written 0.
        const ParseOutcome outcome = Parse(text).outcome;
        EXPECT_EQ(outcome.failure, ParseFailure::Fatal);
        // Only the end of the text is compared, which keeps the test independent of how such a
        // tiny value is printed.
        EXPECT_TRUE(outcome.failureText.ends_with(": Zero value")) << outcome.failureText;
    }
    EXPECT_TRUE(Parse("2\nC1 1 0 0\nG1 1 0 2 0 0\nR1 1 0 1\nR2 2 0 1\n").Ok())
        << "a zero capacitance or transconductance has no reciprocal to fail";
}

TEST(NetlistParse, TextEndingInsideAnElementLineIsRefused) {
    // Blank lines after the last number, as in the G1 row, do not complete an element. The listing
    // line holds only the name, even where some nodes were already read. Where the node count
    // itself is missing there is no element yet, so the listing line is empty.
    const Refusal cases[] = {
        {"2\nR1 1 2", 2, ParseFailure::Fatal, "R1: Incomplete element", "R1: "},
        {"2\nR1 1 0 5\nG1 1 0 2\n\n  ", 2, ParseFailure::Fatal, "G1: Incomplete element", "G1: "},
        {"2\nM1 1 2 0 1", 2, ParseFailure::Fatal, "M1: Incomplete element", "M1: "},
        {"2\nS1 1", 2, ParseFailure::Fatal, "S1: Incomplete element", "S1: "},
        {"2\nR", 2, ParseFailure::Fatal, "R: Incomplete element", "R: "},
        {"", 2, ParseFailure::Fatal, "Number of nodes missing", ""},
        {" \r\n ", 2, ParseFailure::Fatal, "Number of nodes missing", ""},
    };
    for (const Refusal& r : cases) ExpectRefusal(r);
    Parsed p = Parse("2\nR1 1 0 5\nV1 1");
    // The unfinished V1 line is reported through listingLine alone and does not enter the
    // messages.
    EXPECT_EQ(p.outcome.messages.back(), "R1: 1(a),0(b),5(R)") << "earlier lines stay listed";
}

TEST(NetlistParse, LastLineWithoutLineEndIsComplete) {
    Parsed p = Parse("3\nR1 1 0 5\nS1 1 2 1\nO1 2 3 1");
    ASSERT_TRUE(p.Ok()) << p.outcome.failureText;
    // The end of the text directly behind the last number counts as the end of that number, so O1
    // has all three of its nodes.
    EXPECT_EQ(p.Listing().back(), "O1: 2(-/+),3(+/-),1(vo)");
}

TEST(NetlistParse, NodeAndVariableLimits) {
    Parsed tooMany = Parse("201 nodes\nR1 1 0 1\n");
    EXPECT_EQ(tooMany.outcome.failure, ParseFailure::Fatal);
    EXPECT_EQ(tooMany.outcome.failureText, "The maximum number of variables is 200");
    // The count line is logged before the limit is tested, so the refused number can be read in
    // the log; nothing follows it.
    EXPECT_EQ(tooMany.outcome.messages, Lines{"Number of nodes: 201"});

    // One phase keeps this at 200 equations, well under the limit of 500, so only the variable
    // limit is in play.
    EXPECT_TRUE(Parse("200\n", 1).Ok());
    // The nodes already take all 200 variables, and the branch variable of V1 would be number 201.
    Parsed branch = Parse("200\nV1 1 0 1\n", 1);
    EXPECT_EQ(branch.outcome.failureText, "The maximum number of variables is 200");

    Parsed negative = Parse("-1\n");
    EXPECT_EQ(negative.outcome.failureText, "Invalid number of nodes");
    EXPECT_EQ(negative.outcome.messages, Lines{"Number of nodes: -1"});
}

TEST(NetlistParse, ElementLimitCountsEveryLine) {
    std::string text = "2\n";
    // The same name on every line is accepted, so names need not be unique.
    for (int i = 0; i < 400; ++i) text += "R1 1 0 1\n";
    Parsed full = Parse(text);
    ASSERT_TRUE(full.Ok());
    EXPECT_EQ(full.netlist->elementCount, 400);

    Parsed over = Parse(text + "R1 1 0 1\n");
    EXPECT_EQ(over.outcome.failureText, "The maximum number of effective elements is 400");
    // A line is counted before it is known to be a comment.
    Parsed comment = Parse(text + "* one more\n");
    EXPECT_EQ(comment.outcome.failureText, "The maximum number of effective elements is 400");

    std::string mosfets = "2\n";
    // A MOSFET line can turn into more than one element. 199 of these lines and two resistors
    // still fit into 400, so each takes at most two places, but a further MOSFET with a nonzero
    // Gds no longer fits.
    for (int i = 0; i < 199; ++i) mosfets += "M1 1 2 0 1 0\n";
    EXPECT_TRUE(Parse(mosfets + "R1 1 0 1\nR2 2 0 1\n").Ok());
    EXPECT_EQ(Parse(mosfets + "M1 1 2 0 1 1\n").outcome.failureText,
              "The maximum number of effective elements is 400");
}

TEST(NetlistParse, EquationLimitIsCheckedAfterTheCountLine) {
    // 167 nodes in 3 phases: 501 equations; one switch brings them to 500.
    Parsed accepted = Parse("167\nS1 1 2 1\n", 3);
    ASSERT_TRUE(accepted.Ok()) << accepted.outcome.failureText;
    EXPECT_EQ(accepted.netlist->equationCount, 500);

    Parsed refused = Parse("167\n", 3);
    EXPECT_EQ(refused.outcome.failure, ParseFailure::Fatal);
    EXPECT_EQ(refused.outcome.failureText, "The maximum number of equations is 500");
    // All lines have been read by the time this limit is tested, so the listing counts as complete
    // and the log ends with the number that was too large, 501.
    EXPECT_TRUE(refused.outcome.listingComplete);
    ASSERT_FALSE(refused.outcome.messages.empty());
    EXPECT_EQ(refused.outcome.messages.back(), "Equations in the resulting system: 501");
}

// The charge rows of a netlist built to have `rows` of them: nodes with only a capacitor are
// charge rows in every phase; a capacitor node switched onto a resistor node is one in the
// phases where the switch is open.
std::string NetlistWithChargeRows(int rows, int phases) {
    // For 7 rows in 3 phases, whole is 2 and rest is 1. Two capacitor nodes give 2 times 3 = 6
    // rows, and the switched pair adds the seventh, so the netlist has 4 nodes.
    const int whole = rows / phases;
    const int rest = rows % phases;
    const int nodes = whole + (rest ? 2 : 0);
    std::string text = std::to_string(nodes) + "\n";
    for (int n = 1; n <= whole; ++n)
        text += "C" + std::to_string(n) + " " + std::to_string(n) + " 0 1\n";
    if (rest) {
        const int capacitorNode = whole + 1, resistorNode = whole + 2;
        text += "CX " + std::to_string(capacitorNode) + " 0 1\n";
        text += "RX " + std::to_string(resistorNode) + " 0 1\n";
        text += "SX " + std::to_string(capacitorNode) + " " + std::to_string(resistorNode);
        // The switch closes in the first phases - rest phases, here 1 and 2 of 3. There the
        // capacitor node is joined to the resistor node and gives no charge row; it gives one in
        // each of the remaining rest phases.
        for (int p = 1; p <= phases - rest; ++p) text += " " + std::to_string(p);
        text += "\n";
    }
    return text;
}

TEST(NetlistParse, ComplexityOrderAndTheRootsIntroducedAtZero) {
    struct Case {
        int phases, chargeRows, complexityOrder;
        const char* introduced;  // the line, or nullptr when none is written
    };
    // The order is the number of charge rows divided by the phases, rounded up, and the introduced
    // roots fill the gap: 7 rows in 3 phases give order 3 and 3 times 3 - 7 = 2 roots. When the
    // division is exact, as for 6 rows in 3 phases, no line is written.
    const Case cases[] = {
        {2, 3, 2, "Introduced 1 extra zeros/poles at zero in z^(1/2)"},
        {3, 4, 2, "Introduced 2 extra zeros/poles at zero in z^(1/3)"},
        {3, 5, 2, "Introduced 1 extra zeros/poles at zero in z^(1/3)"},
        {4, 5, 2, "Introduced 3 extra zeros/poles at zero in z^(1/4)"},
        {3, 7, 3, "Introduced 2 extra zeros/poles at zero in z^(1/3)"},
        {3, 6, 2, nullptr},
        {1, 5, 5, nullptr},
        {16, 1, 1, "Introduced 15 extra zeros/poles at zero in z^(1/16)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.phases) + " phases, " + std::to_string(c.chargeRows) +
                     " rows");
        Parsed p = Parse(NetlistWithChargeRows(c.chargeRows, c.phases), c.phases);
        ASSERT_TRUE(p.Ok()) << p.outcome.failureText;
        // This also confirms that the helper built the number of rows asked for, on which the
        // expected order depends.
        EXPECT_EQ(p.netlist->chargeRowCount, c.chargeRows);
        EXPECT_EQ(p.netlist->complexityOrder, c.complexityOrder);
        const Lines& m = p.outcome.messages;
        const std::string order =
            "Maximum complexity order (in z): " + std::to_string(c.complexityOrder);
        // The checks below index the last two messages, so a shorter log has to stop the test
        // here.
        ASSERT_GE(m.size(), 2u);
        EXPECT_EQ(m.back(), order);
        if (c.introduced) {
            EXPECT_EQ(m[m.size() - 2], c.introduced);
        } else {
            // Without introduced roots the variable count stands directly before the order.
            // Searching from position 0 and finding it there means that the message starts with
            // this text.
            EXPECT_EQ(m[m.size() - 2].rfind("Number of variables: ", 0), 0u);
        }
    }
    Parsed resistive = Parse("2\nR1 1 0 1\nR2 1 2 1\nV1 2 0 1\n");
    ASSERT_TRUE(resistive.Ok());
    EXPECT_EQ(resistive.netlist->chargeRowCount, 0);
    EXPECT_EQ(resistive.netlist->complexityOrder, 0);
}

TEST(NetlistParse, ChargeRowsIgnoreControlNodesButNotBranchEquations) {
    // Node 2 is only a control node and carries a capacitor: a charge row in both phases.
    // Node 3 is the output of an amplifier: its equation holds the source relation.
    Parsed p = Parse("3\nG1 1 0 2 0 1\nR1 1 0 1\nC1 2 0 1\nE1 3 0 1 0 2\nC2 3 0 1\n");
    ASSERT_TRUE(p.Ok()) << p.outcome.failureText;
    // The 2 rows are node 2 in both phases. Node 3 adds none, although C2 is the only other
    // element on it.
    EXPECT_EQ(p.netlist->chargeRowCount, 2);
    for (int q = 1; q <= 2; ++q) {
        EXPECT_TRUE(p.netlist->isChargeRow[p.netlist->rowMap[q][2]]);
        // Index 4 is the branch variable of E1, the first number after the 3 nodes.
        EXPECT_FALSE(p.netlist->isChargeRow[p.netlist->rowMap[q][4]]);
    }
}

TEST(NetlistParse, LongCommentIsCutAndNeverReadOn) {
    std::string text(300, 'x');
    Parsed p = Parse("1\n* " + text + " R1 1 0 1\nR2 1 0 1\n");
    ASSERT_TRUE(p.Ok()) << p.outcome.failureText;
    ASSERT_EQ(p.Listing().size(), 2u);
    // The first 255 characters are kept. The other 45 and the "R1 1 0 1" behind them are dropped
    // with the line, so the one element is R2.
    EXPECT_EQ(p.Listing()[0], std::string(255, 'x'));
    EXPECT_EQ(p.netlist->elementCount, 1);
}

TEST(NetlistParse, ParsingOverwritesAnEarlierCircuitButKeepsItsName) {
    Netlist netlist;
    netlist.circuitName = "filter";
    // The first circuit has more nodes, phases and elements than the second, so anything left over
    // from it would show in the checks below.
    ASSERT_EQ(ParseNetlist("3\nV1 1 0 1\nS1 1 2 1\nR1 2 3 1\nR2 3 0 1\n", 2, {}, netlist).failure,
              ParseFailure::None);
    ASSERT_EQ(ParseNetlist("1\nR1 1 0 1\n", 1, {}, netlist).failure, ParseFailure::None);
    EXPECT_EQ(netlist.circuitName, "filter");
    EXPECT_EQ(netlist.variableCount, 1);
    // Phase 2 and element 2 exist only in the first circuit; their entries must be back at 0 and
    // the empty name.
    EXPECT_EQ(netlist.rowMap[2][1], 0);
    EXPECT_EQ(netlist.elements[2].name, "");
}

}  // namespace
