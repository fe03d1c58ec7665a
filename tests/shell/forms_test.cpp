// The forms as created: the column counts that follow FieldColumns, focus widgets, bounds.
#include "shell/forms.h"

#include <gtest/gtest.h>

#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {

// Forms() is shared by the whole test program and holds pointers to widgets, so each test builds
// its own set and drops it at the end.
class CreatedForms : public testing::Test {
  protected:
    // The toolkit is reset before the forms are created, so the new widgets do not join those of
    // an earlier test. The name given here is the one expected later in the netlist file's field.
    void SetUp() override {
        ResetToolkit();
        Forms() = FormSet{};
        CreateForms("filter.net");
    }
    void TearDown() override { Forms() = FormSet{}; }
};

// Neighbouring fields with different widths matter most here: the transient form goes from 20 to 5
// to 4 and back to 20, so a width carried over from the field before would show as a wrong count.
TEST_F(CreatedForms, FieldColumnsChangeBetweenForms) {
    const FormSet& f = Forms();
    struct Case {
        const Widget* field;
        int columns;
    };
    const Case cases[] = {
        {f.frequency.minimumFrequency, 20},
        {f.frequency.maximumDelay, 20},
        {f.frequency.segments, 7},
        {f.spectrum.inputFrequency, 20},
        {f.transient.minimumVoltage, 20},
        {f.transient.firstPhaseStep, 5},
        {f.transient.phaseSteps, 4},
        {f.transient.segmentsPerPhase, 4},
        {f.transient.inputFile, 20},
        {f.transient.sinPhase, 20},
        {f.polesZeros.errorTolerance, 20},
        {f.polesZeros.plotHeight, 20},
        {f.netlistFile.filename, 21},
        {f.netlistFile.phases, 7},
        {f.analysis.sensitivityOutputNode, 7},
        {f.analysis.circleRadius, 7},
        {f.analysis.complexityOrder, 7},
        {f.analysis.samplingFrequency, 13},
        {f.numerator.outputNode, 7},
        {f.numerator.outputPhase, 7},
        {f.sensitivity.variability, 7},
        {f.report.filename, 21},
        {f.directory.mask, 24},
        {f.mosfet.cgsPerGm, 6},
        {f.mosfet.gdsPerGm, 6},
    };
    for (const Case& c : cases) {
        // The title names the row that failed, since the expectation below is the same line for
        // every row.
        SCOPED_TRACE(c.field->title);
        EXPECT_EQ(c.field->columns, c.columns);
    }
}

// The focus is compared by pointer, so a widget with the same title elsewhere does not pass. Most
// forms point to the button that starts their work, while the netlist file and directory forms
// point to a text field.
TEST_F(CreatedForms, FocusWidgetsAndWindowSettings) {
    const FormSet& f = Forms();
    EXPECT_EQ(f.frequency.window->focusWidget, f.frequency.plot);
    EXPECT_EQ(f.spectrum.window->focusWidget, f.spectrum.plot);
    EXPECT_EQ(f.transient.window->focusWidget, f.transient.plot);
    EXPECT_EQ(f.polesZeros.window->focusWidget, f.polesZeros.plot);
    EXPECT_EQ(f.netlistFile.window->focusWidget, f.netlistFile.filename);
    EXPECT_EQ(f.analysis.window->focusWidget, f.analysis.analyze);
    EXPECT_EQ(f.numerator.window->focusWidget, f.numerator.list);
    EXPECT_EQ(f.sensitivity.window->focusWidget, f.sensitivity.canvas);
    EXPECT_EQ(f.report.window->focusWidget, f.report.open);
    EXPECT_EQ(f.directory.window->focusWidget, f.directory.mask);
    // This form has no focus widget at all, unlike the others.
    EXPECT_EQ(f.mosfet.window->focusWidget, nullptr);
    EXPECT_EQ(f.report.window->popupMenu, nullptr);
    EXPECT_EQ(f.report.window->minHeight, 60);
    EXPECT_EQ(f.spectrum.window->minHeight, 55);
    EXPECT_EQ(f.mosfet.window->minHeight, 55);
    EXPECT_EQ(f.frequency.window->minHeight, 99);
    EXPECT_EQ(f.sensitivity.canvas->popupMenu, nullptr);
    EXPECT_EQ(f.netlistFile.filename->text, "filter.net");
    // The quotation marks belong to the item's text, so the string is three characters long.
    EXPECT_EQ(f.sensitivity.gainDiscount->items[0], "\"s\"");
    // The transient form has a choice and a button both called "Plot".
    EXPECT_EQ(f.transient.plotChoice->kind, WidgetKind::Choice);
    EXPECT_EQ(f.transient.plot->kind, WidgetKind::Button);
}

