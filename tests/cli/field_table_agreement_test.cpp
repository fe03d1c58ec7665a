// Row by row, every field of the forms' table has one default wherever it shows: the desktop's
// form as created, the engine's option structs, the command line's help and Python's
// signatures.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/field_number.h"
#include "base/form_fields.h"
#include "engine/types.h"
#include "process_run.h"
#include "shell/form_builder.h"
#include "shell/forms.h"
#include "ui/toolkit.h"

namespace {

using namespace fields;

// The engine's default of a field: a number, an item's value, or a text.
struct EngineDefault {
    // Number and Item fill this one and leave text empty, while the InputFile row does the
    // reverse. The test compares whichever is present.
    std::optional<Extended> number;
    std::optional<std::string> text;
};

// Flags go through here too: their rows pass 1 for true and 0 for false, so they compare as
// numbers like the rest.
EngineDefault Number(Extended value) {
    return {value, std::nullopt};
}
// Gives the enumerator's integer, which the test holds against the value of the form's default
// ChoiceItem. The enums and the choice tables therefore have to number their items alike.
template <typename Enum>
EngineDefault Item(Enum value) {
    return {static_cast<Extended>(static_cast<int>(value)), std::nullopt};
}

// Ties one form field to the places that state its default. Rows are found by the address of the
// FieldSpec, so field must point at the very object that AllForms() lists, not at a copy.
struct Row {
    const FieldSpec* field;
    std::optional<EngineDefault> engine;  // none: the engine takes no default of its own
    const char* command;                  // whose help lists the option; nullptr: none
    // Python gives a default of this keyword somewhere (not only None, standing for "the
    // circuit's own order" or a required node).
    bool pythonDefault = true;
    // The default is a double without a short decimal (2/3): its texts agree as doubles.
    bool asDouble = false;
};

// The option structs are default-constructed here, so each engine value below is the struct's own
// initialiser and a change in the engine reaches the comparison by itself. The values are copied
// into the rows, which therefore outlive these locals.
std::vector<Row> Rows() {
    const bliv::SweepOptions sweep;
    const bliv::TransientOptions transient;
    const bliv::RootOptions roots;
    const bliv::ReadOptions read;
    const bliv::AnalysisOptions analysis;
    const bliv::NumeratorOptions numerator;
    const bliv::DeviationSettings deviation;
    const bliv::NoiseOptions noise;
    // A reference into read, valid only while the rows are being built.
    const MosfetOptions& mosfet = read.mosfet;
    return {
        {&MinimumFrequency, Number(sweep.fmin), "freq"},
        {&MaximumFrequency, Number(sweep.fmax), "freq"},
        {&MinimumGain, std::nullopt, nullptr},
        {&MaximumGain, std::nullopt, nullptr},
        {&MinimumDelay, std::nullopt, nullptr},
        {&MaximumDelay, std::nullopt, nullptr},
        {&fields::Scale, Item(sweep.scale), "freq"},
        {&fields::Unit, Item(sweep.unit), "freq"},
        {&Segments, Number(sweep.segments), "freq"},
        {&InputFrequency, std::nullopt, "spectrum"},
        {&MinimumVoltage, std::nullopt, nullptr},
        {&MaximumVoltage, std::nullopt, nullptr},
        {&FirstPhaseStep, Number(transient.firstStep), "transient"},
        {&PhaseSteps, Number(transient.steps), "transient"},
        {&SegmentsPerPhase, Number(transient.segmentsPerPhase), "transient"},
        {&fields::Input, Item(transient.input), "transient"},
        {&PlotTransient, std::nullopt, nullptr},
        {&InputFile, EngineDefault{std::nullopt, transient.inputFile}, "transient"},
        {&Amplitude, Number(transient.amplitude), "transient"},
        {&SinFrequency, Number(transient.sinFrequencyHz), "transient"},
        {&SinPhase, Number(transient.sinPhaseDegrees), "transient"},
        {&ErrorTolerance, Number(roots.errorTolerance), "roots"},
        {&MagnitudeTolerance, Number(roots.magnitudeTolerance), "roots"},
        {&RealApprox, Number(roots.realApprox), "roots"},
        {&ImagApprox, Number(roots.imagApprox), "roots"},
        {&PlotRealMinimum, std::nullopt, nullptr},
        {&PlotImagMinimum, std::nullopt, nullptr},
        {&PlotHeight, std::nullopt, nullptr},
        {&Phases, Number(read.phases), "info"},
        // The command line's --sens-node follows --node; the engine's default is the form's.
        {&SensitivityNode, Number(analysis.sensitivityNode), nullptr},
        {&CircleRadius, Number(analysis.radius), "poly"},
        {&DispersionFactor, Number(analysis.dispersion), "poly"},
        {&MinimumNonZero, Number(analysis.minimumNonZero), "poly"},
        // 0 in the form is "the circuit's own order" everywhere else.
        {&ComplexityOrder, std::nullopt, nullptr, false},
        {&SamplingFrequency, Number(sweep.samplingFrequencyHz), "freq"},
        {&fields::Sampling, Item(sweep.sampling), "freq"},
        {&fields::Settling, Number(analysis.settling.finite ? 1 : 0), "poly"},
        {&SwitchOnResistance, Number(analysis.settling.switchOnResistance), "poly"},
        {&OutputNode, Number(numerator.outputNode), "poly", false},
        {&fields::Type, Item(numerator.type), "poly"},
        {&InputPhase, Number(numerator.inputPhase), "poly"},
        {&OutputPhase, Number(numerator.outputPhase), "poly"},
        {&NetworkChoice, Item(numerator.network), "poly"},
        {&DoSensitivity, std::nullopt, nullptr},
        {&fields::Deviation, Item(deviation.combination), nullptr},
        {&Variability, Number(deviation.variability), "sens"},
        {&GainDiscount, std::nullopt, nullptr},
        {&Mask, std::nullopt, nullptr},
        {&Capacitances, Number(mosfet.capacitancesProportional ? 1 : 0), "info"},
        {&CgsPerGm, Number(mosfet.cgsPerGm), "info"},
        {&CgdPerGm, Number(mosfet.cgdPerGm), "info"},
        {&fields::Gds, Number(mosfet.gdsProportional ? 1 : 0), "info"},
        {&GdsPerGm, Number(mosfet.gdsPerGm), "info"},
        {&Temperature, Number(noise.temperature), "noise"},
        {&fields::Gamma, Number(noise.gamma), "noise", true, true},
        // Flags on the command line, booleans in Python.
        {&RdNoisy, Number(noise.rdNoisy ? 1 : 0), nullptr},
        {&SwitchNoise, Number(noise.switchNoise ? 1 : 0), nullptr},
        {&InputReferred, std::nullopt, nullptr},
        {&fields::Contributions, Number(noise.contributions ? 1 : 0), nullptr},
    };
}

// The widget of the form labelled so, in the window of that title.
const Widget* FormWidget(std::string_view title, std::string_view label) {
    // Looks a widget up by window title and then by label. The titles and labels must match those
    // of the fields' table exactly, or the result is null and the test stops at that field.
    const FormSet& f = Forms();
    // A new form has to be added to this list as well; otherwise none of its fields is found.
    for (const Widget* window :
         {f.frequency.window, f.spectrum.window, f.transient.window, f.polesZeros.window,
          f.netlistFile.window, f.analysis.window, f.numerator.window, f.sensitivity.window,
          f.directory.window, f.mosfet.window, f.noise.window}) {
        if (window->title != title) continue;
        // The window heads its own chain of children, so the walk starts one past it and the
        // window's title is never taken for a label.
        for (const Widget* w = window->nextChild; w; w = w->nextChild)
            if (w->title == label) return w;
    }
    return nullptr;
}

// The default a text names for the field: a number read as the form reads it, or an item.
std::optional<Extended> Read(const FieldSpec& field, std::string text) {
    // Python's repr puts text in single quotes where the command line's help has it bare: 'log'
    // becomes log. The length check keeps a lone quote from counting as both ends.
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'')
        text = text.substr(1, text.size() - 2);
    // A choice is named by its item, and the item's value is returned so that it compares directly
    // with DefaultNumber. An unknown name gives nothing, which equals no default.
    if (field.kind == FieldKind::Choice) {
        const ChoiceItem* item = FindChoice(field, text);
        if (item == nullptr) return std::nullopt;
        return item->value;
    }
    // ParseNumber returns 0 on success; any other result means that the text is no number of the
    // form's syntax.
    Extended value = 0;
    if (ParseNumber(text, value) != 0) return std::nullopt;
    return value;
}

