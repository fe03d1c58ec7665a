// Finite settling on the desktop, scripted as a user works: the two rows of the Analysis and
// Sampling Parameters form, the lines and notices "Analyze" writes, what the clock field
// invalidates, the refusals, and the report tables' header.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The parasitic-insensitive SC integrator: tau = 2 Ron C1 = 1 s in both phases.
const char ScNet[] =
    "5 SC integrator\nV1 1 0 1\nS1 1 2 1\nS2 3 0 1\nC1 2 3 0.5\nS3 2 0 2\nS4 3 4 2\nO1 4 0 5\n"
    "C2 4 5 1\n";

// Reads the bytes unchanged, so the "\r\n" line ends that the tests search for are kept. A file
// that cannot be opened gives an empty string, not an error.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own temporary directory, which holds the script, the netlists, the captured
// output and every log or report the script names. Tests therefore share no files, and TearDown
// removes everything at once.
class SettlingSession : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array and
        // not a string literal. work_ copies the result before the array goes out of scope.
        char pattern[] = "/tmp/bliv_settling_session_XXXXXX";
        work_ = mkdtemp(pattern);
        std::ofstream(work_ + "/sc.net") << ScNet;
    }
    void TearDown() override { std::filesystem::remove_all(work_); }

    // Runs one scripted session in work_ and returns the exit status. It may be called more than
    // once in a test: both session.txt and out.txt are truncated each time.
    int Run(const std::string& script) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the script before the program is started to read it.
        std::ofstream(work_ + "/session.txt") << script;
        // The cd makes relative names in the script, such as "sc.net" or "log.txt", resolve inside
        // work_. Standard error joins out.txt, so a failed run can be explained from one file.
        const std::string command = "cd '" + work_ + "' && '" + BLIV_BINARY +
                                    "' --headless --script session.txt >out.txt 2>&1";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit code. If the shell did not exit normally
        // the result is -1, which matches neither of the statuses expected here, 0 and 4.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string File(const std::string& name) const { return FileText(work_ + "/" + name); }

    std::string work_;
};

// The common opening of the finite sessions, ending in a line break so that further commands can
// be appended. A clock of 1/6 Hz has a period of 6 s, and two phases share it, so Tph = 3 s; with
// tau = 1 s each phase settles to e^-3 = 0.0497871.
const char Finite[] = R"S(field "Netlist File" "Filename" "sc.net"
press "Netlist File" "Read"
field "Analysis and Sampling Parameters" "Output node for sensitivity" "5"
choose "Analysis and Sampling Parameters" "Settling" "finite"
field "Analysis and Sampling Parameters" "Switch on-resistance" "1"
field "Analysis and Sampling Parameters" "Sampling frequency (Hz)" "0.16666666666666667"
press "Analysis and Sampling Parameters" "Analyze"
dismiss
)S";

TEST_F(SettlingSession, AnalyzeWritesThePhasesAndTheRefusalsAreNotices) {
    // Two requests are meant to be refused: the plot with sampling mode "none" and the listing of
    // the adjoint network. Each setting is put back afterwards, so the final "List" shows that the
    // analysis survived both refusals.
    ASSERT_EQ(Run(std::string(Finite) + R"S(log "analyzed.txt"
menu "analysis"
choose "Analysis and Sampling Parameters" "Sampling mode" "none"
menu "frequency response"
press "Frequency Response Parameters" "Plot"
choose "Analysis and Sampling Parameters" "Sampling mode" "sample/hold"
menu "numerator"
choose "Numerator Parameters" "Network" "adjoint"
press "Numerator Parameters" "List"
choose "Numerator Parameters" "Network" "normal"
press "Numerator Parameters" "List"
log "refused.txt"
menu "analysis"
field "Analysis and Sampling Parameters" "Sampling frequency (Hz)" "0.2"
menu "denominator"
log "clock.txt"
quit
)S"),
              0)
        << File("out.txt");
    const std::string analyzed = File("analyzed.txt");
    for (const char* line : {
             "\r\nFinite settling: Tph = 3 s, Ron = 1 ohm\r\n",
             "\r\nPhase 1: 2 finite modes, 1 conserved, tau max = 1 s\r\n",
             "\r\nPhase 2: 2 finite modes, 1 conserved, tau max = 1 s\r\n",
             "\r\n* Phase 1 settles to e^-x = 0.0497871 (Tph/tau = 3)\r\n",
             "\r\n* Phase 2 settles to e^-x = 0.0497871 (Tph/tau = 3)\r\n",
             "\r\nSettling degree (in z): 2\r\nInterpolation degree (in z): 4\r\n",
             "\r\nDenominator:\r\n",
         })
        EXPECT_NE(analyzed.find(line), std::string::npos) << line << "\n" << analyzed;
    // A later log file begins with everything the earlier one held, so cutting off the earlier
    // length leaves only what was written between the two "log" commands.
    const std::string refused = File("refused.txt").substr(analyzed.size());
    const std::string notice = "* Not available with finite settling\r\n";
    const std::size_t first = refused.find(notice);
    ASSERT_NE(first, std::string::npos) << refused;
    // Searching from first + 1 demands a second, separate notice, one for each refused request.
    EXPECT_NE(refused.find(notice, first + 1), std::string::npos) << refused;
    EXPECT_NE(refused.find("Global numerator N(5):"), std::string::npos) << refused;
    // In finite mode the clock is the analysis's: a new one needs "Analyze" again.
    const std::string clock = File("clock.txt").substr(File("refused.txt").size());
    // The slice starts after refused.txt, so this notice can only come from asking for the
    // denominator after the clock went from 1/6 to 0.2 Hz.
    EXPECT_NE(clock.find("* No analysis made"), std::string::npos) << clock;
}

