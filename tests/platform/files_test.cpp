// Directory search with wildcard masks, path splitting and the flushed text writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/files.h"

namespace platform {
namespace {

class TempDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bliv-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        for (const char* name : {"a.net", "B.NET", "long.net", "c.txt", "noext", ".hidden.net"})
            Touch(root + "/" + name);
        mkdir((root + "/sub.net").c_str(), 0755);
        Touch(root + "/sub.net/inner.net");
    }
    void TearDown() override { std::system(("rm -rf " + root).c_str()); }
    static void Touch(const std::string& path) {
        TextWriter w;
        ASSERT_TRUE(w.Create(path));
    }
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
    ASSERT_EQ(chdir(root.c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(Sorted(SearchDirectory(c.mask)), c.names);
        EXPECT_EQ(Sorted(SearchDirectory(root + "/" + c.mask)), c.names);
    }
    ASSERT_EQ(chdir("/"), 0);
}

TEST_F(TempDirectory, DirectoryPartWithEitherSeparator) {
    EXPECT_EQ(SearchDirectory(root + "/sub.net/*.NET"), std::vector<std::string>{"inner.net"});
    EXPECT_EQ(SearchDirectory(root + "\\sub.net\\*.net"), std::vector<std::string>{"inner.net"});
    EXPECT_TRUE(SearchDirectory(root + "/missing/*.net").empty());
}

TEST(SplitPath, DirectoryNameAndExtension) {
    struct Case {
        std::string path, directory, name, extension;
    };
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
    EXPECT_EQ(content, "first\nsecond\r\n");
    EXPECT_FALSE(ReadWholeFile(root + "/absent", content));
    EXPECT_FALSE(writer.Create(root + "/missing/x"));
}

}  // namespace
}  // namespace platform
