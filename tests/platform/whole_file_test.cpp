// The whole-file writer: a complete file replaces the target, a failure leaves everything as
// it was and no temporary file behind, and nothing the writer did not create is removed.
#include "platform/whole_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Runs the whole-file writer against real files and checks both the target's content and the names
// left beside it. SetUp makes a fresh directory for each test, and TearDown deletes it with
// everything inside. The tests prepare files with Put, read them back with Content and compare
// Names with a fixed listing, so a stray temporary file shows up as an extra entry.
class WholeFile : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/bliv-whole-XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern must be a writable array, and root is
        // taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string Path(const std::string& name) const { return root + "/" + name; }
    static void Put(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Content(const std::string& path) {
        // Binary mode keeps "\r\n" as two bytes. A file that cannot be opened reads as empty text.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Names in the directory: a failed write must leave no temporary file.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order; the expected lists are alphabetical.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string root;
};

TEST_F(WholeFile, ANewFileAndAReplacedOneHoldExactlyTheContent) {
    std::string error;
    ASSERT_TRUE(WriteWholeFile(Path("new.txt"), "one\r\ntwo", error)) << error;
    EXPECT_EQ(Content(Path("new.txt")), "one\r\ntwo");
    ASSERT_EQ(chmod(Path("new.txt").c_str(), 0640), 0);
    ASSERT_TRUE(WriteWholeFile(Path("new.txt"), "three", error)) << error;
    EXPECT_EQ(Content(Path("new.txt")), "three");
    struct stat st {};
    ASSERT_EQ(stat(Path("new.txt").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "a replaced file keeps its permissions";
    EXPECT_EQ(Names(), std::vector<std::string>{"new.txt"});
}

TEST_F(WholeFile, WritingThroughALinkReplacesTheFileItPointsTo) {
    Put(Path("real.txt"), "old");
    // The link text is relative, so it resolves against the link's own directory.
    ASSERT_EQ(symlink("real.txt", Path("link.txt").c_str()), 0);
    std::string error;
    ASSERT_TRUE(WriteWholeFile(Path("link.txt"), "new", error)) << error;
    // Renaming over the link itself would leave a regular file here and the old text in real.txt.
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    EXPECT_EQ(Content(Path("real.txt")), "new");
    EXPECT_EQ((std::vector<std::string>{"link.txt", "real.txt"}), Names());
}

// Each refused target: the reason, and the target (and what a link points to) as it was.
TEST_F(WholeFile, RefusedTargetsAreLeftAsTheyWere) {
    Put(Path("readonly.txt"), "old");
    // The directory stays writable, so a rename over this file would succeed; the refusal has to
    // come from looking at the file itself.
    ASSERT_EQ(chmod(Path("readonly.txt").c_str(), 0444), 0);
    ASSERT_EQ(symlink("readonly.txt", Path("link.txt").c_str()), 0);
    fs::create_directory(Path("dir"));
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"/dev/full", "is not a regular file"},
        {Path("missing/x.txt"), "No such file or directory"},
        {Path("dir"), "is a directory"},
        {Path("readonly.txt"), "is read-only"},
        {Path("link.txt"), "is read-only"},
        {"", "no file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(CanWriteWholeFile(c.path, error));
        EXPECT_EQ(error, c.reason);
        // Cleared so that the second check cannot pass on the reason left by the first call.
        error.clear();
        EXPECT_FALSE(WriteWholeFile(c.path, "new", error));
        EXPECT_EQ(error, c.reason);
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    EXPECT_EQ(Content(Path("readonly.txt")), "old");
    EXPECT_EQ((std::vector<std::string>{"dir", "link.txt", "readonly.txt"}), Names());
}

TEST_F(WholeFile, AFailedWriteRemovesOnlyItsTemporaryFile) {
    Put(Path("kept.txt"), "old");
    std::string error;
    EXPECT_FALSE(WriteWholeFileWith(
        Path("kept.txt"), [](std::FILE*) { return false; }, error));
    EXPECT_EQ(Content(Path("kept.txt")), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"kept.txt"});
}

// A disk that fills up: the file-size limit makes writes beyond it fail as a full disk would.
TEST_F(WholeFile, AFullDiskLeavesTheOldFile) {
    Put(Path("kept.txt"), "old");
    // The limit holds for a whole process and its hard part cannot be raised again without
    // privilege, so only a child takes it on.
    const pid_t child = fork();
    if (child == 0) {
        // The default action of SIGXFSZ would kill the child; when it is ignored, the write fails
        // with EFBIG instead.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool written = WriteWholeFile(Path("kept.txt"), std::string(1000, 'x'), error);
        // _exit skips TearDown, which would delete the directory the parent still has to check.
        _exit(!written && error == "File too large" ? 0 : 1);
    }
    // If waitpid fails, -1 stays and does not count as a normal exit.
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Content(Path("kept.txt")), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"kept.txt"});
}

}  // namespace
}  // namespace platform