// The field's side of each numeric comparison, in the same terms as Read and Item: a choice by its
// item's value, any other kind by its number.
Extended DefaultNumber(const FieldSpec& field) {
    return field.kind == FieldKind::Choice ? field.DefaultChoice().value : field.value;
}

// "--key ... (default X)" of a command's help: X.
std::optional<std::string> HelpDefault(const std::string& help, std::string_view key) {
    const std::string option = "--" + std::string(key);
    std::istringstream lines(help);
    std::string line, entry;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find(option);
        // The option must end the line or be followed by a space, so a key that is only the
        // beginning of a longer option does not match.
        const bool starts = at != std::string::npos &&
                            (at + option.size() == line.size() || line[at + option.size()] == ' ');
        // Tells an entry from a mention inside a description: before the option there may be only
        // a short form. In "  -n, --node" the option is at 6 and the first character other than
        // space, dash or comma is the n at 3, which is at least 6 - 4. The subtraction is
        // unsigned, so an option before column 4 is not taken for an entry.
        if (starts && line.find_first_not_of(" -,", 0) >= at - 4) {
            entry = line;
            inEntry = true;
        } else if (inEntry && line.rfind("      ", 0) == 0 &&
                   line.find("--") != line.find_first_not_of(' ')) {
            // Reached for a line indented by six spaces or more whose first word does not begin
            // with "--", since that would be the next option. Its own indentation keeps the words
            // apart when joined.
            entry += line;
        } else {
            inEntry = false;
        }
        // The first entry found is complete once a line no longer belongs to it; later mentions of
        // the option are not read.
        if (!entry.empty() && !inEntry) break;
    }
    // The last "(default " of the entry counts, should the description hold an earlier one.
    const std::size_t open = entry.rfind("(default ");
    if (open == std::string::npos) return std::nullopt;
    const std::size_t close = entry.find(')', open);
    // 9 is the length of "(default ". With "(default 30)" at 0 the parenthesis closes at 11, so
    // two characters from 9 are taken: 30.
    return entry.substr(open + 9, close - open - 9);
}

