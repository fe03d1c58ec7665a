// Python's keywords of the forms' fields: the keyword, its default and its docstring lines
// from the field's row, and the choice words read as every interface reads them.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "base/form_fields.h"

namespace bliv::python {

// py::arg(keyword) = the field's default (a float, an int or a word).
pybind11::arg_v Keyword(const FieldSpec& field);
// The numpydoc lines of the field: "keyword : type\n    help (default d).\n"; a choice's type
// lists its words.
std::string KeywordDoc(const FieldSpec& field, const char* type = nullptr);

// The item a word names, in any case; ValueError naming the keyword and the words otherwise.
int ChoiceValueOf(const FieldSpec& field, const std::string& word);
template <typename Enum>
Enum ChoiceOf(const FieldSpec& field, const std::string& word) {
    return static_cast<Enum>(ChoiceValueOf(field, word));
}
// The word every result prints for a choice value.
template <typename Enum>
std::string WordFor(const FieldSpec& field, Enum value) {
    return std::string(WordOf(field, value));
}

}  // namespace bliv::python
