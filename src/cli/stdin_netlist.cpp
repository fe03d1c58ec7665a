// A netlist read from standard input.
#include "cli/stdin_netlist.h"

#include <cstdio>

namespace cli {

// Lets a path of "-" stand for standard input, whose text is gathered chunk by chunk and parsed
// under the display name that errors then cite.
std::string NetlistName(const std::string& path) {
    return path == StandardInputPath ? StandardInputName : path;
}

bliv::Circuit ReadStandardInputCircuit(const bliv::ReadOptions& options) {
    std::string text;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, got);
    // fread returns 0 at the end and on an error alike; ferror tells them apart.
    if (std::ferror(stdin))
        throw bliv::Error(bliv::ErrorKind::Input, "Standard input cannot be read",
                          StandardInputName);
    return bliv::ParseCircuit(text, options, StandardInputName);
}

}  // namespace cli
