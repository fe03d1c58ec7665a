// The eleven parameter forms, widget by widget, in creation (and drawing) order.
#include "shell/forms.h"

#include "shell/commands.h"
#include "shell/form_builder.h"
#include "shell/main_menu.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {

void SetFieldColumns(int columns) {
    Toolkit().settings.FieldColumns = columns;
}

void CreateFrequencyForm(FrequencyResponseForm& f, const Commands& c) {
    const Handler change = ChangeHandler(FrequencyChange);
    SetFieldColumns(20);
    f.window = NewWindow("Frequency Response Parameters", 100, 100, 319, 174);
    f.minimumFrequency = NewRealField("Minimum frequency", 0, 0, 0.01L, change);
    f.maximumFrequency = NewRealField("Maximum frequency", 0, 15, 3, change);
    f.minimumGain = NewRealField("Minimum gain", 0, 30, -80, {});
    f.maximumGain = NewRealField("Maximum gain", 0, 45, 10, {});
    f.minimumDelay = NewRealField("Minimum g. delay", 0, 60, -10, {});
    f.maximumDelay = NewRealField("Maximum g. delay", 0, 75, 40, {});
    f.scale = NewChoice("Scale", 0, 90, {"log", "linear"}, 2, change);
    f.frequencyUnit = NewChoice("Frequency unit", 0, 105, {"rad/s", "Hertz"}, 1, change);
    SetFieldColumns(7);
    f.segments = NewIntegerField("Segments", 0, 120, 150, 1, 600, change, 7);
    f.plot = NewButton("Plot", 0, 135, c.plotFrequency);
    SetFocusWidget();
}

void CreateSpectrumForm(SpectrumForm& f, const Commands& c) {
    f.window = NewWindow("Spectrum Parameters", 150, 150, 319, 55);
    f.window->minHeight = 55;
    f.inputFrequency = NewRealField("Input frequency", 0, 0, 1, {}, 20);
    f.plot = NewButton("Plot", 0, 15, c.plotSpectrum);
    SetFocusWidget();
    f.list = NewButton("List", 42, 15, c.listSpectrum);
}

void CreateTransientForm(TransientForm& f, const Commands& c) {
    const Handler change = ChangeHandler(TransientChange);
    SetFieldColumns(20);
    f.window = NewWindow("Transient Response Parameters", 200, 200, 339, 174);
    f.minimumVoltage = NewRealField("Minimum voltage", 0, 0, -1, {});
    f.maximumVoltage = NewRealField("Maximum voltage", 0, 15, 3, {});
    f.firstPhaseStep = NewIntegerField("First phase step", 0, 30, 0, 0, 30000, change, 5);
    f.phaseSteps = NewIntegerField("Phase steps", 180, 30, 79, 1, 600, change, 4);
    f.segmentsPerPhase = NewIntegerField("Segments/phase", 0, 45, 3, 1, 600, change, 4);
    f.input = NewChoice("Input", 0, 60, {"step", "impul", "sin", "noise", "file"}, 1, change);
    f.plotChoice = NewChoice("Plot", 240, 60, {"yes", "no"}, 1, {});
    f.inputFile = NewTextField("Input file", 0, 75, "signal.dat", change);
    f.amplitude = NewRealField("Amplitude (A)", 0, 90, 1, change);
    f.sinFrequency = NewRealField("Sin freq. (Hz)", 0, 105, 0.1L, change);
    f.sinPhase = NewRealField("Sin phase", 0, 120, 0, change);
    f.plot = NewButton("Plot", 0, 135, c.plotTransient);
    SetFocusWidget();
}

void CreatePolesZerosForm(PolesZerosForm& f, const Commands& c) {
    const Handler change = ChangeHandler(RootsChange);
    f.window = NewWindow("Poles and Zeros Parameters", 300, 300, 319, 144);
    f.errorTolerance = NewRealField("Error tolerance", 0, 0, 1E-11L, change);
    f.magnitudeTolerance = NewRealField("Magnitude tol. ", 0, 15, 1E-11L, change);
    f.realApprox = NewRealField("Real approx.", 0, 30, 0.9L, change);
    f.imagApprox = NewRealField("Imag approx.", 0, 45, 0.1L, change);
    f.plotRealMinimum = NewRealField("Plot real minimum", 0, 60, -2, {});
    f.plotImagMinimum = NewRealField("Plot imag minimum", 0, 75, -2, {});
    f.plotHeight = NewRealField("Plot height", 0, 90, 4, {});
    f.list = NewButton("List", 0, 105, c.listPolesZeros);
    f.plot = NewButton("Plot", 45, 105, c.plotPolesZeros);
    SetFocusWidget();
}

void CreateNetlistFileForm(NetlistFileForm& f, const Commands& c, const std::string& filename) {
    f.window = NewWindow("Netlist File", 6, 23, 255, 55);
    f.window->minHeight = 55;
    f.filename = NewTextField("Filename", 0, 0, filename, {}, 21);
    SetFocusWidget();
    SetFieldColumns(7);
    f.phases = NewIntegerField("Number of phases", 0, 15, 2, 1, 16, {});
    f.read = NewButton("Read", 204, 15, c.readNetlist);
}

