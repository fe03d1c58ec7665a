// Directory search with wildcard masks, path splitting, the flushed text writer, bounded
// reading and file identity.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace platform {
namespace {

// Runs the file helpers against a real directory tree: SetUp builds a fresh one under /tmp for
// each fixture test, the body searches or extends it, and TearDown deletes it. The tree's files
// are made with TextWriter, so a broken Create fails the search tests too. Every path is built
// from root, and listings of several names are sorted before comparison because the search
// promises no order here. Path splitting touches no disk and runs outside the fixture.
class TempDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/bliv-files-XXXXXX";
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array, and root
        // takes it only once the directory exists.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        for (const char* name : {"a.net", "B.NET", "long.net", "c.txt", "noext", ".hidden.net"})
            Touch(root + "/" + name);
        // A directory whose own name fits *.net shows that masks list directories, and inner.net
        // inside it shows that a search does not descend.
        mkdir((root + "/sub.net").c_str(), 0755);
        Touch(root + "/sub.net/inner.net");
    }
    void TearDown() override { std::system(("rm -rf " + root).c_str()); }
    // The fatal assertion needs a void function and leaves only Touch, so the caller carries on
    // after a failure.
    static void Touch(const std::string& path) {
        TextWriter w;
        ASSERT_TRUE(w.Create(path));
    }
    // Sorts by byte value: a dot precedes capitals, and capitals precede small letters.
    static std::vector<std::string> Sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    std::string root;
};

TEST_F(TempDirectory, MasksMatchWithoutCaseAndListDirectories) {
    struct Case {
        std::string mask;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"*.net", {".hidden.net", "B.NET", "a.net", "long.net", "sub.net"}},
        {"?.net", {"B.NET", "a.net"}},
        {"*.NeT", {".hidden.net", "B.NET", "a.net", "long.net", "sub.net"}},
        {"b*", {"B.NET"}},
        {"l??g.*", {"long.net"}},
        {"*", {".hidden.net", "B.NET", "a.net", "c.txt", "long.net", "noext", "sub.net"}},
        {"*.*", {".hidden.net", "B.NET", "a.net", "c.txt", "long.net", "noext", "sub.net"}},
        {"*.pas", {}},
        {"noext", {"noext"}},
    };
    // The bare masks are searched in the current directory, so the test has to stand in root
    // first.
    ASSERT_EQ(chdir(root.c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(Sorted(SearchDirectory(c.mask)), c.names);
        // A mask with a directory part still yields bare names, hence the same expected list.
        EXPECT_EQ(Sorted(SearchDirectory(root + "/" + c.mask)), c.names);
    }
    // Steps out of root before TearDown deletes it.
    ASSERT_EQ(chdir("/"), 0);
}

TEST_F(TempDirectory, DirectoryPartWithEitherSeparator) {
    EXPECT_EQ(SearchDirectory(root + "/sub.net/*.NET"), std::vector<std::string>{"inner.net"});
    EXPECT_EQ(SearchDirectory(root + "\\sub.net\\*.net"), std::vector<std::string>{"inner.net"});
    // A missing directory gives an empty list, just like a mask without matches.
    EXPECT_TRUE(SearchDirectory(root + "/missing/*.net").empty());
}

