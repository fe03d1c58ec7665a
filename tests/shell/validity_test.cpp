// Each parameter-change handler clears exactly the flags of the results that depend on it.
#include "shell/validity.h"

#include <gtest/gtest.h>

#include "shell/forms.h"

namespace {

// Runs each parameter-change handler on a record whose flags are all set and compares what remains
// with a string of seven ones and zeros. The handlers take no arguments and work on the shared
// state behind Validity() and Forms(), so the fixture links two of its own widgets into the forms
// before a test and resets the forms afterwards. The last test does its own linking and checks the
// predicates that read selected items.
ValidityFlags AllSet() {
    return {true, true, true, true, true, true, true};
}

// The flags in the order netlist, analysis, poles, zeros, frequency, transient, listed.
std::string Flags(const ValidityFlags& v) {
    std::string s;
    for (bool flag : {v.netlistValid, v.analysisValid, v.polesValid, v.zerosValid, v.frequencyValid,
                      v.transientValid, v.sensitivityListed})
        s.push_back(flag ? '1' : '0');
    return s;
}

class ChangeHandlers : public testing::Test {
  protected:
    void SetUp() override {
        Forms().analysis.sensitivityOutputNode = &sensitivityNode;
        Forms().numerator.outputNode = &outputNode;
    }
    // The form set holds bare pointers to widgets that die with the fixture; a fresh set keeps
    // later tests from following them.
    void TearDown() override { Forms() = FormSet{}; }
    Widget sensitivityNode, outputNode;
};

TEST_F(ChangeHandlers, ClearExactlyTheirFlags) {
    struct Case {
        const char* name;
        void (*handler)();
        const char* remaining;  // netlist analysis poles zeros frequency transient listed
    };
    // Read by position, 1110001 means that a numerator change drops the zeros, frequency and
    // transient results but keeps the poles and the sensitivity listing.
    const Case cases[] = {
        {"numerator", NumeratorChange, "1110001"},
        {"analysis", AnalysisChange, "1000000"},
        {"frequency", FrequencyChange, "1111011"},
        {"roots", RootsChange, "1100111"},
        {"transient", TransientChange, "1111101"},
        {"sampling", SamplingChange, "1111001"},
        {"device", DeviceChange, "0000000"},
        {"sensitivity node", SensitivityNodeChange, "1000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, since flags cleared by the previous handler would otherwise
        // pass for the work of this one.
        Validity() = AllSet();
        c.handler();
        EXPECT_EQ(Flags(Validity()), c.remaining);
    }
}

TEST_F(ChangeHandlers, SensitivityNodeIsCopiedIntoTheNumeratorForm) {
    sensitivityNode.intValue = 3;
    outputNode.intValue = 1;
    SensitivityNodeChange();
    EXPECT_EQ(outputNode.intValue, 3);
    EXPECT_EQ(outputNode.realValue, 3);
}

TEST(ChoicePredicates, ReadTheSelectedItems) {
    Widget deviation, network, scale, unit;
    FormSet& forms = Forms();
    forms.sensitivity.deviation = &deviation;
    forms.numerator.network = &network;
    forms.frequency.scale = &scale;
    forms.frequency.frequencyUnit = &unit;
    deviation.selected = 1, network.selected = 1, scale.selected = 1, unit.selected = 1;
    EXPECT_TRUE(DeviationIsStatistic());
    EXPECT_FALSE(NetworkIsAdjoint());
    EXPECT_TRUE(ScaleIsLog());
    EXPECT_FALSE(UnitIsHertz());
    EXPECT_STREQ(FrequencyUnitLabel(), "rd/s");
    deviation.selected = 2, network.selected = 2, scale.selected = 2, unit.selected = 2;
    EXPECT_FALSE(DeviationIsStatistic());
    EXPECT_TRUE(NetworkIsAdjoint());
    EXPECT_FALSE(ScaleIsLog());
    EXPECT_TRUE(UnitIsHertz());
    EXPECT_STREQ(FrequencyUnitLabel(), "Hz");
    forms = FormSet{};
}

}  // namespace
