// Shared helpers of the netlist tests: parse a text into a fresh netlist.
#pragma once

#include <memory>
#include <string>

#include "circuit/netlist_parse.h"

struct Parsed {
    std::unique_ptr<Netlist> netlist = std::make_unique<Netlist>();
    ParseOutcome outcome;

    bool Ok() const { return outcome.failure == ParseFailure::None; }
    const Element& ElementAt(int i) const { return netlist->elements[i]; }
    // The listing lines: the messages after "Circuit description:" up to the count line.
    std::vector<std::string> Listing() const {
        std::vector<std::string> lines;
        bool inside = false;
        for (const std::string& m : outcome.messages) {
            if (m.rfind("Number of effective elements: ", 0) == 0) break;
            if (inside) lines.push_back(m);
            if (m == "Circuit description:") inside = true;
        }
        return lines;
    }
};

inline Parsed Parse(const std::string& text, int phases = 2, const MosfetOptions& options = {}) {
    Parsed parsed;
    parsed.outcome = ParseNetlist(text, phases, options, *parsed.netlist);
    return parsed;
}
