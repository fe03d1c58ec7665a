// A result that cannot be written is a failure: status 3 and the reason on standard error,
// whether it goes to standard output or with -o into a file, which is then written whole or
// not at all. Full devices, file size limits and full file systems.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process_run.h"

namespace {

constexpr int WriteFailed = 3;

// Large enough (some 45 kB) that standard output's buffer fills many times over.
const std::string Freq = "freq -n 6 --segments 600 si_biquad.net";

// In double quotes, which also hold inside a single-quoted "sh -c" line.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

class ResultWriting : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(std::string(BLIV_SOURCE_DIR) + "/examples/si_biquad.net",
                                   work_.path() + "/si_biquad.net");
    }
    // A shell line with CLI standing for the tool, run in the work directory.
    ProcessResult Shell(std::string line) {
        for (std::size_t at; (at = line.find("CLI")) != std::string::npos;)
            line.replace(at, 3, Quoted(BLIV_CLI_BINARY));
        return RunProcess({"/bin/sh", "-c", line}, work_.path());
    }
    // Entries of the work directory besides the netlist and the captured streams: a
    // temporary file left behind would show here.
    std::vector<std::string> Left() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(work_.path())) {
            const std::string name = entry.path().filename();
            if (name != "si_biquad.net" && name != ".stdout" && name != ".stderr")
                names.push_back(name);
        }
        return names;
    }
    WorkDirectory work_;
};

TEST_F(ResultWriting, TheOutputFileHoldsWhatStandardOutputWould) {
    const ProcessResult shown = Shell("exec CLI " + Freq);
    ASSERT_EQ(shown.status, 0) << shown.err;
    ASSERT_GT(shown.out.size(), 40000u);
    for (const char* option : {"-o", "--output"}) {
        SCOPED_TRACE(option);
        const ProcessResult written =
            Shell("umask 027; exec CLI " + Freq + " " + option + " r.csv");
        EXPECT_EQ(written.status, 0) << written.err;
        EXPECT_EQ(written.out, "");
        EXPECT_EQ(written.err, "");
        EXPECT_TRUE(work_.Read("r.csv") == shown.out);
        struct stat st {};
        ASSERT_EQ(stat((work_.path() + "/r.csv").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);  // as the umask gives
        EXPECT_EQ(Left(), std::vector<std::string>{"r.csv"});
    }
    const ProcessResult json = Shell("exec CLI " + Freq + " --json --output=r.json");
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(work_.Read("r.json") == Shell("exec CLI " + Freq + " --json").out);
}

TEST_F(ResultWriting, AFailedWriteIsAFailureAndLeavesNoPartialFile) {
    struct Case {
        const char* what;
        std::string line;    // the shell line
        const char* reason;  // after "bliv-cli: cannot write the result: "
        const char* old;     // what r.csv holds before, and so after ("": none, and none after)
    };
    // dash's ulimit -f counts blocks of 512 bytes.
    const Case cases[] = {
        {"standard output on a full device", "exec CLI " + Freq + " > /dev/full",
         "No space left on device", ""},
        {"the help on a full device", "exec CLI --help > /dev/full", "No space left on device", ""},
        {"standard output beyond the file size limit",
         "ulimit -f 8; exec CLI " + Freq + " > cut.csv", "File too large", ""},
        {"an output file beyond the file size limit", "ulimit -f 8; exec CLI " + Freq + " -o r.csv",
         "File too large", ""},
        {"an output file replacing one, beyond the limit",
         "ulimit -f 8; exec CLI " + Freq + " -o r.csv", "File too large", "old result\n"},
        {"an output file that is a device", "exec CLI " + Freq + " -o /dev/full",
         "is not a regular file", ""},
        {"an output file in a missing folder", "exec CLI " + Freq + " -o none/r.csv",
         "No such file or directory", ""},
        {"an output file that is a folder", "mkdir r.csv; exec CLI " + Freq + " -o r.csv",
         "is a directory", ""},
        {"an output file that is read-only", "chmod 444 r.csv; exec CLI " + Freq + " -o r.csv",
         "is read-only", "old result\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(work_.path() + "/r.csv");
        std::filesystem::remove_all(work_.path() + "/cut.csv");
        if (*c.old) work_.Write("r.csv", c.old);
        const ProcessResult r = Shell(c.line);
        EXPECT_EQ(r.status, WriteFailed);
        EXPECT_EQ(r.err, std::string("bliv-cli: cannot write the result: ") + c.reason + "\n");
        EXPECT_EQ(r.out, "");
        if (*c.old) {
            EXPECT_EQ(work_.Read("r.csv"), c.old);
        }
        for (const std::string& name : Left())
            EXPECT_TRUE(name == "r.csv" || name == "cut.csv") << name << " left behind";
    }
}

// A file system that fills up under the write, mounted in a namespace of its own.
TEST_F(ResultWriting, AFullFileSystemIsAFailure) {
    const std::string mount =
        "unshare -rm sh -c 'mkdir -p full && mount -t tmpfs -o size=16k tmpfs full || exit 99; ";
    const ProcessResult probe = Shell(mount + "exit 0'");
    if (probe.status != 0) GTEST_SKIP() << "no tmpfs can be mounted here: " << probe.err;
    struct Case {
        const char* what;
        std::string line;  // inside the namespace; lists what the file system holds after
    };
    const Case cases[] = {
        {"standard output", "CLI " + Freq + " > full/r.csv"},
        {"an output file", "CLI " + Freq + " -o full/r.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessResult r = Shell(mount + c.line + "; s=$?; ls -A full >&2; exit $s'");
        EXPECT_EQ(r.status, WriteFailed);
        const std::vector<std::string> lines = Lines(r.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "bliv-cli: cannot write the result: No space left on device");
        // Standard output is cut where the disk ended; an output file is not there at all.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
                  c.line.find(" -o ") != std::string::npos ? std::vector<std::string>{}
                                                           : std::vector<std::string>{"r.csv"});
    }
}

}  // namespace