// The default, both bounds and the value type are checked together, because the bounds decide what
// a user may type: 600 segments pass and 601 do not. The sensitivity node may be negative, while
// the numerator's output node starts at 1.
TEST_F(CreatedForms, IntegerBoundsAndDefaults) {
    const FormSet& f = Forms();
    struct Case {
        const Widget* field;
        int value, minValue, maxValue;
    };
    const Case cases[] = {
        {f.frequency.segments, 150, 1, 600},
        {f.transient.firstPhaseStep, 0, 0, 30000},
        {f.transient.phaseSteps, 79, 1, 600},
        {f.netlistFile.phases, 2, 1, 16},
        {f.analysis.sensitivityOutputNode, 1, -32767, 32767},
        {f.analysis.complexityOrder, 0, 0, 32767},
        {f.numerator.outputNode, 1, 1, 32767},
        {f.numerator.inputPhase, 1, 1, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field->title);
        EXPECT_EQ(c.field->valueType, ValueType::Integer);
        EXPECT_EQ(c.field->intValue, c.value);
        EXPECT_EQ(c.field->minValue, c.minValue);
        EXPECT_EQ(c.field->maxValue, c.maxValue);
    }
    // These real fields are compared as text, so the spelling counts too: "1e-11" would fail
    // although the number is equal.
    EXPECT_EQ(f.polesZeros.errorTolerance->text, "1E-11");
    EXPECT_EQ(f.analysis.dispersionFactor->text, "1E+6");
    EXPECT_EQ(f.frequency.minimumFrequency->text, "0.01");
}

// Each field and choice carries the change handler of its row: a wrong attachment leaves a
// stale result or throws away a valid one.
TEST_F(CreatedForms, ChangeHandlersAreAttachedToTheirWidgets) {
    const FormSet& f = Forms();
    // Flags left set: netlist analysis poles zeros frequency transient listed.
    const char* const numerator = "1110001";
    // A changed analysis parameter leaves only the netlist valid, since everything after it is
    // computed from the analysis.
    const char* const analysis = "1000000";
    // Only the frequency response is dropped. The sampling frequency and the sensitivity deviation
    // belong to this group too, although they sit in other forms.
    const char* const frequency = "1111011";
    // Poles and zeros go together, because the tolerances and the approximations serve the search
    // for both.
    const char* const roots = "1100111";
    const char* const transient = "1111101";
    // The sampling mode affects both responses, so it clears one flag more than the sampling
    // frequency does.
    const char* const sampling = "1111001";
    // Device parameters enter the elements themselves, so even the netlist has to be read again.
    const char* const device = "0000000";
    // Stands for a widget without a handler as well as for one whose handler leaves the flags
    // alone; the test does not tell them apart.
    const char* const none = "1111111";
    struct Case {
        // Not const, unlike in the tables above, because the handler takes a Widget that it may
        // change.
        Widget* widget;
        const char* remaining;
    };
    const Case cases[] = {
        {f.frequency.minimumFrequency, frequency},
        {f.frequency.maximumFrequency, frequency},
        {f.frequency.minimumGain, none},
        {f.frequency.maximumGain, none},
        {f.frequency.minimumDelay, none},
        {f.frequency.maximumDelay, none},
        {f.frequency.scale, frequency},
        {f.frequency.frequencyUnit, frequency},
        {f.frequency.segments, frequency},
        {f.spectrum.inputFrequency, none},
        {f.transient.minimumVoltage, none},
        {f.transient.maximumVoltage, none},
        {f.transient.firstPhaseStep, transient},
        {f.transient.phaseSteps, transient},
        {f.transient.segmentsPerPhase, transient},
        {f.transient.input, transient},
        {f.transient.plotChoice, none},
        {f.transient.inputFile, transient},
        {f.transient.amplitude, transient},
        {f.transient.sinFrequency, transient},
        {f.transient.sinPhase, transient},
        {f.polesZeros.errorTolerance, roots},
        {f.polesZeros.magnitudeTolerance, roots},
        {f.polesZeros.realApprox, roots},
        {f.polesZeros.imagApprox, roots},
        {f.polesZeros.plotRealMinimum, none},
        {f.polesZeros.plotImagMinimum, none},
        {f.polesZeros.plotHeight, none},
        {f.netlistFile.filename, none},
        {f.netlistFile.phases, none},
        {f.analysis.sensitivityOutputNode, analysis},
        {f.analysis.circleRadius, analysis},
        {f.analysis.dispersionFactor, analysis},
        {f.analysis.minimumNonZero, analysis},
        {f.analysis.complexityOrder, analysis},
        {f.analysis.samplingFrequency, frequency},
        {f.analysis.samplingMode, sampling},
        {f.numerator.outputNode, numerator},
        {f.numerator.type, numerator},
        {f.numerator.inputPhase, numerator},
        {f.numerator.outputPhase, numerator},
        {f.numerator.network, numerator},
        {f.sensitivity.deviation, frequency},
        {f.sensitivity.variability, none},
        {f.sensitivity.gainDiscount, none},
        {f.report.filename, none},
        {f.mosfet.capacitances, device},
        {f.mosfet.cgsPerGm, device},
        {f.mosfet.cgdPerGm, device},
        {f.mosfet.gds, device},
        {f.mosfet.gdsPerGm, device},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget->title);
        // Every row starts with all seven flags set, so a flag cleared by the row before cannot
        // hide a missing handler.
        Validity() = {true, true, true, true, true, true, true};
        // The handler is called directly with the default still in the field. It therefore has to
        // clear its flags without relying on the value having changed.
        if (c.widget->onAction) c.widget->onAction(*c.widget);
        const ValidityFlags& v = Validity();
        std::string left;
        // The order here gives each character of the expected strings its meaning. A new flag
        // needs a place in this list, in the strings and in the row of true values above.
        for (bool flag : {v.netlistValid, v.analysisValid, v.polesValid, v.zerosValid,
                          v.frequencyValid, v.transientValid, v.sensitivityListed})
            left.push_back(flag ? '1' : '0');
        EXPECT_EQ(left, c.remaining);
    }
    // The flags are shared as well and TearDown resets only the forms, so they are put back here
    // for the next test.
    Validity() = {};
}

}  // namespace