// The directory of the built program, under which the test looks for bliv-cli and for the python
// directory.
std::string BinaryDirectory() {
    const std::string binary = BLIV_BINARY;
    return binary.substr(0, binary.rfind('/'));
}

#ifndef BLIV_SANITIZED

// Every keyword default of Python's functions and methods, "keyword -> [defaults]", read from
// their signatures as Python shows them.
std::map<std::string, std::vector<std::string>> PythonDefaults() {
    // The functions in fs are read from the first line of their docstrings, where "phases: int =
    // 2" prints as "phases 2"; a value ends at a comma or closing parenthesis, and a parameter
    // without " = " is passed over. montecarlo is read through inspect instead, with repr keeping
    // the quotes of a text as the docstrings do.
    const std::string script =
        "import inspect, re, bliv\n"
        "fs = [bliv.read, bliv.Circuit.analyze, bliv.Analysis.transfer, bliv.Mosfet.__init__,\n"
        "      bliv.TransferFunction.poles, bliv.TransferFunction.freq,\n"
        "      bliv.TransferFunction.sweep, bliv.TransferFunction.sensitivities,\n"
        "      bliv.TransferFunction.spectrum, bliv.TransferFunction.transient,\n"
        "      bliv.TransferFunction.noise,\n"
        "      bliv.plan_montecarlo]\n"
        "for f in fs:\n"
        "    head = f.__doc__.splitlines()[0]\n"
        "    for name, value in re.findall(r'(\\w+): [^=,]+ = ([^,)]+)', head):\n"
        "        print(name, value)\n"
        "for name, p in inspect.signature(bliv.montecarlo).parameters.items():\n"
        "    if p.default is not inspect.Parameter.empty: print(name, repr(p.default))\n";
    WorkDirectory work;
    work.Write("defaults.py", script);
    // PYTHONPATH makes the import find the module of this build. The script is named without a
    // directory, so it has to run in the one it was written to.
    const ProcessResult r =
        RunProcess({"/usr/bin/env", "PYTHONPATH=" + BinaryDirectory() + "/python",
                    "/usr/bin/python3", "defaults.py"},
                   work.path());
    // An ASSERT cannot be used in a function that returns a value. After a failed run the map
    // lacks its keywords, and the test then stops at the first field that needs one.
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::vector<std::string>> defaults;
    std::istringstream lines(r.out);
    // Read in pairs of words, so each printed line must be exactly a name and a value without
    // spaces; one more word would shift every pair after it.
    std::string name, value;
    while (lines >> name >> value) defaults[name].push_back(value);
    return defaults;
}

#endif

// Forms() is state that outlives a test, so the fixture empties it before creating the forms and
// again afterwards.
class FieldTableAgreement : public testing::Test {
  protected:
    void SetUp() override {
        ResetToolkit();
        Forms() = FormSet{};
        CreateForms("filter.net");
    }
    void TearDown() override { Forms() = FormSet{}; }
};

