// The program's own options as a newcomer tries them: --help, --version, a mistyped option
// and a script that is not there.
#include <gtest/gtest.h>

#include "session_harness.h"
#include "shell/main_menu.h"

namespace {

// The script's only action is a screenshot, so an empty ran.png shows that the option ended the
// program before the session began.
TEST(ProgramOptions, HelpVersionUnknownOptionAndMissingScript) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;  // after "--headless --script session.script"
        int status;
        std::string out;       // the start of standard output
        std::string errHolds;  // "" when standard error must stay empty
    };
    // An unknown option gives status 2 and a missing script 3, the status of script errors. The
    // last case passes --script a second time, and the later name is the one used.
    const Case cases[] = {
        {"help", {"--help"}, 0, "Usage: bliv [OPTION]... [NETLIST [DRIVER MODE]]\n", ""},
        {"short help", {"-h", "demo.net"}, 0, "Usage: bliv", ""},
        {"version", {"--version"}, 0, std::string(VersionText) + "\n", ""},
        {"unknown option", {"--hepl"}, 2, "", "bliv: unknown option --hepl\n\nUsage: bliv"},
        {"missing script",
         {"--script", "missing.script"},
         3,
         "",
         "cannot read the script missing.script\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionResult run = RunBliv("screenshot \"ran.png\"\n", c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        // Only the beginning is compared. An empty expected text therefore accepts any output,
        // which is what the two error cases do.
        EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << run.out;
        if (c.errHolds.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.errHolds), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.File("ran.png"), "") << "the desktop ran";
    }
}

TEST(ProgramOptions, HelpNamesEveryOptionAndTheExitStatuses) {
    SessionResult run = RunBliv("", {"--help"});
    ASSERT_EQ(run.status, 0);
    // The names are searched for as literal text, including their argument words. An option added
    // to the program is checked only once it is added here too.
    for (const char* named : {"--headless", "--script FILE", "--no-mouse", "--memory BYTES",
                              "--toolkit-demo", "--demo-script FILE", "--demo-output DIR", "--help",
                              "--version", "NETLIST", "DRIVER MODE", "4 a fatal error"}) {
        EXPECT_NE(run.out.find(named), std::string::npos) << named;
    }
}

}  // namespace
