// The forms as created: the column counts that follow FieldColumns, focus widgets, bounds.
#include "shell/forms.h"

#include <gtest/gtest.h>

#include "ui/toolkit.h"

namespace {

class CreatedForms : public testing::Test {
protected:
    void SetUp() override {
        ResetToolkit();
        Forms() = FormSet{};
        CreateForms("filter.net");
    }
    void TearDown() override { Forms() = FormSet{}; }
};

TEST_F(CreatedForms, FieldColumnsChangeBetweenForms) {
    const FormSet& f = Forms();
    struct Case {
        const Widget* field;
        int columns;
    };
    const Case cases[] = {
        {f.frequency.minimumFrequency, 20}, {f.frequency.maximumDelay, 20},
        {f.frequency.segments, 7},          {f.spectrum.inputFrequency, 20},
        {f.transient.minimumVoltage, 20},   {f.transient.firstPhaseStep, 5},
        {f.transient.phaseSteps, 4},        {f.transient.segmentsPerPhase, 4},
        {f.transient.inputFile, 20},        {f.transient.sinPhase, 20},
        {f.polesZeros.errorTolerance, 20},  {f.polesZeros.plotHeight, 20},
        {f.netlistFile.filename, 21},       {f.netlistFile.phases, 7},
        {f.analysis.sensitivityOutputNode, 7}, {f.analysis.circleRadius, 7},
        {f.analysis.complexityOrder, 7},    {f.analysis.samplingFrequency, 13},
        {f.numerator.outputNode, 7},        {f.numerator.outputPhase, 7},
        {f.sensitivity.variability, 7},     {f.report.filename, 21},
        {f.directory.mask, 24},             {f.mosfet.cgsPerGm, 6},
        {f.mosfet.gdsPerGm, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field->title);
        EXPECT_EQ(c.field->columns, c.columns);
    }
}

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
    EXPECT_EQ(f.mosfet.window->focusWidget, nullptr);
    EXPECT_EQ(f.report.window->popupMenu, nullptr);
    EXPECT_EQ(f.report.window->minHeight, 60);
    EXPECT_EQ(f.spectrum.window->minHeight, 55);
    EXPECT_EQ(f.mosfet.window->minHeight, 55);
    EXPECT_EQ(f.frequency.window->minHeight, 99);
    EXPECT_EQ(f.sensitivity.canvas->popupMenu, nullptr);
    EXPECT_EQ(f.netlistFile.filename->text, "filter.net");
    EXPECT_EQ(f.sensitivity.gainDiscount->items[0], "\"s\"");
    // The transient form has a choice and a button both called "Plot".
    EXPECT_EQ(f.transient.plotChoice->kind, WidgetKind::Choice);
    EXPECT_EQ(f.transient.plot->kind, WidgetKind::Button);
}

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
    EXPECT_EQ(f.polesZeros.errorTolerance->text, "1E-11");
    EXPECT_EQ(f.analysis.dispersionFactor->text, "1E+6");
    EXPECT_EQ(f.frequency.minimumFrequency->text, "0.01");
}

}  // namespace
