// Every field and choice of the parameter forms, once: its label, default, bounds, the words
// the command line and Python take and their help. The desktop's forms, the engine's defaults
// and range checks, the command line's options and help and Python's keywords are made from
// these rows, so that changing a default or a bound is one edit.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/extended.h"
#include "base/vocabulary.h"

enum class FieldKind { Real, Integer, Text, Choice };

// One item of a choice: its label in the form, the value it selects (the enum's value as an
// int) and the words the command line and Python accept for it, the first being the one they
// print. Words are matched without regard to case.
struct ChoiceItem {
    std::string_view label;
    int value;
    std::string_view words;  // "rad/s|rad": separated by '|'
};

struct FieldSpec {
    std::string_view key;     // the command line's option (without "--"); empty: desktop only
    std::string_view python;  // Python's keyword; empty: none
    std::string_view label;   // the form's label, exactly as drawn
    FieldKind kind = FieldKind::Real;
    Extended value = 0;   // the default: a number, or the default item (1-based) of a choice
    long lo = 0, hi = 0;  // the form's bounds of an integer field
    // The largest value the engine accepts where the form's bound only caps what one window
    // shows (the engine is bounded by memory instead); otherwise hi.
    long limit = 0;
    std::string_view help;
    std::span<const ChoiceItem> choices = {};
    std::string_view text = {};  // a text field's default

    long Integer() const { return static_cast<long>(value); }
    int Item() const { return static_cast<int>(value); }
    // The default item of a choice.
    const ChoiceItem& DefaultChoice() const {
        return choices[static_cast<std::size_t>(Item() - 1)];
    }
};

// The first (printed) word of a choice item.
std::string_view FirstWord(const ChoiceItem& item);
// The item a word names, in any case; nullptr when none.
const ChoiceItem* FindChoice(const FieldSpec& field, std::string_view word);
// "a|b|c": every item's printed word.
std::string ChoiceWords(const FieldSpec& field);
// The default as the command line's help and Python's signature give it: the shortest text
// that reads back as the same double ("0.01", "1e+06"), the integer, the text or the word.
std::string DefaultText(const FieldSpec& field);

// The choice item with that value; nullptr when none.
const ChoiceItem* ChoiceOfValue(const FieldSpec& field, int value);
template <typename Enum>
std::string_view WordOf(const FieldSpec& field, Enum value) {
    const ChoiceItem* item = ChoiceOfValue(field, static_cast<int>(value));
    return item ? FirstWord(*item) : std::string_view();
}
template <typename Enum>
std::optional<Enum> ChoiceValue(const FieldSpec& field, std::string_view word) {
    const ChoiceItem* item = FindChoice(field, word);
    if (item == nullptr) return std::nullopt;
    return static_cast<Enum>(item->value);
}
template <typename Enum>
Enum DefaultValue(const FieldSpec& field) {
    return static_cast<Enum>(field.DefaultChoice().value);
}

// "\"label\" must be within lo..hi, not value": the message of an integer out of its bounds.
std::string RangeProblem(std::string_view label, long value, long lo, long hi);

namespace fields {

// The upper bound of the counts the engine takes beyond a form's display cap.
inline constexpr long EngineCountLimit = 1000000;
// The bounds of an integer field without bounds of its own.
inline constexpr long IntegerLimit = 32767;

// ------------------------------------------------ Frequency Response Parameters
extern const FieldSpec MinimumFrequency, MaximumFrequency, MinimumGain, MaximumGain, MinimumDelay,
    MaximumDelay, Scale, Unit, Segments;
// ------------------------------------------------ Spectrum Parameters
extern const FieldSpec InputFrequency;
// ------------------------------------------------ Transient Response Parameters
extern const FieldSpec MinimumVoltage, MaximumVoltage, FirstPhaseStep, PhaseSteps, SegmentsPerPhase,
    Input, PlotTransient, InputFile, Amplitude, SinFrequency, SinPhase;
// ------------------------------------------------ Poles and Zeros Parameters
extern const FieldSpec ErrorTolerance, MagnitudeTolerance, RealApprox, ImagApprox, PlotRealMinimum,
    PlotImagMinimum, PlotHeight;
// ------------------------------------------------ Netlist File
extern const FieldSpec Phases;
// ------------------------------------------------ Analysis and Sampling Parameters
extern const FieldSpec SensitivityNode, CircleRadius, DispersionFactor, MinimumNonZero,
    ComplexityOrder, SamplingFrequency, Sampling, Settling, SwitchOnResistance;
// ------------------------------------------------ Numerator Parameters
extern const FieldSpec OutputNode, Type, InputPhase, OutputPhase, NetworkChoice;
// ------------------------------------------------ Sensitivity Analysis Parameters
extern const FieldSpec DoSensitivity, Deviation, Variability, GainDiscount;
// ------------------------------------------------ Directory
extern const FieldSpec Mask;
// ------------------------------------------------ MOSFET Parameters
extern const FieldSpec Capacitances, CgsPerGm, CgdPerGm, Gds, GdsPerGm;
// ------------------------------------------------ Noise Parameters
extern const FieldSpec Temperature, Gamma, RdNoisy, SwitchNoise, InputReferred, Contributions;
// The noise analysis's kT override, beside its form: 0 takes Boltzmann's constant times
// "Temperature (K)".
extern const FieldSpec ThermalEnergy;

// One form's rows, in the order the form shows them.
struct FormTable {
    std::string_view title;
    std::span<const FieldSpec* const> fields;
};
// Every form with fields of the tables.
std::span<const FormTable> AllForms();

}  // namespace fields
