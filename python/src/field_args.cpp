// Keywords, defaults and docstrings from the forms' field rows.
#include "field_args.h"

namespace py = pybind11;

namespace bliv::python {

namespace {

std::string Quoted(std::string_view word) {
    return "'" + std::string(word) + "'";
}

// Joins the quoted first words of the choices with a comma and a space, in the row's order. The
// empty test keeps a separator from leading the list.
std::string QuotedWords(const FieldSpec& field) {
    std::string words;
    for (const ChoiceItem& item : field.choices)
        words += (words.empty() ? "" : ", ") + Quoted(FirstWord(item));
    return words;
}

}  // namespace

// The field's kind picks the Python type of the default. An extended real is narrowed to a double
// here, since a Python float holds no more.
py::arg_v Keyword(const FieldSpec& field) {
    const char* name = field.python.data();  // a literal: its end is the keyword's
    switch (field.kind) {
        case FieldKind::Real:
            return py::arg(name) = py::float_(static_cast<double>(field.value));
        case FieldKind::Integer:
            return py::arg(name) = py::int_(field.Integer());
        case FieldKind::Text:
            return py::arg(name) = py::str(std::string(field.text));
        case FieldKind::Choice:
            return py::arg(name) = py::str(std::string(FirstWord(field.DefaultChoice())));
    }
    // Reached when the kind is none of the four above: the keyword then defaults to None.
    return py::arg(name) = py::none();
}

std::string KeywordDoc(const FieldSpec& field, const char* type) {
    std::string kind;
    switch (field.kind) {
        case FieldKind::Real:
            kind = "float";
            break;
        case FieldKind::Integer:
            kind = "int";
            break;
        case FieldKind::Text:
            kind = "str";
            break;
        case FieldKind::Choice:
            kind = "{" + QuotedWords(field) + "}";
            break;
    }
    // A caller's type text replaces the one derived from the kind, including a choice's list of
    // words.
    if (type != nullptr) kind = type;
    std::string help(field.help);
    if (field.kind == FieldKind::Integer)
        help += ", " + std::to_string(field.lo) + ".." + std::to_string(field.limit);
    // A choice's default is quoted so that it looks the same as in the braces of its type.
    const std::string shown =
        field.kind == FieldKind::Choice ? Quoted(DefaultText(field)) : DefaultText(field);
    return std::string(field.python) + " : " + kind + "\n    " + help + " (default " + shown +
           ").\n";
}

// The keyword and the words in the error come from the same row that was searched, so the message
// follows the table when a choice is added.
int ChoiceValueOf(const FieldSpec& field, const std::string& word) {
    if (const ChoiceItem* item = FindChoice(field, word)) return item->value;
    throw py::value_error(std::string(field.python) + " must be one of " + QuotedWords(field) +
                          ", not '" + word + "'");
}

// Publishes one dict from keyword to default as the module's _field_defaults. Values come from
// Keyword, so they match the defaults of the bound signatures. Where two forms share a keyword,
// the later row overwrites the earlier; rows without a keyword are skipped.
void BindFieldDefaults(py::module_& m) {
    py::dict defaults;
    for (const fields::FormTable& form : fields::AllForms())
        for (const FieldSpec* field : form.fields)
            if (!field->python.empty())
                defaults[py::str(std::string(field->python))] = Keyword(*field).value;
    m.attr("_field_defaults") = defaults;
}

}  // namespace bliv::python
