// Option values read as the desktop's form fields read what is typed into them: the same
// number syntax, integers rounded to the nearest (halves to even) within the field's bounds.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "base/extended.h"
#include "cli/arguments.h"

namespace cli {

// The option's value as a real field, or fallback when it is not given.
Extended RealField(const Arguments& args, const char* option, const char* label, Extended fallback);
// As an integer field with bounds lo..hi: "--segments: \"Segments\" must be within 1..600".
long IntegerField(const Arguments& args, const char* option, const char* label, long fallback,
                  long lo, long hi);

// One item of a choice: the word on the command line and the value it selects.
template <typename T>
using ChoiceItem = std::pair<const char*, T>;

std::string ChoiceWords(std::initializer_list<const char*> words);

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
