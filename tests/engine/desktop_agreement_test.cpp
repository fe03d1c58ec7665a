// Every example read, analysed and swept through the engine alone gives the numbers of the
// desktop: its message-log listings and its sweep table, character for character.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "responses/sweep_table.h"

namespace {

// Runs an example netlist twice, once through the desktop binary in headless mode and once through
// the engine's own calls, and compares the texts. RunDesktop writes a session script, runs the
// binary on it and hands back the log and the sweep table it left. The test then takes the same
// steps through the engine: read, analyse, select the output node, sweep. The phase count and
// output node of an Example go to both sides, so a change to one sequence must be made in the
// other too.
struct Example {
    const char* file;
    int phases;
    int outputNode;
};

const Example Examples[] = {
    {"memory_cell.net", 2, 3},  {"si_integrator.net", 2, 5}, {"si_biquad.net", 2, 6},
    {"si_lowpass3.net", 2, 12}, {"sc_integrator.net", 2, 5}, {"sc_biquad.net", 2, 13},
    {"three_phase.net", 3, 6},  {"sc_lowpass.net", 2, 7},    {"si_memory_gate.net", 2, 4},
};

// Binary mode keeps the CR LF endings that the comparisons rely on. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The desktop's log and table for the example after a read, an analysis, the global
// numerator's listing and the default sweep.
struct DesktopRun {
    std::string log, table;
};

DesktopRun RunDesktop(const Example& example, const std::filesystem::path& work) {
    const std::string netlist = std::string(BLIV_SOURCE_DIR) + "/examples/" + example.file;
    std::ofstream script(work / "session.txt");
    script << "field \"Netlist File\" \"Filename\" \"" << netlist << "\"\n"
           << "field \"Netlist File\" \"Number of phases\" \"" << example.phases << "\"\n"
           << "press \"Netlist File\" \"Read\"\n"
           << "press \"Analysis and Sampling Parameters\" \"Analyze\"\n"
           << "field \"Numerator Parameters\" \"Output node\" \"" << example.outputNode << "\"\n"
           << "press \"Numerator Parameters\" \"List\"\n"
           << "menu \"frequency response\"\n"
           << "press \"Frequency Response Parameters\" \"Plot\"\n"
           << "table \"" << (work / "sweep.csv").string() << "\"\n"
           << "log \"" << (work / "log.txt").string() << "\"\n"
           << "quit\n";
    // Closing flushes the script to disk before the child process opens it.
    script.close();
    const std::string command = std::string("cd '") + work.string() + "' && '" + BLIV_BINARY +
                                "' --headless --script session.txt >out.txt 2>&1";
    // A failed run prints the captured output. EXPECT is used because the ASSERT macros return
    // without a value, which a function returning DesktopRun cannot do.
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadText(work / "out.txt");
    return {ReadText(work / "log.txt"), ReadText(work / "sweep.csv")};
}

// The lines as one block of the log, CR LF ended.
std::string Block(const std::vector<std::string>& lines) {
    // The last line gets its ending too: {"a", "b"} becomes "a\r\nb\r\n".
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

class EngineAgreesWithDesktop : public testing::TestWithParam<Example> {};

TEST_P(EngineAgreesWithDesktop, ListingsAndSweepTable) {
    const Example& example = GetParam();
    // The process id and the file name keep tests that run in parallel out of each other's
    // folders.
    const auto work = std::filesystem::temp_directory_path() /
                      ("bliv-engine-" + std::to_string(::getpid()) + "-" + example.file);
    std::filesystem::create_directories(work);
    const DesktopRun desktop = RunDesktop(example, work);

    const std::string path = std::string(BLIV_SOURCE_DIR) + "/examples/" + example.file;
    bliv::ReadOptions read;
    read.phases = example.phases;
    const bliv::Circuit circuit = bliv::ReadCircuit(path, read);
    const bliv::Analysis analysis = bliv::Analyse(circuit);
    bliv::NumeratorOptions selection;
    selection.outputNode = example.outputNode;
    const bliv::TransferFunction transfer = analysis.Transfer(selection);
    const bliv::SweepResult sweep = transfer.Sweep();

    // The log holds the whole session, so each listing is searched for as one unbroken run of
    // text; the table below must match entirely.
    EXPECT_NE(desktop.log.find(Block(circuit.listing())), std::string::npos);
    EXPECT_NE(desktop.log.find(analysis.log()), std::string::npos);
    EXPECT_NE(desktop.log.find(Block(analysis.DenominatorListing())), std::string::npos);
    EXPECT_NE(desktop.log.find(Block(transfer.Listing())), std::string::npos);
    EXPECT_EQ(SweepTableText(sweep.frequency.data(), sweep.gainDb.data(), sweep.phaseDegrees.data(),
                             sweep.delaySeconds.data(), static_cast<int>(sweep.frequency.size())),
              desktop.table);
    std::filesystem::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Examples, EngineAgreesWithDesktop, testing::ValuesIn(Examples),
                         [](const testing::TestParamInfo<Example>& info) {
                             // A test name may not contain a dot, so "memory_cell.net" becomes
                             // "memory_cell".
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
