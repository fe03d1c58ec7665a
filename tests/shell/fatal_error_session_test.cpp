// A fatal error of the netlist reader as the user meets it: the status of its own, the line
// on standard error, and the error line on the page of the message log shown while the
// program waits for the key.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/command_registry.h"
#include "platform/fault_trap.h"
#include "platform/files.h"
#include "session_harness.h"
#include "shell/commands.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "ui/toolkit.h"

namespace {

std::string Example(const std::string& name) {
    std::ifstream in(std::string(BLIV_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FatalError, ReadFailuresEndWithTheirStatusAndStayInSight) {
    struct Case {
        const char* what;
        std::string netlist;
        std::string error;
        bool newPage;  // the error starts a page of its own rather than being cut
    };
    const Case cases[] = {
        // With the default 2 phases; its listing fills the page before the error.
        {"wrong phase count", Example("three_phase.net"), "S2: 5(a),0(b),2,3: Invalid phase", true},
        {"forbidden circuit", "2 loop\nS1 1 2 1\nS2 2 1 1\n", "S2: 2(a),1(b),1: Forbidden circuit",
         false},
        {"netlist limit", "201 too many nodes\n", "The maximum number of variables is 200", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string netlist = c.netlist;
        SessionResult run = RunForked(
            "field \"Netlist File\" \"Filename\" \"case\"\n"
            "press \"Netlist File\" \"Read\"\n",
            [netlist] {
                RegisterAllCommands();
                platform::TextWriter file;
                file.Create("case.net");
                file.Write(netlist);
                file.Close();
                // The page as it is when the key arrives: nothing is drawn after it.
                platform::AddExitHook([] {
                    platform::TextWriter page;
                    if (page.Create("page.txt")) page.Write(TextLogPage(MessageLog()));
                });
            });
        EXPECT_EQ(run.status, FatalErrorStatus) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "* Error: " + c.error + "\n");
        const std::string page = run.File("page.txt");
        EXPECT_NE(page.find("\r\n* Error: " + c.error + "\r\n"), std::string::npos) << page;
        EXPECT_NE(page.find("\nTouch any key to interrupt...\r\n"), std::string::npos) << page;
        EXPECT_EQ(page.rfind("Reading file case.net\r\n", 0) != 0, c.newPage) << page;
    }
}

}  // namespace
