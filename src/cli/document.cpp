// CSV and JSON text of a document.
#include "cli/document.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace cli {

namespace {

using Json = nlohmann::ordered_json;

// Gives the text of one CSV field. A text is quoted only when it holds a comma, a quote or a
// newline, and quotes inside it are doubled: a"b,c becomes "a""b,c". An Empty cell gives no
// characters, so its column still keeps its separators.
std::string CsvField(const Cell& cell) {
    switch (cell.kind) {
        case Cell::Kind::Real:
            return RealText(cell.real);
        case Cell::Kind::Integer:
            return std::to_string(cell.integer);
        case Cell::Kind::Text: {
            if (cell.text.find_first_of(",\"\n") == std::string::npos) return cell.text;
            std::string quoted = "\"";
            for (char c : cell.text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            return quoted + "\"";
        }
        case Cell::Kind::Empty:
            return {};
    }
    return {};
}

// Only reals differ from a table field: 0.05 reads 0.05 here, where RealText gives
// 0.050000000000000003.
std::string CommentField(const Cell& cell) {
    return cell.kind == Cell::Kind::Real ? ShortestRealText(cell.real) : CsvField(cell);
}

// JSON has no infinities or NaN: those become null.
Json JsonValue(const Cell& cell) {
    switch (cell.kind) {
        case Cell::Kind::Real:
            return std::isfinite(cell.real) ? Json(cell.real) : Json(nullptr);
        case Cell::Kind::Integer:
            return Json(cell.integer);
        case Cell::Kind::Text:
            return Json(cell.text);
        case Cell::Kind::Empty:
            return Json(nullptr);
    }
    return Json(nullptr);
}

}  // namespace

std::string RealText(double value) {
    char text[40];
    // 17 significant digits are enough for any double to read back unchanged. The longest result,
    // with sign, point and a three-digit exponent, has 24 characters and fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string ShortestRealText(double value) {
    char text[40];
    // to_chars writes no terminating zero, so the string is bounded by the returned end pointer.
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

// Writes the parts in a fixed order: described values, lists, text lines, tables.
std::string ToCsv(const Document& document, Comments comments) {
    const bool commented = comments == Comments::Written;
    std::string out;
    if (commented)
        for (const auto& [key, value] : document.about)
            out += "# " + key + ": " + CommentField(value) + "\n";
    if (commented)
        for (const Document::List& list : document.lists)
            for (std::size_t i = 0; i < list.items.size(); ++i) {
                std::string key = list.csvKey;
                // A csvKey of "p_" names its items p_1, p_2 and so on; a key without the
                // underscore is repeated unchanged for each item.
                if (!key.empty() && key.back() == '_') key += std::to_string(i + 1);
                out += "# " + key + ": " + CommentField(list.items[i]) + "\n";
            }
    if (document.textInCsv && (commented || document.tables.empty()))
        for (const std::string& line : document.text) out += line + "\n";
    for (const Table& table : document.tables) {
        // The address tells the first table from the others, so tables with equal names are still
        // told apart.
        if (commented && &table != &document.tables.front()) out += "# table: " + table.name + "\n";
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            out += (c ? "," : "") + table.columns[c];
        out += "\n";
        for (const std::vector<Cell>& row : table.rows) {
            for (std::size_t c = 0; c < row.size(); ++c) out += (c ? "," : "") + CsvField(row[c]);
            out += "\n";
        }
    }
    return out;
}

// Values, text, lists and tables share one top-level object, so their keys must differ: a later
// part replaces an earlier one of the same key. Keys keep the order of insertion.
std::string ToJson(const Document& document) {
    Json json = Json::object();
    for (const auto& [key, value] : document.about) json[key] = JsonValue(value);
    if (!document.text.empty()) json[document.textName] = document.text;
    for (const Document::List& list : document.lists) {
        Json items = Json::array();
        for (const Cell& item : list.items) items.push_back(JsonValue(item));
        json[list.key] = std::move(items);
    }
    for (const Table& table : document.tables) {
        Json rows = Json::array();
        for (const std::vector<Cell>& row : table.rows) {
            Json object = Json::object();
            // Cells beyond the named columns are left out, and a row that is too short simply
            // lacks the last keys.
            for (std::size_t c = 0; c < row.size() && c < table.columns.size(); ++c)
                object[table.columns[c]] = JsonValue(row[c]);
            rows.push_back(std::move(object));
        }
        json[table.name] = std::move(rows);
    }
    // Texts from a netlist need not be UTF-8: bytes that are not are replaced, not refused.
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace cli
