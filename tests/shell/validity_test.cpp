// Each parameter-change handler clears exactly the flags of the results that depend on it.
#include "shell/validity.h"

#include <gtest/gtest.h>

#include "shell/forms.h"

namespace {

ValidityFlags AllSet() {
    return {true, true, true, true, true, true, true};
}

// The flags in the order netlist, analysis, poles, zeros, frequency, transient, listed.
std::string Flags(const ValidityFlags& v) {
    std::string s;
    for (bool flag : {v.netlistValid, v.analysisValid, v.polesValid, v.zerosValid,
                      v.frequencyValid, v.transientValid, v.sensitivityListed})
        s.push_back(flag ? '1' : '0');
    return s;
}

class ChangeHandlers : public testing::Test {
protected:
    void SetUp() override {
        Forms().analysis.sensitivityOutputNode = &sensitivityNode;
        Forms().numerator.outputNode = &outputNode;
    }
    void TearDown() override { Forms() = FormSet{}; }
    Widget sensitivityNode, outputNode;
};

TEST_F(ChangeHandlers, ClearExactlyTheirFlags) {
    struct Case {
        const char* name;
        void (*handler)();
        const char* remaining;  // netlist analysis poles zeros frequency transient listed
    };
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

}  // namespace
