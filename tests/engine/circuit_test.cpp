// A circuit read through the engine: its counts and its "Introduced ..." line.
#include <gtest/gtest.h>

#include "engine/engine.h"

namespace {

// Parses short netlists with a given number of phases and checks that the count of introduced
// roots and the text line reporting it agree. Both netlists carry a comment imitating that line.
TEST(EngineCircuit, TheIntroducedLineIsTheAnalysisOwnNotACommentReadingTheSame) {
    struct Case {
        const char* what;
        const char* text;
        int phases;
        int introduced;
        const char* line;
    };
    // The imitation says 9 in both netlists, so a 9 in either result would have come from the
    // comment. The lone resistor expects 0 and an empty line, the capacitor with a switch 1.
    const Case cases[] = {
        {"a comment that reads like the line", "1\n* Introduced 9 extra zeros\nR1 1 0 1\n", 2, 0,
         ""},
        {"a charge row in two phases",
         "2\n* Introduced 9 extra zeros\nC1 1 0 1\nS1 1 2 1\nR1 2 0 1\n", 2, 1,
         "Introduced 1 extra zeros/poles at zero in z^(1/2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bliv::ReadOptions options;
        options.phases = c.phases;
        const bliv::Circuit circuit = bliv::ParseCircuit(c.text, options);
        EXPECT_EQ(circuit.counts().introducedRoots, c.introduced);
        EXPECT_EQ(circuit.introducedLine(), c.line);
    }
}

}  // namespace
