// The first analysis a newcomer makes, on memory_cell.net among the examples, step by step as
// the user guide tells it: what the Messages window shows after each step, the plot's first
// values, the zoom, the "L" key and the reference. The example's comments fill the Messages
// window's first page without wrapping, so that the page on screen after "Read" begins with
// the elements and the next one holds them with the analysis and the numerator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_registry.h"
#include "platform/fault_trap.h"
#include "session_harness.h"
#include "shell/message_log.h"

namespace {

// The steps after the start, in script actions; each leaves what the next one needs.
const char* const Steps[] = {
    // 2: "Read".
    "press \"Netlist File\" \"Read\"\n"
    "windows \"read.txt\"\n",
    // 3: "Analyze", and the main menu it pops up dismissed.
    "press \"Analysis and Sampling Parameters\" \"Analyze\"\n"
    "dismiss\n",
    // 4: the output node, then "List".
    "field \"Numerator Parameters\" \"Output node\" \"3\"\n"
    "press \"Numerator Parameters\" \"List\"\n",
    // 5: the frequency response.
    "menu \"frequency response\"\n"
    "press \"Frequency Response Parameters\" \"Plot\"\n"
    "table \"plot.csv\"\n",
    // 6: the cursor, a zoom, the other frequency scale, a reference.
    "click \"Frequency Response\" 300 200 shift\n"
    "drag \"Frequency Response\" 100 50 400 300\n"
    "table \"zoom.csv\"\n"
    "key \"Frequency Response\" L\n"
    "table \"scale.csv\"\n"
    "popup \"Frequency Response\" \"save as reference\"\n"
    "log \"messages.txt\"\n",
    // 7: the end.
    "menu \"quit\"\n",
};
constexpr int LastStep = 7;

// The page the Messages window shows when the program ends: from the first character on
// screen to the last one drawn.
void WriteShownPageAtTheEnd() {
    platform::AddExitHook([] {
        const Widget& log = MessageLog();
        std::string page;
        for (int i = log.viewPos; i != log.drawPos; i = i < log.capacity ? i + 1 : 0)
            page += log.buffer[i];
        std::ofstream("page.txt", std::ios::binary) << page;
    });
}

// Steps 2 to `last` on the example, then the end.
SessionResult WalkTo(int last) {
    std::string script;
    for (int step = 2; step <= last; ++step) script += Steps[step - 2];
    if (last < LastStep) script += "quit\n";
    return RunForked(script,
                     [] {
                         RegisterAllCommands();
                         std::filesystem::copy_file(
                             std::string(BLIV_SOURCE_DIR) + "/examples/memory_cell.net",
                             "memory_cell.net");
                         WriteShownPageAtTheEnd();
                     },
                     {"memory_cell.net"});
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct Row {
    double frequency, gain;
};
std::vector<Row> Table(const SessionResult& run, const std::string& file) {
    std::vector<Row> rows;
    std::istringstream in(run.File(file));
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        Row r{};
        if (std::sscanf(line.c_str(), "%lf,%lf", &r.frequency, &r.gain) == 2) rows.push_back(r);
    }
    return rows;
}

TEST(FirstAnalysis, ReadShowsEveryElementAndTheSizesOnThePageOnScreen) {
    const SessionResult run = WalkTo(2);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TopWindow(run, "read.txt"), "Analysis and Sampling Parameters");
    EXPECT_NE(run.File("read.txt").find("\nMessages\t"), std::string::npos);
    const std::string page = run.File("page.txt");
    EXPECT_TRUE(StartsWith(page, "I1: 0(i+),4(i-),1(Is)\r\n")) << page;
    EXPECT_NE(page.find("Number of effective elements: 5\r\n"), std::string::npos) << page;
    EXPECT_TRUE(EndsWith(page, "Maximum complexity order (in z): 1\r\n")) << page;
}

TEST(FirstAnalysis, TheNumeratorIsListedUnderTheDenominatorOnThePageOnScreen) {
    const SessionResult run = WalkTo(4);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string page = run.File("page.txt");
    EXPECT_TRUE(StartsWith(page, "I1: ")) << page;
    EXPECT_TRUE(EndsWith(page,
                         "Denominator:\r\n"
                         " 0.000000000000E+0000 z^(0       )\r\n"
                         " 1.000000000000E+0000 z^(1       )\r\n"
                         "Global numerator N(3):\r\n"
                         " 0.000000000000E+0000 z^(0       )\r\n"
                         "-9.802960494069E-0001 z^(1/2     )\r\n"))
        << page;
}

TEST(FirstAnalysis, ThePlotZoomsTurnsLogarithmicWithLAndIsKeptAsAReference) {
    const SessionResult run = WalkTo(LastStep);
    ASSERT_EQ(run.status, 0) << run.err;

    // Step 5: 0.01 to 3 rad/s on a linear scale; the gain is the cell's -0.98 averaged over
    // its two phases, as the example's comment says.
    const std::vector<Row> plot = Table(run, "plot.csv");
    ASSERT_GT(plot.size(), 2u);
    EXPECT_EQ(plot.front().frequency, 0.01);
    EXPECT_DOUBLE_EQ(plot.back().frequency, 3);
    EXPECT_NEAR(plot[2].frequency - plot[1].frequency, plot[1].frequency - plot[0].frequency,
                1e-12);
    const double halfStep = 0.01 / 2 / 2;  // the hold of one phase at 0.01 rad/s
    EXPECT_NEAR(plot.front().gain, 20 * std::log10(0.4901480247 * std::sin(halfStep) / halfStep),
                1e-8);

    // Step 6: the zoom narrows the range; "L" makes the scale logarithmic over it.
    const std::vector<Row> zoom = Table(run, "zoom.csv");
    ASSERT_GT(zoom.size(), 2u);
    EXPECT_GT(zoom.front().frequency, 0.01);
    EXPECT_LT(zoom.back().frequency, 3);
    const std::vector<Row> scale = Table(run, "scale.csv");
    ASSERT_GT(scale.size(), 2u);
    EXPECT_EQ(scale.front().frequency, zoom.front().frequency);
    EXPECT_NEAR(scale[2].frequency / scale[1].frequency, scale[1].frequency / scale[0].frequency,
                1e-12);
    EXPECT_GT(scale[2].frequency - scale[1].frequency, scale[1].frequency - scale[0].frequency);

    const std::vector<std::string> log = LogLines(run.File("messages.txt"));
    EXPECT_NE(std::find(log.begin(), log.end(), "Frequency response reference #1 saved"),
              log.end());
}

}  // namespace
