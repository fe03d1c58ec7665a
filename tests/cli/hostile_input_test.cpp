// Netlists a campaign of hostile inputs found mishandled: each refused where it is read, with
// the whole message, however odd its bytes.
#include <gtest/gtest.h>

#include <string>

#include "process_run.h"

namespace {

using namespace std::string_literals;

TEST(HostileInput, IsRefusedWhereItIsReadWithTheWholeMessage) {
    struct Case {
        const char* what;
        std::string netlist;
        std::string message;  // standard error, whole
    };
    const Case cases[] = {
        {"a NUL byte in an element name", "2 x\nI1 0 1 1\nR\0A 1 9 1\n"s,
         "h.net:3: R\\0A: 1(a),9(b),1(R): Invalid node\n"},
        {"a value beyond the 64-bit reals", "2 x\nI1 0 1 1\nR1 1 0 1\nR2 1 2 1e400\n",
         "h.net:4: Invalid numerical format\n"},
        {"a negative one", "2 x\nI1 0 1 -2e308\nR1 1 0 1\n", "h.net:2: Invalid numerical format\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkDirectory work;
        work.Write("h.net", c.netlist);
        const ProcessResult r = RunCli({"freq", "-n", "1", "h.net"}, work.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
