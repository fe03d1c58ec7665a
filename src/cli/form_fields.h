// Option values read as the desktop's form fields read what is typed into them: the same
// number syntax, integers rounded to the nearest (halves to even) within the field's bounds.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "base/extended.h"
#include "base/form_fields.h"
#include "cli/arguments.h"

namespace cli {

// The option's value as a real field, or fallback when it is not given.
Extended RealField(const Arguments& args, const char* option, const char* label, Extended fallback);
// As an integer field with bounds lo..hi: "--steps: \"Phase steps\" must be within 1..1000000".
long IntegerField(const Arguments& args, const char* option, const char* label, long fallback,
                  long lo, long hi);

// The option of a field of the forms' tables: its key, label, default and bounds (the
// engine's bound of a count whose form caps it).
Extended RealField(const Arguments& args, const FieldSpec& field);
long IntegerField(const Arguments& args, const FieldSpec& field);
// The item whose word was given, in any case; the default item when the option is absent.
int ChoiceItemValue(const Arguments& args, const FieldSpec& field);
template <typename Enum>
Enum ChoiceField(const Arguments& args, const FieldSpec& field) {
    return static_cast<Enum>(ChoiceItemValue(args, field));
}
// The option's definition, from the field's row: value name, default text and help.
OptionDefinition FieldOption(const FieldSpec& field, const char* valueName, char shortName = 0);

// One item of a choice: the word on the command line and the value it selects.
template <typename T>
using ChoiceItem = std::pair<const char*, T>;

template <typename T>
T ChoiceField(const Arguments& args, const char* option, std::initializer_list<ChoiceItem<T>> items,
              T fallback) {
    const std::string* value = args.Value(option);
    if (value == nullptr) return fallback;
    std::string words;
    for (const auto& [word, item] : items) {
        if (*value == word) return item;
        words += (words.empty() ? "" : "|") + std::string(word);
    }
    throw UsageError("--" + std::string(option) + ": '" + *value + "' is not one of " + words);
}

}  // namespace cli