void CreateAnalysisForm(AnalysisForm& f, const Commands& c) {
    const Handler change = ChangeHandler(AnalysisChange);
    f.window = NewWindow("Analysis and Sampling Parameters", 0, 0, 319, 144);
    f.sensitivityOutputNode = NewIntegerField("Output node for sensitivity", 0, 0, 1, -32767, 32767,
                                              ChangeHandler(SensitivityNodeChange), 7);
    f.circleRadius = NewRealField("Interpolation circle radius", 0, 15, 1.1L, change);
    f.dispersionFactor = NewRealField("Polynomial dispersion factor", 0, 30, 1E+6L, change);
    f.minimumNonZero = NewRealField("Minimum non zero value", 0, 45, 1E-10L, change);
    f.complexityOrder = NewIntegerField("Estimated complexity order", 0, 60, 0, 0, 32767, change);
    f.samplingFrequency =
        NewRealField("Sampling frequency (Hz)", 0, 75, 1, ChangeHandler(FrequencyChange), 13);
    f.samplingMode = NewChoice("Sampling mode", 0, 90, {"sample/hold", "impulse", "none"}, 1,
                               ChangeHandler(SamplingChange));
    f.analyze = NewButton("Analyze", 0, 105, c.analyze);
    SetFocusWidget();
}

void CreateNumeratorForm(NumeratorForm& f, const Commands& c) {
    const Handler change = ChangeHandler(NumeratorChange);
    f.window = NewWindow("Numerator Parameters", 0, 0, 319, 115);
    f.outputNode = NewIntegerField("Output node", 0, 0, 1, 1, 32767, change);
    f.type = NewChoice("Type", 0, 15, {"Partial", "Global"}, 2, change);
    f.inputPhase = NewIntegerField("Partial numerator input phase ", 0, 30, 1, 1, 32767, change);
    f.outputPhase = NewIntegerField("Partial numerator output phase", 0, 45, 1, 1, 32767, change);
    f.network = NewChoice("Network", 0, 60, {"normal", "adjoint"}, 1, change);
    f.list = NewButton("List", 0, 75, c.listNumerator);
    SetFocusWidget();
}

void CreateSensitivityForm(SensitivityForm& f, const Commands& c) {
    f.window = NewWindow("Sensitivity Analysis Parameters", 0, 0, 319, 239);
    f.doSensitivity =
        NewChoice("Do sensitivity analysis", 0, 0, {"yes", "no"}, 2, c.sensitivityChoice);
    f.deviation = NewChoice("Deviation", 0, 15, {"statistic", "deterministic"}, 1,
                            ChangeHandler(FrequencyChange));
    f.variability = NewRealField("Variability", 0, 30, 0.05L, {});
    f.read = NewButton("Read", 273, 0, c.readGroups);
    f.write = NewButton("Write", 265, 15, c.writeGroups);
    f.canvas = NewCanvas(0, 45, c.drawSelection, c.selectionEvent);
    SetFocusWidget();
    f.gainDiscount = NewChoice("Gain discount", 160, 30, {"\"s\"", "0"}, 2, {});
}

void CreateReportForm(ReportFileForm& f, const Commands& c) {
    f.window = NewWindow("Report File", 100, 100, 255, 60);
    f.window->minHeight = 60;
    f.window->popupMenu = nullptr;
    f.filename = NewTextField("Filename", 0, 0, "", {}, 21);
    f.open = NewButton("Open", 0, 15, c.openReport);
    SetFocusWidget();
}

void CreateDirectoryForm(DirectoryForm& f, const Commands& c) {
    f.window = NewWindow("Directory", 6, 79, 255, 159);
    f.mask = NewTextField("Mask", 0, 0, "*.net", c.directoryMask, 24);
    SetFocusWidget();
    f.canvas = NewCanvas(0, 15, c.drawDirectory, c.directoryEvent);
}

// Closing the MOSFET Parameters window leads back to choosing a netlist, which must be read
// again for the new device parameters to count.
void ReopenNetlistChoice(Widget&) {
    OpenNetlistChoice();
}

void CreateMosfetForm(MosfetForm& f) {
    const Handler change = ChangeHandler(DeviceChange);
    f.window = NewWindow("MOSFET Parameters", 64, 63, 255, 101);
    f.window->minHeight = 55;
    f.window->onAction = ReopenNetlistChoice;
    f.capacitances = NewChoice("Cgs,Cgd", 0, 0, {"1,0", "proportional to Gm"}, 1, change);
    f.cgsPerGm = NewRealField("Cgs for Gm=1", 0, 15, 1, change, 6);
    f.cgdPerGm = NewRealField("Cgd for Gm=1", 0, 30, 0.01L, change, 6);
    f.gds = NewChoice("Gds", 0, 45, {"as read", "proportional to Gm"}, 1, change);
    f.gdsPerGm = NewRealField("Gds for Gm=1", 0, 60, 0.01L, change, 6);
}

}  // namespace

FormSet& Forms() {
    static FormSet forms;
    return forms;
}

void CreateForms(const std::string& netlistName) {
    FormSet& forms = Forms();
    const Commands& c = ProgramCommands();
    CreateFrequencyForm(forms.frequency, c);
    CreateSpectrumForm(forms.spectrum, c);
    CreateTransientForm(forms.transient, c);
    CreatePolesZerosForm(forms.polesZeros, c);
    CreateNetlistFileForm(forms.netlistFile, c, netlistName);
    CreateAnalysisForm(forms.analysis, c);
    CreateNumeratorForm(forms.numerator, c);
    CreateSensitivityForm(forms.sensitivity, c);
    CreateReportForm(forms.report, c);
    CreateDirectoryForm(forms.directory, c);
    CreateMosfetForm(forms.mosfet);
}

bool DeviationIsStatistic() {
    return Forms().sensitivity.deviation->selected == 1;
}
bool NetworkIsAdjoint() {
    return Forms().numerator.network->selected == 2;
}
bool ScaleIsLog() {
    return Forms().frequency.scale->selected == 1;
}
bool UnitIsHertz() {
    return Forms().frequency.frequencyUnit->selected == 2;
}
const char* FrequencyUnitLabel() {
    return UnitIsHertz() ? "Hz" : "rd/s";
}
