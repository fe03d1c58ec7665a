// Reading the command line.
#include "app/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace {

// A longer name is cut to this many bytes, not refused; ParseCommandLine sets no error for it.
constexpr std::size_t MaxNetlistName = 60;

// Reads the argument after the option at i. On failure it fills line.error, which also ends the
// caller's loop, and leaves i and value as they were. The next argument is taken whatever it looks
// like, so "--script --headless" names a file "--headless".
bool TakeValue(const std::vector<std::string>& arguments, std::size_t& i, std::string& value,
               CommandLine& line) {
    if (i + 1 >= arguments.size()) {
        line.error = "option " + arguments[i] + " needs a value";
        return false;
    }
    // Moving the caller's index onto the value lets the loop's own increment step past it: with
    // "--script" at 0 and its file at 1, i becomes 1 here and 2 on the next round. Otherwise the
    // value would be parsed again as an argument.
    value = arguments[++i];
    return true;
}

// Decimal digits only (strtoull alone would take "-1" as the largest count) and within range.
bool ReadByteCount(const std::string& text, std::size_t& bytes) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    // The second test matters where std::size_t is narrower than unsigned long long; there the
    // cast below would drop high bits.
    if (errno == ERANGE || value > std::numeric_limits<std::size_t>::max()) return false;
    bytes = static_cast<std::size_t>(value);
    return true;
}

}  // namespace

// Builds the magnitude digit by digit and applies the sign last: " -12" gives 1, then 12, then
// -12. One stray character discards the whole number, so "12x" and "12 " both read as 0, which a
// caller cannot tell from a real 0.
int ReadIntegerArgument(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    long value = 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    // A sign with nothing after it.
    if (i >= text.size()) return 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + (text[i] - '0');
        // Testing after each digit also keeps value from overflowing on long input: it never
        // exceeds 32767 * 10 + 9 = 327679.
        if (value > 32767) return 0;  // not a 16-bit integer
    }
    return static_cast<int>(negative ? -value : value);
}

// The text is written by hand, so an option added to ParseCommandLine needs its entry here too.
std::string UsageText() {
    return "Usage: bliv [OPTION]... [NETLIST [DRIVER MODE]]\n"
           "Z-domain analysis of switched-current and switched-capacitor filters, on a desktop\n"
           "of windows driven by the mouse or the keyboard.\n"
           "\n"
           "Arguments:\n"
           "  NETLIST             put into the \"Filename\" field of the Netlist File form\n"
           "                      (\".net\" is added on reading when the name has no extension)\n"
           "  DRIVER MODE         graphics driver and mode numbers, only with NETLIST before\n"
           "                      them; otherwise the display is detected\n"
           "\n"
           "Options:\n"
           "  --headless          open no window: the screen exists only in memory\n"
           "  --script FILE       run a file of user actions against the desktop\n"
           "  --no-mouse          move the pointer with the arrow keys; Enter, Space and\n"
           "                      Escape act as the left, right and shifted buttons\n"
           "  --memory BYTES      the memory budget (\"Free memory\" and the toolkit's refusals)\n"
           "  --toolkit-demo      a desktop showing every kind of widget\n"
           "  --demo-script FILE  the session to run without a window when no display can be\n"
           "                      opened (with --demo-output)\n"
           "  --demo-output DIR   where that session writes its screenshots and files\n"
           "  -h, --help          show this help\n"
           "  --version           show the version\n"
           "\n"
           "Exit status: 0 a normal end; 1 graphics could not be started; 2 a wrong command\n"
           "line; 3 an error in a script; 4 a fatal error (the message log and standard error\n"
           "say which); 101 a group file not written completely; 106, 200, 202, 203, 205,\n"
           "207, 216 and 255 the run-time faults.\n";
}

// Makes one pass that stops at the first error, collecting the classic arguments aside because
// their meaning depends on how many there are. An option given twice keeps its last value.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::vector<std::string> classic;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size() && line.error.empty(); ++i) {
        const std::string& argument = arguments[i];
        std::string value;
        if (optionsEnded) {
            // Tested before the option names, so after "--" even "--help" lands here.
            classic.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--version") {
            line.version = true;
        } else if (argument == "--headless") {
            line.headless = true;
        } else if (argument == "--no-mouse") {
            line.noMouse = true;
        } else if (argument == "--toolkit-demo") {
            line.toolkitDemo = true;
        } else if (argument == "--script") {
            if (TakeValue(arguments, i, value, line)) line.scriptFile = value;
        } else if (argument == "--demo-script") {
            if (TakeValue(arguments, i, value, line)) line.demoScript = value;
        } else if (argument == "--demo-output") {
            if (TakeValue(arguments, i, value, line)) line.demoOutput = value;
        } else if (argument == "--memory") {
            std::size_t bytes = 0;
            if (!TakeValue(arguments, i, value, line)) {
            } else if (ReadByteCount(value, bytes)) {
                // A budget of 0 is still a set value, distinct from the empty optional left when
                // the option is absent.
                line.memoryBudget = bytes;
            } else {
                line.error = "--memory: '" + value + "' is not a number of bytes 0.." +
                             std::to_string(std::numeric_limits<std::size_t>::max());
            }
        } else if (argument.rfind("--", 0) == 0) {
            line.error = "unknown option " + argument;
        } else {
            // A single dash does not make an option, so a negative number such as "-1" arrives
            // here.
            classic.push_back(argument);
        }
    }
    if (!classic.empty()) line.netlistName = classic[0].substr(0, MaxNetlistName);
    // With two classic arguments, or four, the name is still taken but driver and mode stay 0.
    if (classic.size() == 3) {
        line.graphicsDriver = ReadIntegerArgument(classic[1]);
        line.graphicsMode = ReadIntegerArgument(classic[2]);
    }
    // Checked after the loop so that the two options may come in either order.
    if (!line.demoScript.empty() && line.demoOutput.empty())
        line.error = "--demo-script needs --demo-output";
    return line;
}
