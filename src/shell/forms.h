// The parameter forms: every window and widget of the twelve forms, created once at
// start-up. Commands read their parameters straight from these widgets.
#pragma once

#include <string>

#include "base/vocabulary.h"
#include "ui/widget.h"

struct FrequencyResponseForm {
    Widget* window;
    Widget* minimumFrequency;
    Widget* maximumFrequency;
    Widget* minimumGain;
    Widget* maximumGain;
    Widget* minimumDelay;
    Widget* maximumDelay;
    Widget* scale;          // "log", "linear"
    Widget* frequencyUnit;  // "rad/s", "Hertz"
    Widget* segments;
    Widget* plot;
};

struct SpectrumForm {
    Widget* window;
    Widget* inputFrequency;
    Widget* plot;
    Widget* list;
};

struct TransientForm {
    Widget* window;
    Widget* minimumVoltage;
    Widget* maximumVoltage;
    Widget* firstPhaseStep;
    Widget* phaseSteps;
    Widget* segmentsPerPhase;
    Widget* input;       // "step", "impul", "sin", "noise", "file"
    Widget* plotChoice;  // "yes", "no"
    Widget* inputFile;
    Widget* amplitude;
    Widget* sinFrequency;
    Widget* sinPhase;
    Widget* plot;
};

struct PolesZerosForm {
    Widget* window;
    Widget* errorTolerance;
    Widget* magnitudeTolerance;
    Widget* realApprox;
    Widget* imagApprox;
    Widget* plotRealMinimum;
    Widget* plotImagMinimum;
    Widget* plotHeight;
    Widget* list;
    Widget* plot;
};

struct NetlistFileForm {
    Widget* window;
    Widget* filename;
    Widget* phases;
    Widget* read;
};

struct AnalysisForm {
    Widget* window;
    Widget* sensitivityOutputNode;
    Widget* circleRadius;
    Widget* dispersionFactor;
    Widget* minimumNonZero;
    Widget* complexityOrder;
    Widget* samplingFrequency;
    Widget* samplingMode;  // "sample/hold", "impulse", "none"
    Widget* analyze;
    Widget* settling;            // "ideal", "finite"
    Widget* switchOnResistance;  // ohms
};

struct NumeratorForm {
    Widget* window;
    Widget* outputNode;
    Widget* type;  // "Partial", "Global"
    Widget* inputPhase;
    Widget* outputPhase;
    Widget* network;  // "normal", "adjoint"
    Widget* list;
};

struct SensitivityForm {
    Widget* window;
    Widget* doSensitivity;  // "yes", "no"
    Widget* deviation;      // "statistic", "deterministic"
    Widget* variability;
    Widget* read;
    Widget* write;
    Widget* canvas;
    Widget* gainDiscount;  // "\"s\"", "0"
};

struct ReportFileForm {
    Widget* window;
    Widget* filename;
    Widget* open;
};

struct DirectoryForm {
    Widget* window;
    Widget* mask;
    Widget* canvas;
};

struct MosfetForm {
    Widget* window;
    Widget* capacitances;  // "1,0", "proportional to Gm"
    Widget* cgsPerGm;
    Widget* cgdPerGm;
    Widget* gds;  // "as read", "proportional to Gm"
    Widget* gdsPerGm;
};

struct NoiseForm {
    Widget* window;
    Widget* temperature;
    Widget* gamma;
    Widget* rdNoisy;        // "no", "yes"
    Widget* switchNoise;    // "on", "off"
    Widget* inputReferred;  // "no", "yes"
    Widget* contributions;  // "no", "yes"
    Widget* plot;
    Widget* list;
};

struct FormSet {
    FrequencyResponseForm frequency;
    SpectrumForm spectrum;
    TransientForm transient;
    PolesZerosForm polesZeros;
    NetlistFileForm netlistFile;
    AnalysisForm analysis;
    NumeratorForm numerator;
    SensitivityForm sensitivity;
    ReportFileForm report;
    DirectoryForm directory;
    MosfetForm mosfet;
    NoiseForm noise;
};

FormSet& Forms();
// In creation order; sets FieldColumns as it goes. The netlist name fills "Filename".
void CreateForms(const std::string& netlistName);

// Choice predicates.
bool DeviationIsStatistic();
bool NetworkIsAdjoint();
bool ScaleIsLog();
bool UnitIsHertz();
FrequencyUnit CurrentFrequencyUnit();  // "Frequency unit"
SamplingMode CurrentSamplingMode();    // "Sampling mode"
bool SettlingIsFinite();               // "Settling" is "finite"
// With "Settling" "finite" and something it cannot give: writes "* Not available with finite
// settling" and returns true.
bool FiniteSettlingRefuses(bool unavailable);
// The label of frequencies on axes and in listings: "rd/s" or "Hz".
const char* FrequencyUnitLabel();
