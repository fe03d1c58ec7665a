// What a subcommand prints, kept apart from how: a few described values, text lines as the
// message log shows them, and tables. Written out as CSV or as one JSON document.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cli {

// One value of a table or of the description: a real (every digit), an integer, a text, or
// nothing (an empty CSV field, JSON null).
struct Cell {
    enum class Kind { Real, Integer, Text, Empty };
    Kind kind = Kind::Empty;
    double real = 0;
    long integer = 0;
    std::string text;

    Cell() = default;
    Cell(double value) : kind(Kind::Real), real(value) {}
    Cell(int value) : kind(Kind::Integer), integer(value) {}
    Cell(long value) : kind(Kind::Integer), integer(value) {}
    Cell(std::string value) : kind(Kind::Text), text(std::move(value)) {}
    Cell(const char* value) : kind(Kind::Text), text(value) {}
};

struct Table {
    std::string name;  // the JSON key
    std::vector<std::string> columns;
    std::vector<std::vector<Cell>> rows;
};

struct Document {
    std::vector<std::pair<std::string, Cell>> about;  // CSV "# key: value" lines
    std::string textName = "listing";                 // the JSON key of the text lines
    std::vector<std::string> text;                    // as they are, when textInCsv
    bool textInCsv = false;  // CSV: the text lines instead of the tables, or before them
    std::vector<Table> tables;
    // Described lists: a JSON array under key; in CSV one comment line per item, named
    // csvKey, followed by the item's 1-based index when csvKey ends in '_'.
    struct List {
        std::string key, csvKey;
        std::vector<Cell> items;
    };
    std::vector<List> lists;
    // Not 0: the exit status once the document is written (a study stopped part way).
    int exitStatus = 0;
};

// "%.17g" of a double: the shortest text that reads back to the same bits is not needed,
// only one that does. Every real of a table is written so.
std::string RealText(double value);
// The shortest text that reads back to the same bits ("0.05"): the reals of the comment lines,
// which people read.
std::string ShortestRealText(double value);

// Whether a CSV has its comment lines: Left gives the header and the rows alone, as readers
// of plain tables want them.
enum class Comments { Written, Left };

// The comment lines, the text lines, then each table as a header line and its rows; a table
// after the first follows its own comment line "# table: NAME". Comments::Left drops the
// comment lines, and the text lines of a document that has tables.
std::string ToCsv(const Document& document, Comments comments = Comments::Written);
// One object: the described values, the text lines as an array, each table as an array of
// objects keyed by column.
std::string ToJson(const Document& document);

}  // namespace cli
