// Validity flags of the computed results, and the change handlers that clear them.
#pragma once

struct ValidityFlags {
    bool netlistValid = false;
    bool analysisValid = false;
    bool polesValid = false;
    bool zerosValid = false;
    bool frequencyValid = false;
    bool transientValid = false;
    bool sensitivityListed = false;
    bool noiseValid = false;  // the noise plot's result is that of the current parameters
};

ValidityFlags& Validity();

void NumeratorChange();
void AnalysisChange();
void FrequencyChange();
void RootsChange();
void TransientChange();
void SamplingChange();
void DeviceChange();
void SensitivityNodeChange();
void NoiseChange();
