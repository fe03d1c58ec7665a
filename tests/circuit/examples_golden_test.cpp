// The example netlists: each reads without error and lists exactly its golden message log
// (tests/circuit/golden/<name>.log). To accept an intended change of the listing, run this
// test with BLIV_UPDATE_GOLDEN=1 and review the diff of the golden files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "parse_helpers.h"

namespace {

struct Example {
    const char* name;
    int phases;
    int equations;
    int complexityOrder;
};

// The phase count each example is written for.
const Example Examples[] = {
    {"memory_cell", 2, 4, 1},    {"si_integrator", 2, 6, 1}, {"si_biquad", 2, 8, 2},
    {"sc_integrator", 2, 4, 1},  {"three_phase", 3, 9, 2},   {"sc_lowpass", 2, 4, 1},
    {"si_memory_gate", 2, 4, 1},
};

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// The message log after "Read", with line ends as LF.
std::string LogOfReading(const Example& example) {
    const std::string relative = std::string("examples/") + example.name + ".net";
    const std::string text = ReadText(std::string(BLIV_SOURCE_DIR) + "/" + relative);
    Parsed p = Parse(text, example.phases);
    EXPECT_TRUE(p.Ok()) << p.outcome.failureText;
    EXPECT_EQ(p.netlist->equationCount, example.equations);
    EXPECT_EQ(p.netlist->complexityOrder, example.complexityOrder);
    std::string log = "Reading file " + relative + "\n";
    for (const std::string& line : p.outcome.messages) log += line + "\n";
    return log;
}

TEST(ExampleNetlists, ListingMatchesTheGoldenLog) {
    const bool update = std::getenv("BLIV_UPDATE_GOLDEN") != nullptr;
    for (const Example& example : Examples) {
        SCOPED_TRACE(example.name);
        const std::string golden =
            std::string(BLIV_SOURCE_DIR) + "/tests/circuit/golden/" + example.name + ".log";
        const std::string actual = LogOfReading(example);
        if (update) {
            std::ofstream(golden, std::ios::binary) << actual;
            continue;
        }
        EXPECT_EQ(actual, ReadText(golden));
    }
}

}  // namespace