// Walks the forms rather than the rows, and takes the field's own default as the reference for
// every other place. The ASSERTs end the whole test at the first field that cannot be looked up,
// while the EXPECTs let the remaining fields be compared.
TEST_F(FieldTableAgreement, FormEngineCommandLineAndPythonShareEachDefault) {
    // Help texts by command, so that each command is run once and not for every field; an empty
    // text means not fetched yet.
    std::map<std::string, std::string> helps;
#ifndef BLIV_SANITIZED
    const std::map<std::string, std::vector<std::string>> python = PythonDefaults();
#endif
    for (const fields::FormTable& form : AllForms()) {
        for (const FieldSpec* field : form.fields) {
            SCOPED_TRACE(std::string(form.title) + ": " + std::string(field->label));
            // The form as created.
            const Widget* widget = FormWidget(form.title, field->label);
            ASSERT_NE(widget, nullptr);
            switch (field->kind) {
                case FieldKind::Real:
                    EXPECT_EQ(widget->realValue, field->value);
                    break;
                case FieldKind::Integer:
                    EXPECT_EQ(widget->intValue, field->Integer());
                    // An integer field also carries its range, which the widget must enforce with
                    // the same limits.
                    EXPECT_EQ(widget->minValue, field->lo);
                    EXPECT_EQ(widget->maxValue, field->hi);
                    break;
                case FieldKind::Text:
                    EXPECT_EQ(widget->text, field->text);
                    break;
                case FieldKind::Choice:
                    EXPECT_EQ(widget->selected, field->Item());
                    break;
            }
            // row points into this table, so the table has to live until the end of the loop's
            // body.
            const std::vector<Row> table = Rows();
            const auto row = std::find_if(table.begin(), table.end(),
                                          [&](const Row& r) { return r.field == field; });
            ASSERT_NE(row, table.end()) << "a field without a row here";
            // The engine's option structs.
            if (row->engine && row->engine->number) {
                // Compared as Extended even for an asDouble row: neither side has been through a
                // printed text here.
                EXPECT_EQ(*row->engine->number, DefaultNumber(*field));
            }
            if (row->engine && row->engine->text) {
                EXPECT_EQ(*row->engine->text, field->text);
            }
            // The command line's help.
            if (row->command != nullptr) {
                // A reference into the map, so the text assigned below stays for the next field of
                // this command.
                std::string& help = helps[row->command];
                if (help.empty())
                    help =
                        RunProcess({BinaryDirectory() + "/bliv-cli", row->command, "--help"}, ".")
                            .out;
                const std::optional<std::string> shown = HelpDefault(help, field->key);
                // Stops here because shown is dereferenced below.
                ASSERT_TRUE(shown.has_value()) << "--" << field->key << " in\n" << help;
                if (field->kind == FieldKind::Text) {
                    EXPECT_EQ(*shown, field->text);
                } else if (row->asDouble) {
                    // A text that cannot be read becomes -1, which differs from the 2/3 of the one
                    // row compared this way, so it fails instead of passing unnoticed.
                    EXPECT_EQ(static_cast<double>(Read(*field, *shown).value_or(-1)),
                              static_cast<double>(DefaultNumber(*field)))
                        << *shown;
                } else {
                    // An unreadable text leaves the optional empty, and an empty optional equals
                    // no number.
                    EXPECT_EQ(Read(*field, *shown), DefaultNumber(*field)) << *shown;
                }
            }
#ifndef BLIV_SANITIZED
            // Python's keywords (None stands for another default: the transfer's fs).
            if (!field->python.empty()) {
                const auto found = python.find(std::string(field->python));
                ASSERT_NE(found, python.end()) << field->python << " in no signature";
                int given = 0;
                // Several functions may take the same keyword, and each of their defaults has to
                // agree.
                for (const std::string& text : found->second) {
                    if (text == "None") continue;
                    ++given;
                    if (field->kind == FieldKind::Text) {
                        EXPECT_EQ(text, "'" + std::string(field->text) + "'");
                    } else if (row->asDouble) {
                        EXPECT_EQ(static_cast<double>(Read(*field, text).value_or(-1)),
                                  static_cast<double>(DefaultNumber(*field)))
                            << field->python << " = " << text;
                    } else {
                        EXPECT_EQ(Read(*field, text), DefaultNumber(*field))
                            << field->python << " = " << text;
                    }
                }
                // Without this count, a keyword whose defaults are all None would pass with
                // nothing compared. Rows that expect just that set pythonDefault to false, as
                // OutputNode does.
                if (row->pythonDefault) {
                    EXPECT_GT(given, 0) << field->python << " has only None defaults";
                }
            }
#endif
        }
    }
}

}  // namespace
