// The group selection file: which elements take part in the sensitivity analysis and in
// which correlated group.
#pragma once

#include <string>

#include "circuit/netlist.h"

// The group selection file: one line per element in table order, "<group><+|-><name>"
// and CR LF.
// A group an element may have: '*' (uncorrelated) or a letter 'a'..'z'.
bool IsGroup(char c);
std::string GroupFileName(const Netlist& circuit);  // circuitName + ".sgr"
std::string FormatGroupFile(const Netlist& circuit);
// Sets group and selection of the elements in file order while the names match. A line
// whose name differs, whose group is not '*' or 'a'..'z', or that is missing stops the
// reading; that line's element keeps the flag read and gets group '*' when its letter is
// not valid. Returns whether every element matched. Extra lines are ignored.
bool ApplyGroupFile(const std::string& text, Netlist& circuit);
