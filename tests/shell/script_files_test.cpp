// The files a session writes: every whole-file writer refuses a target it cannot replace as a
// script error naming the line and the reason, leaves the target (and a link and the file
// behind it) as they were, and never replaces the netlist read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/command_registry.h"
#include "session_harness.h"
#include "shell/commands.h"

namespace {

namespace fs = std::filesystem;

const std::string MemoryCell = BLIV_SOURCE_DIR "/examples/memory_cell.net";

// Read, analyse and sweep, so that every writer has something to write.
const std::string Sweep =
    "press \"Netlist File\" \"Read\"\n"
    "press \"Analysis and Sampling Parameters\" \"Analyze\"\n"
    "menu \"frequency response\"\n"
    "press \"Frequency Response Parameters\" \"Plot\"\n";
constexpr int WriterLine = 5;

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Targets of every kind in a directory of their own.
class Targets {
  public:
    Targets() {
        char pattern[] = "/tmp/bliv-targets-XXXXXX";
        root_ = mkdtemp(pattern);
        std::ofstream(Path("readonly.txt")) << "old";
        chmod(Path("readonly.txt").c_str(), 0444);
        std::ofstream(Path("writable.txt")) << "old";
        symlink("readonly.txt", Path("to-readonly").c_str());
        symlink("writable.txt", Path("to-writable").c_str());
        fs::create_directory(Path("dir"));
    }
    ~Targets() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string Path(const std::string& name) const { return root_ + "/" + name; }
    // Nothing added, nothing removed, the links still links.
    void ExpectIntact() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"dir", "readonly.txt", "to-readonly",
                                                   "to-writable", "writable.txt"}));
        EXPECT_TRUE(fs::is_symlink(Path("to-readonly")));
        EXPECT_TRUE(fs::is_symlink(Path("to-writable")));
        EXPECT_EQ(Content(Path("readonly.txt")), "old");
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }

  private:
    std::string root_;
};

class EveryWriter : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryWriter, RefusesWhatItCannotReplaceAndKeepsIt) {
    const std::string verb = GetParam();
    const Targets targets;
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"/dev/full", "is not a regular file"},
        {targets.Path("missing/file"), "No such file or directory"},
        {targets.Path("dir"), "is a directory"},
        {targets.Path("readonly.txt"), "is read-only"},
        {targets.Path("to-readonly"), "is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SessionResult run = RunBliv(Sweep + verb + " \"" + c.path + "\"\n", {MemoryCell});
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.err.find("line " + std::to_string(WriterLine) + ": cannot write " + c.path +
                               ": " + c.reason),
                  std::string::npos)
            << run.err;
        targets.ExpectIntact();
    }
    // Through a link the file it points to is replaced; the link stays.
    SessionResult run =
        RunBliv(Sweep + verb + " \"" + targets.Path("to-writable") + "\"\n", {MemoryCell});
    EXPECT_EQ(run.status, 0) << run.err;
    targets.ExpectIntact();
    EXPECT_NE(Content(targets.Path("writable.txt")), "old");
}

INSTANTIATE_TEST_SUITE_P(ScriptFiles, EveryWriter,
                         ::testing::Values("screenshot", "log", "windows", "table", "exitlog"));

// No writer replaces the netlist that was read, whatever the name is spelt like.
TEST(ScriptFiles, TheNetlistReadIsNeverReplaced) {
    for (const char* verb : {"screenshot", "log", "windows", "table", "exitlog"}) {
        SCOPED_TRACE(verb);
        SessionResult run = RunForked(Sweep + verb + " \"./copy.net\"\n",
                                      [] {
                                          RegisterAllCommands();
                                          fs::copy_file(MemoryCell, "copy.net");
                                      },
                                      {"copy.net"});
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.err.find("cannot write ./copy.net: it is the netlist read"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.File("copy.net"), Content(MemoryCell));
    }
}

// A name of 59 characters and a dot: the proposed report name, cut at 60 characters, is the
// netlist's own, and "Open" must not replace it.
TEST(ScriptFiles, AReportIsNotOpenedOntoTheNetlist) {
    const std::string name = std::string(59, 'n') + ".";
    SessionResult run = RunForked("field \"Netlist File\" \"Filename\" \"" + name +
                                      "\"\n"
                                      "press \"Netlist File\" \"Read\"\n"
                                      "popup \"Messages\" \"Save in report\"\n"
                                      "press \"Report File\" \"Open\"\n"
                                      "log \"log.txt\"\n",
                                  [name] {
                                      RegisterAllCommands();
                                      fs::copy_file(MemoryCell, name);
                                  });
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = LogLines(run.File("log.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "* File " + name + " is the netlist read: not overwritten");
    EXPECT_EQ(run.File(name), Content(MemoryCell));
}

// Writes beyond a file-size limit fail as on a full disk: the old file stays, the session
// fails with the line, and an exit log that cannot be written at the end fails the end.
TEST(ScriptFiles, AFullDiskIsAScriptErrorAndKeepsTheOldFile) {
    auto fullDisk = [] {
        RegisterAllCommands();
        std::ofstream("w") << "old";
        std::ofstream("x") << "old";
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};  // room for the error message, not for the files
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    SessionResult windows = RunForked("menu \"analysis\"\nwindows \"w\"\n", fullDisk);
    EXPECT_EQ(windows.status, 3);
    EXPECT_NE(windows.err.find("line 2: cannot write w: File too large"), std::string::npos)
        << windows.err;
    EXPECT_EQ(windows.File("w"), "old");

    SessionResult exitLog =
        RunForked("exitlog \"x\"\npress \"Netlist File\" \"Read\"\n", fullDisk, {MemoryCell});
    EXPECT_EQ(exitLog.status, 3);
    EXPECT_NE(exitLog.err.find("line 1: cannot write x: File too large"), std::string::npos)
        << exitLog.err;
    EXPECT_EQ(exitLog.File("x"), "old");
}

// The group file's "Write": a write that fails once the file is created ends the program as a
// run-time error, and the previous selection survives.
TEST(ScriptFiles, AGroupFileThatCannotBeWrittenEndsTheProgramAndKeepsTheOldOne) {
    SessionResult run = RunForked(
        "field \"Netlist File\" \"Filename\" \"si_biquad.net\"\n"
        "press \"Netlist File\" \"Read\"\n"
        "menu \"sensitivity\"\n"
        "press \"Sensitivity Analysis Parameters\" \"Write\"\n",
        [] {
            RegisterAllCommands();
            fs::copy_file(BLIV_SOURCE_DIR "/examples/si_biquad.net", "si_biquad.net");
            std::ofstream("si_biquad.sgr") << "old";
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64, 64};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    EXPECT_EQ(run.status, 101) << run.err;
    EXPECT_EQ(run.out, "\nError # 101\n\n");
    EXPECT_EQ(run.File("si_biquad.sgr"), "old");
}

}  // namespace
