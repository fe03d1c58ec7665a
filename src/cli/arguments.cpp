// The command line split into options and positional arguments.
#include "cli/arguments.h"

#include <cstring>

namespace cli {

namespace {

// Turns a subcommand's arguments into option/value pairs and positional texts, both kept in
// command-line order. The constructor makes one pass, looks up each option in the table by its
// long or short name and throws UsageError at the first mistake. Has, Value and Values then search
// the pairs by long name, whichever form was typed. The pairs point at the table's option
// definitions, which must outlive the object.
const OptionDefinition* FindLong(const OptionTable& table, const std::string& name) {
    for (const OptionDefinition* o : table)
        if (name == o->longName) return o;
    return nullptr;
}

const OptionDefinition* FindShort(const OptionTable& table, char name) {
    for (const OptionDefinition* o : table)
        if (o->shortName != 0 && o->shortName == name) return o;
    return nullptr;
}

}  // namespace

Arguments::Arguments(const std::vector<std::string>& args, const OptionTable& table) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            positional_.insert(positional_.end(), args.begin() + i + 1, args.end());
            return;
        }
        // An empty argument or a lone "-" counts as positional.
        if (arg.size() < 2 || arg[0] != '-') {
            positional_.push_back(arg);
            continue;
        }
        const OptionDefinition* option = nullptr;
        std::string value;
        bool inlineValue = false;
        std::string shown;
        if (arg[1] == '-') {
            const std::size_t equals = arg.find('=');
            // The split is at the first '=': "--fs=100" has it at index 4, so the name is the 2
            // characters "fs" and the value "100".
            const std::string name =
                arg.substr(2, equals == std::string::npos ? equals : equals - 2);
            option = FindLong(table, name);
            shown = "--" + name;
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
                inlineValue = true;
            }
        } else {
            option = FindShort(table, arg[1]);
            shown = arg.substr(0, 2);
            if (arg.size() > 2) {
                value = arg.substr(2);
                inlineValue = true;
            }
        }
        if (option == nullptr) throw UsageError("unknown option " + shown);
        if (option->valueName == nullptr) {
            if (inlineValue) throw UsageError(shown + " takes no value");
        } else if (!inlineValue) {
            if (i + 1 >= args.size())
                throw UsageError(shown + " needs a value " + option->valueName);
            // Taken whatever it looks like, so "--name -5" yields "-5"; the increment keeps it
            // from being read again as an option.
            value = args[++i];
        }
        // A flag is stored with an empty text, so Value returns a non-null pointer for it.
        given_.emplace_back(option, value);
    }
}

bool Arguments::Has(const char* longName) const {
    for (const auto& [option, value] : given_)
        if (std::strcmp(option->longName, longName) == 0) return true;
    return false;
}

// The pointer refers into given_, so use it only while this object lives.
const std::string* Arguments::Value(const char* longName) const {
    const std::string* last = nullptr;
    for (const auto& [option, value] : given_)
        if (std::strcmp(option->longName, longName) == 0) last = &value;
    return last;
}

std::vector<std::string> Arguments::Values(const char* longName) const {
    std::vector<std::string> values;
    for (const auto& [option, value] : given_)
        if (std::strcmp(option->longName, longName) == 0) values.push_back(value);
    return values;
}

}  // namespace cli
