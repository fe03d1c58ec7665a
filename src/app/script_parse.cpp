// Parsing of session scripts: splitting into words, then checking verbs and argument counts.
#include "app/script_parse.h"

#include <cerrno>
#include <cstdlib>

#include "app/script_keys.h"

namespace {

// Turns script text into a list of actions and stops at the first line with an error. ParseScript
// cuts out the lines, SplitWords breaks each into words, and CheckAction holds the first word and
// the argument count against Verbs, then checks coordinates, buttons and key names. Errors travel
// as strings, with an empty one meaning success. The session runner indexes arguments and converts
// coordinates without checking again, so it depends on these tests.
struct VerbRule {
    const char* verb;
    int minArguments;
    int maxArguments;  // -1: any number
};

// Counts leave out the verb itself. Lowering a minimum also means changing the runner, which reads
// the arguments by fixed index.
constexpr VerbRule Verbs[] = {
    {"menu", 1, 1},    {"popup", 2, 2}, {"field", 3, 3},   {"choose", 3, 3},     {"press", 2, 2},
    {"key", 2, -1},    {"click", 3, 4}, {"drag", 5, 5},    {"screenshot", 1, 1}, {"log", 1, 1},
    {"exitlog", 1, 1}, {"quit", 0, 0},  {"dismiss", 0, 0}, {"windows", 1, 1},    {"table", 1, 1},
};

// Counting '\r' as a blank keeps it out of the last word when lines end in "\r\n".
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Coordinates far beyond any screen would overflow the sums that place them.
constexpr long CoordinateLimit = 32767;

bool IsInteger(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol stops at the first character it cannot use, so "12x" leaves end at 'x' and fails,
    // while "-5" and "+5" pass.
    std::strtol(text.c_str(), &end, 10);
    return *end == '\0';
}

bool InRange(const std::string& text) {
    // strtol reports overflow through errno but does not clear it on success, so an old value
    // would reject a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return errno == 0 && value >= -CoordinateLimit && value <= CoordinateLimit;
}

// "" when arguments first..last are coordinates in range.
std::string CheckCoordinates(const ScriptAction& action, int first, int last, const char* usage) {
    // The form of all the arguments is checked before any range. The caller must have made sure
    // that index last exists.
    for (int i = first; i <= last; ++i)
        if (!IsInteger(action.arguments[i])) return usage;
    for (int i = first; i <= last; ++i)
        if (!InRange(action.arguments[i]))
            return "coordinate " + action.arguments[i] + " out of range (-32767 to 32767)";
    return "";
}

// The words of one line; false with a message for an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        // Only a '#' at the start of a word begins a comment; a#b stays one word.
        if (line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash before anything else is kept, so "a\b" stays as written, while
                // "a\"b" becomes a"b.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    c = line[i++];
                word.push_back(c);
            }
            if (!closed) {
                error = "missing closing quote";
                return false;
            }
        } else {
            while (i < line.size() && !IsBlank(line[i])) word.push_back(line[i++]);
        }
        // A quoted empty string is pushed too, so "" counts as an argument; the field action uses
        // it to clear a field.
        words.push_back(word);
    }
    return true;
}

std::string CheckAction(const ScriptAction& action) {
    for (const VerbRule& rule : Verbs) {
        if (action.verb != rule.verb) continue;
        const int count = static_cast<int>(action.arguments.size());
        // The count is settled first, because the checks below index the arguments directly.
        if (count < rule.minArguments || (rule.maxArguments >= 0 && count > rule.maxArguments))
            return "wrong number of arguments for " + action.verb;
        if (action.verb == "click") {
            const std::string error =
                CheckCoordinates(action, 1, 2, "click needs the coordinates X Y");
            if (!error.empty()) return error;
            if (count == 4 && action.arguments[3] != "left" && action.arguments[3] != "right" &&
                action.arguments[3] != "shift")
                return "click button must be left, right or shift";
        }
        if (action.verb == "key") {
            platform::Key key;
            // Argument 0 is the window title, so keys start at 1. The key found is dropped; only
            // the result matters here.
            for (std::size_t i = 1; i < action.arguments.size(); ++i)
                if (!KeyByName(action.arguments[i], key))
                    return "unknown key \"" + action.arguments[i] + "\"";
        }
        if (action.verb == "drag")
            return CheckCoordinates(action, 1, 4, "drag needs the coordinates X1 Y1 X2 Y2");
        return "";
    }
    return "unknown action \"" + action.verb + "\"";
}

}  // namespace

ScriptText ParseScript(const std::string& text) {
    ScriptText script;
    std::size_t start = 0;
    int lineNumber = 0;
    // With <=, a last line without a newline is still read. "quit\n" gives a second, empty line at
    // start 5, which adds no action.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        std::vector<std::string> words;
        std::string error;
        ScriptAction action;
        if (SplitWords(line, words, error)) {
            // Blank and comment lines are skipped after being counted, so reported line numbers
            // match the text.
            if (words.empty()) continue;
            action.line = lineNumber;
            action.verb = words[0];
            action.arguments.assign(words.begin() + 1, words.end());
            error = CheckAction(action);
        }
        // Actions from earlier lines stay in the result, so callers must look at errorLine, which
        // is at least 1 here.
        if (!error.empty()) {
            script.errorLine = lineNumber;
            script.error = error;
            return script;
        }
        script.actions.push_back(std::move(action));
    }
    return script;
}
