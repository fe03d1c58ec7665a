// The CSV's comment option.
#include "cli/csv_comments.h"

namespace cli {

// Turns the presence of --no-comments into the Comments value that ToCsv takes, Written when the
// flag is absent.
const OptionGroup CsvGroup{
    "CSV",
    {
        {"no-comments", 0, nullptr, nullptr,
         "the header line and the rows alone: no comment lines, no listing before a table"},
    }};

Comments CommentsOf(const Arguments& args) {
    return args.Has("no-comments") ? Comments::Left : Comments::Written;
}

}  // namespace cli
