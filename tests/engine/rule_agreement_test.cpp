// The same bad options given to the desktop and to the engine stop both with the same text:
// the desktop writes "* " and the message, the engine raises it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/engine.h"

namespace {

// Runs one bad request twice, once through the engine and once through the desktop program, and
// requires the same message from both. Each case holds a session script and a matching engine
// call. The engine runs first and its error text becomes the search string; DesktopLog then writes
// the script to a temporary directory, runs the binary headless and hands back its log. Files are
// read in binary so that the carriage returns the search relies on survive.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string Netlist = std::string(BLIV_SOURCE_DIR) + "/examples/si_biquad.net";

// The desktop's message log after reading and analysing the biquad, then the lines given.
std::string DesktopLog(const std::string& lines, const std::string& name) {
    // The process id and the case's name keep parallel runs and successive cases out of each
    // other's files.
    const auto work = std::filesystem::temp_directory_path() /
                      ("bliv-rules-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::create_directories(work);
    std::ofstream script(work / "session.txt");
    script << "field \"Netlist File\" \"Filename\" \"" << Netlist << "\"\n"
           << "press \"Netlist File\" \"Read\"\n"
           << lines << "log \"" << (work / "log.txt").string() << "\"\nquit\n";
    // Closing flushes the script to disk before the other process opens it.
    script.close();
    const std::string command = "cd '" + work.string() + "' && '" + BLIV_BINARY +
                                "' --headless --script session.txt >out.txt 2>&1";
    // EXPECT is used because ASSERT needs a function returning void. On failure the program's own
    // output is attached, and the log is still read.
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadText(work / "out.txt");
    const std::string log = ReadText(work / "log.txt");
    // Must follow both reads, since the log and out.txt live in this directory.
    std::filesystem::remove_all(work);
    return log;
}

constexpr char Analyze[] = "press \"Analysis and Sampling Parameters\" \"Analyze\"\n";
// Appended after Analyze in the cases, so the analysis itself runs with its clock still in place
// and only the later request meets the 0.
constexpr char ZeroClock[] =
    "menu \"analysis\"\n"
    "field \"Analysis and Sampling Parameters\" \"Sampling frequency (Hz)\" \"0\"\n";

// Analyses the circuit anew at each call, so no case sees the options of another.
bliv::TransferFunction Biquad(const bliv::AnalysisOptions& options = {}) {
    return bliv::Analyse(bliv::ReadCircuit(Netlist), options).Transfer();
}

struct Case {
    const char* name;
    std::string desktop;           // the session after the read
    std::function<void()> engine;  // the same request to the engine
};

const Case Cases[] = {
    {"sweep without clock",
     std::string(Analyze) + ZeroClock + "menu \"frequency response\"\n" +
         "press \"Frequency Response Parameters\" \"Plot\"\n",
     [] {
         bliv::SweepOptions o;
         o.samplingFrequencyHz = 0;
         Biquad().Sweep(o);
     }},
    {"transient without clock",
     std::string(Analyze) + ZeroClock + "menu \"transient response\"\n" +
         "press \"Transient Response Parameters\" \"Plot\"\n",
     [] {
         bliv::TransientOptions o;
         o.samplingFrequencyHz = 0;
         Biquad().Transient(o);
     }},
    {"noise without sampling",
     std::string(Analyze) +
         "menu \"analysis\"\n"
         "choose \"Analysis and Sampling Parameters\" \"Sampling mode\" \"none\"\n"
         "menu \"transient response\"\n"
         "choose \"Transient Response Parameters\" \"Input\" \"noise\"\n"
         "press \"Transient Response Parameters\" \"Plot\"\n",
     [] {
         // The refusal concerns the pair: noise as input while sampling is none. The script makes
         // the same two choices.
         bliv::TransientOptions o;
         o.sampling = SamplingMode::None;
         o.input = SignalKind::Noise;
         Biquad().Transient(o);
     }},
    {"spectrum without clock",
     std::string(Analyze) + ZeroClock + "menu \"output spectrum\"\n" +
         "press \"Spectrum Parameters\" \"List\"\n",
     [] {
         bliv::SweepOptions o;
         o.samplingFrequencyHz = 0;
         Biquad().Spectrum(1, o);
     }},
    {"analysis with a radius of 0",
     "field \"Analysis and Sampling Parameters\" \"Interpolation circle radius\" \"0\"\n" +
         std::string(Analyze),
     [] {
         // No further request is needed here, as the error already comes out of Biquad.
         bliv::AnalysisOptions o;
         o.radius = 0;
         Biquad(o);
     }},
};

TEST(RuleAgreement, TheDesktopWritesWhatTheEngineRaises) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        try {
            c.engine();
            ADD_FAILURE() << "the engine took it";
        } catch (const bliv::Error& e) {
            message = e.message();
            EXPECT_EQ(e.kind(), bliv::ErrorKind::Range);
        }
        // Without a message the search below would have nothing specific to look for.
        ASSERT_FALSE(message.empty());
        // The index in the table, 0 for the first case, names the directory because the case names
        // contain spaces.
        const std::string log = DesktopLog(c.desktop, std::to_string(&c - Cases));
        // The line ends on both sides force a match of the whole line, so a desktop message with
        // extra words at its end does not pass.
        EXPECT_NE(log.find("\r\n* " + message + "\r\n"), std::string::npos)
            << "* " << message << "\nnot in\n"
            << log;
    }
}

}  // namespace
