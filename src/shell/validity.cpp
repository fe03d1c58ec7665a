// The validity flags and the parameter-change handlers that clear them.
#include "shell/validity.h"

#include "shell/forms.h"

ValidityFlags& Validity() {
    static ValidityFlags flags;
    return flags;
}

void NumeratorChange() {
    ValidityFlags& v = Validity();
    v.zerosValid = false;
    v.frequencyValid = false;
    v.transientValid = false;
    v.noiseValid = false;
}

void AnalysisChange() {
    ValidityFlags& v = Validity();
    v.analysisValid = false;
    v.polesValid = false;
    v.zerosValid = false;
    v.frequencyValid = false;
    v.transientValid = false;
    v.sensitivityListed = false;
    v.noiseValid = false;
}

void FrequencyChange() {
    ValidityFlags& v = Validity();
    v.frequencyValid = false;
    v.noiseValid = false;
}

void RootsChange() {
    ValidityFlags& v = Validity();
    v.polesValid = false;
    v.zerosValid = false;
}

void TransientChange() {
    Validity().transientValid = false;
}

void SamplingChange() {
    ValidityFlags& v = Validity();
    v.frequencyValid = false;
    v.transientValid = false;
    v.noiseValid = false;
}

void NoiseChange() {
    Validity().noiseValid = false;
}

void DeviceChange() {
    Validity().netlistValid = false;
    AnalysisChange();
}

// The numerator follows the node chosen for the sensitivities; the new value shows the next
// time the Numerator Parameters form is drawn.
void SensitivityNodeChange() {
    FormSet& forms = Forms();
    Widget& outputNode = *forms.numerator.outputNode;
    outputNode.intValue = forms.analysis.sensitivityOutputNode->intValue;
    outputNode.realValue = outputNode.intValue;
    AnalysisChange();
}