TEST(SplitPath, DirectoryNameAndExtension) {
    struct Case {
        std::string path, directory, name, extension;
    };
    // The directory keeps its closing separator and the extension its dot, so the three parts
    // joined give the path again. Only the last dot after the last separator counts: a/b.c/name
    // has no extension.
    const Case cases[] = {
        {"C:\\CIRCUITS\\*.NET", "C:\\CIRCUITS\\", "*", ".NET"},
        {"examples/filter.net", "examples/", "filter", ".net"},
        {"a/b.c/name", "a/b.c/", "name", ""},
        {"*.net", "", "*", ".net"},
        {"/", "/", "", ""},
        {"archive.tar.gz", "", "archive.tar", ".gz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string directory, name, extension;
        SplitPath(c.path, directory, name, extension);
        EXPECT_EQ(directory, c.directory);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(extension, c.extension);
    }
}

TEST_F(TempDirectory, WriterFlushesEveryWriteAndAppends) {
    std::string path = root + "/report.kvr";
    TextWriter writer;
    ASSERT_TRUE(writer.Create(path));
    writer.Write("first\n");
    std::string content;
    ASSERT_TRUE(ReadWholeFile(path, content));
    EXPECT_EQ(content, "first\n") << "visible before the writer is closed";
    writer.Close();
    ASSERT_TRUE(writer.Append(path));
    writer.Write("second\r\n");
    writer.Close();
    ASSERT_TRUE(ReadWholeFile(path, content));
    // Append kept the first line, and the \r\n came back without translation.
    EXPECT_EQ(content, "first\nsecond\r\n");
    EXPECT_FALSE(ReadWholeFile(root + "/absent", content));
    EXPECT_FALSE(writer.Create(root + "/missing/x"));
}

TEST_F(TempDirectory, SameFileFollowsLinksAndSpellings) {
    ASSERT_EQ(symlink((root + "/a.net").c_str(), (root + "/link.net").c_str()), 0);
    EXPECT_TRUE(SameFile(root + "/a.net", root + "/sub.net/../a.net"));
    EXPECT_TRUE(SameFile(root + "/link.net", root + "/a.net"));
    // Both files are empty, so equal contents do not make them the same file.
    EXPECT_FALSE(SameFile(root + "/a.net", root + "/B.NET"));
    // Identity needs an existing file, even when both spellings are equal.
    EXPECT_FALSE(SameFile(root + "/absent", root + "/absent"));
}

// A file is read up to the size limit: beyond it, whatever kind of file it is, nothing is kept.
TEST_F(TempDirectory, TextFilesBeyondTheLimitAreRefused) {
    std::string content = "kept";
    const std::string small = root + "/small.txt";
    {
        // The inner scope destroys the writer before the file is read.
        TextWriter w;
        ASSERT_TRUE(w.Create(small));
        w.Write("0123456789");
    }
    // The limit is inclusive: ten bytes pass a limit of 10, while a limit of 9 refuses them and
    // empties the string.
    EXPECT_EQ(ReadTextFile(small, content, 10), ReadStatus::Ok);
    EXPECT_EQ(content, "0123456789");
    EXPECT_EQ(ReadTextFile(small, content, 9), ReadStatus::TooLarge);
    EXPECT_EQ(content, "");
    // This device never reports an end, so the limit has to be enforced while reading.
    EXPECT_EQ(ReadTextFile("/dev/zero", content, 1 << 20), ReadStatus::TooLarge);
    EXPECT_EQ(ReadTextFile(root + "/sub.net", content), ReadStatus::IsDirectory);
    EXPECT_EQ(ReadTextFile(root + "/absent", content), ReadStatus::NotOpened);
    EXPECT_EQ(ReadTextFile(root + "/a.net/x", content), ReadStatus::NotOpened);

    // A pipe without a writer is refused at once; one with an endless writer is cut off.
    const std::string fifo = root + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadTextFile(fifo, content), ReadStatus::NoWriter);
    EXPECT_EQ(content, "");
    const pid_t writer = fork();
    if (writer == 0) {  // writes pairs to every reader that opens the pipe
        // With SIGPIPE ignored, a reader closing its end makes write return -1 instead of killing
        // the child, which then closes and reopens the pipe for the next reader.
        std::signal(SIGPIPE, SIG_IGN);
        const char pair[] = "0 0\n";
        for (;;) {
            const int fd = open(fifo.c_str(), O_WRONLY);
            while (write(fd, pair, sizeof pair - 1) > 0) {
            }
            close(fd);
        }
    }
    // Until the writer has opened its end the pipe has none.
    ReadStatus status = ReadStatus::NoWriter;
    while (status == ReadStatus::NoWriter) status = ReadTextFile(fifo, content, 1 << 16);
    // A fatal check here would return before the kill and leave the child running.
    EXPECT_EQ(status, ReadStatus::TooLarge);
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
}

}  // namespace
}  // namespace platform
