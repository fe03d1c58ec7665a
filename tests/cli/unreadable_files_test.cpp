// Every file bliv-cli reads (the netlist, --input-file, --group-file, --mask) that cannot be
// read is an input error naming the file and what is wrong with it: never an empty input,
// and never a wait for a pipe's writer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/read_file.h"
#include "process_run.h"

namespace {

struct Unreadable {
    const char* what;
    const char* path;  // in the work directory unless absolute
    const char* failure;
};

const Unreadable Files[] = {
    {"missing", "absent.dat", "not found"},
    {"directory", "folder", "is a directory"},
    {"endless device", "/dev/zero", "is too large"},
    {"over the size limit", "huge.dat", "is too large"},
    {"pipe without a writer", "pipe", "is a pipe without a writer"},
};

struct Role {
    const char* what;
    std::vector<std::string> args;  // the file is appended, or replaces an empty argument
};

const Role Roles[] = {
    {"netlist", {"info", ""}},
    {"signal file", {"transient", "-n", "6", "--input", "file", "si_biquad.net", "--input-file"}},
    {"group file", {"freq", "si_biquad.net", "--group-file"}},
    {"mask", {"montecarlo", "-n", "6", "--samples", "2", "si_biquad.net", "--mask"}},
};

TEST(UnreadableFiles, AreInputErrorsThatSayWhatIsWrong) {
    WorkDirectory work;
    std::filesystem::copy_file(std::string(BLIV_SOURCE_DIR) + "/examples/si_biquad.net",
                               work.path() + "/si_biquad.net");
    std::filesystem::create_directory(work.path() + "/folder");
    work.Write("huge.dat", "0 1\n");
    std::filesystem::resize_file(work.path() + "/huge.dat", base::MaxTextFileBytes + 1);
    ASSERT_EQ(mkfifo((work.path() + "/pipe").c_str(), 0600), 0);
    for (const Role& role : Roles) {
        for (const Unreadable& file : Files) {
            SCOPED_TRACE(std::string(role.what) + ", " + file.what);
            std::vector<std::string> args = role.args;
            if (args.back().empty())
                args.back() = file.path;
            else
                args.push_back(file.path);
            const ProcessResult r = RunCli(args, work.path());
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err,
                      std::string(file.path) + ": File " + file.path + " " + file.failure + "\n");
        }
    }
}

}  // namespace
