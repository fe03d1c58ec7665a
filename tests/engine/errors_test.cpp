// What the engine throws instead of ending the program: the desktop's message, and the file
// and line for a netlist.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/engine.h"

namespace {

// Makes calls that must fail and checks the bliv::Error each one throws. The first test walks a
// table of ErrorCase rows, runs the stored call inside a try block and compares kind, message and
// line with the row. The second looks at the combined text of what() and at the path for netlists
// parsed from memory under a given name. A call that returns normally is recorded as a failure,
// and the loop goes on to the next row.
struct ErrorCase {
    const char* what;
    // Held as a function so that the whole chain of calls runs inside the try block of the loop,
    // not while the table is being built.
    std::function<void()> call;
    bliv::ErrorKind kind;
    // Empty when the text is not to be compared, as in the wrong phase count row.
    std::string message;
    // Counted from 1 with blank lines included: in "2\n\nV1 0 0 1\n" the V1 line is 3. It is 0 for
    // an error that belongs to no netlist line.
    int line;
};

// A circuit that reads, analyses and has a valid output node, so that in the sweep rows the bad
// sweep option is what fails.
bliv::TransferFunction MemoryCell(int node = 3) {
    bliv::NumeratorOptions selection;
    selection.outputNode = node;
    return bliv::Analyse(bliv::ParseCircuit("4\nI1 0 4 1\nS1 4 1 1\nS2 4 0 2\nS3 1 2 1\nS4 1 3 2\n"
                                            "M1 1 2 0 1 0.01\nR1 3 0 1\n",
                                            {}, "cell.net"))
        .Transfer(selection);
}

TEST(EngineErrors, EachFailureIsAnErrorWithTheDesktopsText) {
    const ErrorCase cases[] = {
        {"malformed number", [] { bliv::ParseCircuit("2\nR1 1 0 1\nR2 2 0 1k\n", {}, "f.net"); },
         bliv::ErrorKind::Input, "Invalid numerical format", 3},
        {"forbidden circuit", [] { bliv::ParseCircuit("2\n\nV1 0 0 1\n", {}, "f.net"); },
         bliv::ErrorKind::Fatal, "V1: 0(v+),0(v-),1(Vs): Forbidden circuit", 3},
        {"singular system", [] { bliv::Analyse(bliv::ParseCircuit("2\nR1 1 0 1\n", {}, "f.net")); },
         bliv::ErrorKind::Fatal, "System determinant too small", 0},
        {"missing file", [] { bliv::ReadCircuit("/nonexistent/x.net"); }, bliv::ErrorKind::Input,
         "File /nonexistent/x.net not found", 0},
        {"wrong phase count for the netlist",
         [] { bliv::ParseCircuit("1\nS1 1 0 3\n", {}, "f.net"); }, bliv::ErrorKind::Fatal, "", 2},
        {"zero numerator has no roots",
         [] {
             bliv::NumeratorOptions selection;
             selection.outputNode = 3;
             selection.type = NumeratorType::Partial;  // the load holds nothing in phase 1
             bliv::Analyse(bliv::ParseCircuit("4\nI1 0 4 1\nS1 4 1 1\nS2 4 0 2\nS3 1 2 1\n"
                                              "S4 1 3 2\nM1 1 2 0 1 0.01\nR1 3 0 1\n"))
                 .Transfer(selection)
                 .Zeros();
         },
         bliv::ErrorKind::Range, "No roots to compute", 0},
        {"output node outside the circuit",
         [] {
             bliv::NumeratorOptions selection;
             // The netlist has the single node 1 besides ground, hence the range 1..1 in the
             // message.
             selection.outputNode = 9;
             bliv::Analyse(bliv::ParseCircuit("1\nR1 1 0 1\nI1 0 1 1\n")).Transfer(selection);
         },
         bliv::ErrorKind::Range, "\"Output node\" must be within 1..1, not 9", 0},
        {"empty range",
         [] {
             bliv::SweepOptions sweep;
             // The first value below the permitted range of 1..1000000.
             sweep.segments = 0;
             MemoryCell().Sweep(sweep);
         },
         bliv::ErrorKind::Range, "\"Segments\" must be within 1..1000000, not 0", 0},
        {"sampling frequency",
         [] {
             bliv::SweepOptions sweep;
             // Zero is the boundary case: the frequency must be strictly positive.
             sweep.samplingFrequencyHz = 0;
             MemoryCell().Sweep(sweep);
         },
         bliv::ErrorKind::Range, "Sampling frequency must be positive", 0},
        // The overflow of the sample loop is not lost when the "Condition number" line is
        // formatted afterwards (the formatting clears only the flags it raises itself).
        {"overflow before a number is written to the log",
         [] {
             bliv::ReadOptions read;
             read.phases = 4;
             read.mosfet.capacitancesProportional = true;
             read.mosfet.gdsProportional = true;
             bliv::Analyse(
                 bliv::ParseCircuit("6\nM1 2 5 6 1e12 1e12\nA2 4 3 3 1e-30\n"
                                    "R4 1 3 1e-30\nV7 1 2 1e30\nV9 4 6 7\n"
                                    "M10 2 3 5 0.9 7\n",
                                    read, "f.net"));
         },
         bliv::ErrorKind::Numerical, "Overflow", 0},
        {"radius",
         [] {
             bliv::AnalysisOptions options;
             options.radius = 0;
             bliv::Analyse(bliv::ParseCircuit("1\nR1 1 0 1\nI1 0 1 1\n"), options);
         },
         bliv::ErrorKind::Range, "Interpolation circle radius must be positive", 0},
        {"zero error tolerance gives up",
         [] {
             bliv::RootOptions roots;
             roots.errorTolerance = 0;  // relaxed from the smallest positive value
             roots.magnitudeTolerance = 0;
             // A low limit, so that the search ends in the error after few attempts.
             roots.maxRelaxations = 2;
             bliv::NumeratorOptions selection;
             selection.outputNode = 10;
             bliv::Analyse(
                 bliv::ReadCircuit(std::string(BLIV_SOURCE_DIR) + "/examples/si_lowpass3.net"))
                 .Transfer(selection)
                 .Poles(roots);
         },
         bliv::ErrorKind::Numerical, "The root search of the denominator did not converge", 0},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            // Reached when the call did not throw. The failure is not fatal, so the remaining rows
            // still run.
            ADD_FAILURE() << "no error";
        } catch (const bliv::Error& e) {
            // Kind and line are compared for every row, and what() is printed on a mismatch to
            // show which error came instead.
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            if (!c.message.empty()) {
                EXPECT_EQ(e.message(), c.message);
            }
            EXPECT_EQ(e.line(), c.line) << e.what();
        }
    }
}

// The name passed as the third argument is a label for the messages; the netlist text itself comes
// from the string. The expected form is name, line and message joined by colons.
TEST(EngineErrors, NetlistErrorsNameTheFile) {
    struct Case {
        const char* text;
        const char* what;
    };
    const Case cases[] = {
        {"2\nR1 1 0 1\nR2 2 0 1k\n", "filter.net:3: Invalid numerical format"},
        // A value beyond the 64-bit reals that hold it is malformed where it is read.
        {"1\nR1 1 0 1E+3012\n", "filter.net:2: Invalid numerical format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            bliv::ParseCircuit(c.text, {}, "filter.net");
            ADD_FAILURE() << "no error";
        } catch (const bliv::Error& e) {
            // Both sides are C strings, so EXPECT_EQ would compare their addresses instead of
            // their characters.
            EXPECT_STREQ(e.what(), c.what);
            EXPECT_EQ(e.path(), "filter.net");
        }
    }
}

}  // namespace