// The output node is read where the ideal model merges it: another one needs "Analyze".
TEST_F(SettlingSession, AnotherOutputNodeNeedsAnalyzeAgain) {
    // Finite analyses with output node 5; the change to node 2 comes after "Analyze", and the
    // denominator is then requested without a new analysis.
    ASSERT_EQ(Run(std::string(Finite) + R"S(field "Numerator Parameters" "Output node" "2"
menu "denominator"
log "log.txt"
quit
)S"),
              0)
        << File("out.txt");
    const std::string log = File("log.txt");
    EXPECT_NE(log.find("* No analysis made"), std::string::npos) << log;
}

TEST_F(SettlingSession, IdealSettlingLeavesTheClockToTheResponses) {
    ASSERT_EQ(Run(R"S(field "Netlist File" "Filename" "sc.net"
press "Netlist File" "Read"
field "Analysis and Sampling Parameters" "Switch on-resistance" "5"
press "Analysis and Sampling Parameters" "Analyze"
dismiss
menu "analysis"
field "Analysis and Sampling Parameters" "Sampling frequency (Hz)" "0.2"
menu "denominator"
log "log.txt"
quit
)S"),
              0)
        << File("out.txt");
    const std::string log = File("log.txt");
    EXPECT_EQ(log.find("Finite settling"), std::string::npos) << log;
    EXPECT_EQ(log.find("* No analysis made"), std::string::npos) << log;
}

TEST_F(SettlingSession, ANegativeOnResistanceIsANoticeAtAnalyze) {
    ASSERT_EQ(Run(R"S(field "Netlist File" "Filename" "sc.net"
press "Netlist File" "Read"
choose "Analysis and Sampling Parameters" "Settling" "finite"
field "Analysis and Sampling Parameters" "Switch on-resistance" "-1"
press "Analysis and Sampling Parameters" "Analyze"
menu "denominator"
log "log.txt"
quit
)S"),
              0)
        << File("out.txt");
    const std::string log = File("log.txt");
    // Matching both notices as one string proves that nothing was logged between them: the refused
    // "Analyze" leaves no analysis, and the denominator request reports just that. The exit status
    // of 0 separates this notice from a fatal error.
    EXPECT_NE(log.find("\r\n* Switch on-resistance must not be negative\r\n* No analysis made"),
              std::string::npos)
        << log;
}

// The fatal errors of a finite "Analyze": their status and line, as every fatal error's.
TEST_F(SettlingSession, ASingularPhaseAndTooHighADegreeAreFatal) {
    // Node 2 is connected only through S1, which closes in phase 1. In phase 2 nothing determines
    // its voltage, hence the singular network.
    std::ofstream(work_ + "/floating.net")
        << "2 floating in phase 2\nV1 1 0 1\nS1 1 2 1\nR1 1 0 1\n";
    std::string ladder = "33 32 RC sections\nV1 1 0 1\n";
    // Section i puts a resistor between nodes i and i + 1 and a capacitor from node i + 1 to
    // ground. The last one, R32 from 32 to 33 with C32 at 33, makes 32 capacitors, one more than
    // the maximum degree of 31.
    for (int i = 1; i <= 32; ++i)
        ladder += "R" + std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i + 1) +
                  " 1\nC" + std::to_string(i) + " " + std::to_string(i + 1) + " 0 1\n";
    std::ofstream(work_ + "/ladder.net") << ladder;
    const struct {
        const char* file;
        const char* phases;
        const char* error;
    } cases[] = {
        {"floating.net", "2", "* Error: Phase 2 network has no unique solution\n"},
        {"ladder.net", "1", "* Error: The maximum degree is 31\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Run(std::string("field \"Netlist File\" \"Filename\" \"") + c.file +
                      "\"\nfield \"Netlist File\" \"Number of phases\" \"" + c.phases +
                      "\"\npress \"Netlist File\" \"Read\"\n"
                      "choose \"Analysis and Sampling Parameters\" \"Settling\" \"finite\"\n"
                      "press \"Analysis and Sampling Parameters\" \"Analyze\"\nquit\n"),
                  4);
        // The whole output is compared, so a fatal error must print this one line and nothing
        // else, ending in a plain "\n" unlike the logs.
        EXPECT_EQ(File("out.txt"), c.error);
    }
}

TEST_F(SettlingSession, TheReportTablesNameTheSettling) {
    // The plot is saved twice on purpose: the first request comes before a report file is open,
    // the second after "Open". The transient response then goes into the same open file.
    ASSERT_EQ(Run(std::string(Finite) + R"S(menu "frequency response"
field "Frequency Response Parameters" "Segments" "4"
press "Frequency Response Parameters" "Plot"
popup "Frequency Response" "save in report file"
field "Report File" "Filename" "report.kvr"
press "Report File" "Open"
popup "Frequency Response" "save in report file"
menu "transient response"
press "Transient Response Parameters" "Plot"
popup "Transient Response" "save in report file"
popup "Frequency Response" "close report file"
log "log.txt"
quit
)S"),
              0)
        << File("out.txt") << File("log.txt");
    const std::string report = File("report.kvr");
    EXPECT_NE(report.find("Numerator: N(5); Sw. frequency=0.166666666666667 Hz; Output: "
                          "sample/hold; Settling: finite, Ron=1 ohm, Tph=3 s\r\n"),
              std::string::npos)
        << report;
    // This cannot match the frequency response's header, where "Output: sample/hold" stands
    // between the clock and the settling, so it proves that the transient table has a header of
    // its own. The clock appears with 15 significant digits.
    EXPECT_NE(report.find("Numerator: N(5); Sw. frequency=0.166666666666667 Hz; Settling: "
                          "finite, Ron=1 ohm, Tph=3 s\r\n"),
              std::string::npos)
        << report;
}

}  // namespace
