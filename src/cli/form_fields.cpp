// Option values with the syntax and bounds of the form fields.
#include "cli/form_fields.h"

#include <cmath>
#include <deque>

#include "base/field_number.h"

namespace cli {

namespace {

// Reads option values as numbers, bounded integers or choice words, and builds option definitions
// from the same FieldSpec rows. An absent option gives the fallback or the field's default without
// any parsing or bounds check. A given one goes through ParsedNumber or FindChoice, and a bad
// value ends in a UsageError that names the option.
Extended ParsedNumber(const std::string& option, const char* label, const std::string& text) {
    Extended value = 0;
    const int wrong = ParseNumber(text, value);
    if (wrong != 0)
        throw UsageError("--" + option + ": \"" + label + "\": '" + text +
                         "' is not a number (at character " + std::to_string(wrong) + ")");
    return value;
}

}  // namespace

Extended RealField(const Arguments& args, const char* option, const char* label,
                   Extended fallback) {
    const std::string* value = args.Value(option);
    return value == nullptr ? fallback : ParsedNumber(option, label, *value);
}

long IntegerField(const Arguments& args, const char* option, const char* label, long fallback,
                  long lo, long hi) {
    const std::string* text = args.Value(option);
    if (text == nullptr) return fallback;
    const Extended value = ParsedNumber(option, label, *text);
    // The bounds apply to the value as typed, before rounding: with lo = 1, 0.6 is refused
    // although it would round to 1.
    if (value < lo || value > hi)
        throw UsageError("--" + std::string(option) + ": \"" + label + "\" must be within " +
                         std::to_string(lo) + ".." + std::to_string(hi) + ", not " + *text);
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return std::lrint(std::nearbyint(value));
}

Extended RealField(const Arguments& args, const FieldSpec& field) {
    const std::string key(field.key), label(field.label);
    return RealField(args, key.c_str(), label.c_str(), field.value);
}

long IntegerField(const Arguments& args, const FieldSpec& field) {
    const std::string key(field.key), label(field.label);
    return IntegerField(args, key.c_str(), label.c_str(), field.Integer(), field.lo, field.limit);
}

int ChoiceItemValue(const Arguments& args, const FieldSpec& field) {
    const std::string key(field.key);
    const std::string* value = args.Value(key.c_str());
    if (value == nullptr) return field.DefaultChoice().value;
    if (const ::ChoiceItem* item = FindChoice(field, *value)) return item->value;
    throw UsageError("--" + key + ": '" + *value + "' is not one of " + ::ChoiceWords(field));
}

namespace {

// The texts of the options made from the tables, made once while the option tables are
// built and never changed after.
const char* Kept(std::string text) {
    // OptionDefinition receives bare pointers, so the strings have to stay where they are. A deque
    // does not move its elements when one is added at the end; a vector could, and would leave
    // earlier pointers dangling.
    static std::deque<std::string> texts;
    return texts.emplace_back(std::move(text)).c_str();
}

}  // namespace

OptionDefinition FieldOption(const FieldSpec& field, const char* valueName, char shortName) {
    std::string help(field.help);
    if (field.kind == FieldKind::Integer)
        help += ", " + std::to_string(field.lo) + ".." + std::to_string(field.limit);
    // A choice shows its words as the value name, whatever valueName the caller passed.
    if (field.kind == FieldKind::Choice) valueName = Kept(::ChoiceWords(field));
    return {Kept(std::string(field.key)), shortName, valueName, Kept(DefaultText(field)),
            Kept(help)};
}

}  // namespace cli
