// The netlist parse step: from the text of a netlist file to the circuit model, the lines
// the reader lists, and the failure that stops the read. No forms, windows or messages.
#pragma once

#include <string>
#include <vector>

#include "circuit/circuit_model.h"
#include "circuit/netlist.h"

enum class ParseFailure {
    None,
    InvalidNumber,  // a number field is not a valid number: the run-time exit 106
    Fatal,          // a structural error or an exhausted limit: failureText is the message
};

struct ParseOutcome {
    // The message lines in the order they are written, from "Number of nodes: " to
    // "Maximum complexity order (in z): " (up to the failure when there is one). The fatal
    // message itself is not among them.
    std::vector<std::string> messages;
    ParseFailure failure = ParseFailure::None;
    std::string failureText;
    std::string listingLine;       // the element line being read at the failure, if any
    int failureLineNumber = 0;     // the line of the last number read at the failure (1-based)
    std::string failureLineText;   // that line as the file has it
    bool listingComplete = false;  // every element line was read (a later limit failed)
    // messages[0..finishingFrom) are the node count and the element lines; the size and
    // order lines that follow them come after the element table is finished.
    std::size_t finishingFrom = 0;
};

// Parses text with phaseCount phases (1..MaxPhases) and the MOSFET options. netlist is
// overwritten entirely except for circuitName; after a failure it must not be used.
//
// Beyond the file format's own rules, these lines are refused as fatal errors naming the
// line, so that nothing is indexed outside the maps or divided by zero later:
//   a node outside 0..nodeCount         listing line + ": Invalid node"
//   a resistance or a gain of 0         listing line + ": Zero value"
//   (also one that is 0 once stored)
//   the text ends inside an element     listing line + "Incomplete element"
//                                       (the listing line then holds only the name)
//   no node count, or a negative one    "Number of nodes missing", "Invalid number of nodes"
[[nodiscard]] ParseOutcome ParseNetlist(const std::string& text, int phaseCount,
                                        const MosfetOptions& options, Netlist& netlist);

// The file a "Filename" entry names: ".net" is appended when its name part (after the last
// "/" or a backslash) has no ".", and the result is cut to MaxFileNameLength characters.
constexpr std::size_t MaxFileNameLength = 60;
std::string NetlistFileName(const std::string& entry);
// The circuit's name: the file name without the extension that starts at the first "." of
// its name part; the directory part stays.
std::string CircuitNameOf(const std::string& fileName);
