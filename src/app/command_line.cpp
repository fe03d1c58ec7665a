// Reading the command line.
#include "app/command_line.h"

#include <cstdlib>

namespace {

constexpr std::size_t MaxNetlistName = 60;

bool TakeValue(const std::vector<std::string>& arguments, std::size_t& i, std::string& value,
               CommandLine& line) {
    if (i + 1 >= arguments.size()) {
        line.error = "option " + arguments[i] + " needs a value";
        return false;
    }
    value = arguments[++i];
    return true;
}

}  // namespace

int ReadIntegerArgument(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    long value = 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    if (i >= text.size()) return 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + (text[i] - '0');
        if (value > 32767) return 0;  // not a 16-bit integer
    }
    return static_cast<int>(negative ? -value : value);
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::vector<std::string> classic;
    for (std::size_t i = 0; i < arguments.size() && line.error.empty(); ++i) {
        const std::string& argument = arguments[i];
        std::string value;
        if (argument == "--headless") {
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
            if (TakeValue(arguments, i, value, line)) {
                char* end = nullptr;
                unsigned long long bytes = std::strtoull(value.c_str(), &end, 10);
                if (value.empty() || *end != '\0')
                    line.error = "--memory needs a number of bytes";
                else
                    line.memoryBudget = static_cast<std::size_t>(bytes);
            }
        } else {
            classic.push_back(argument);
        }
    }
    if (!classic.empty()) line.netlistName = classic[0].substr(0, MaxNetlistName);
    if (classic.size() == 3) {
        line.graphicsDriver = ReadIntegerArgument(classic[1]);
        line.graphicsMode = ReadIntegerArgument(classic[2]);
    }
    if (!line.demoScript.empty() && line.demoOutput.empty())
        line.error = "--demo-script needs --demo-output";
    return line;
}
