// --no-comments: the CSV as a header line and its rows alone, for readers of plain tables
// (numpy.genfromtxt with names=True, spreadsheets, circuit simulators' plotting scripts).
#pragma once

#include "cli/arguments.h"
#include "cli/document.h"
#include "cli/option_groups.h"

namespace cli {

extern const OptionGroup CsvGroup;  // --no-comments

Comments CommentsOf(const Arguments& args);

}  // namespace cli
