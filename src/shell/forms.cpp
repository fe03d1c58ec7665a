// The twelve parameter forms, widget by widget, in creation (and drawing) order.
#include "shell/forms.h"

#include "shell/commands.h"
#include "shell/form_builder.h"
#include "shell/main_menu.h"
#include "shell/message_log.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {

using namespace fields;

// Sets the width that fields created from here on get when they pass no column count of their own.
// The setting outlives the form that made it: the poles and zeros form sets none and gets the 20
// of the transient form, while the analysis and numerator forms get the 7 of the netlist file
// form.
void SetFieldColumns(int columns) {
    Toolkit().settings.FieldColumns = columns;
}

// Rows are 15 apart, so the eighth field stands at 7 * 15 = 105. Fields given `change` lead to
// FrequencyChange; the gain and delay limits have an empty handler, so editing them does not call
// it.
void CreateFrequencyForm(FrequencyResponseForm& f, const Commands& c) {
    const Handler change = ChangeHandler(FrequencyChange);
    SetFieldColumns(20);
    f.window = NewWindow("Frequency Response Parameters", 100, 100, 319, 174);
    f.minimumFrequency = NewField(MinimumFrequency, 0, 0, change);
    f.maximumFrequency = NewField(MaximumFrequency, 0, 15, change);
    f.minimumGain = NewField(MinimumGain, 0, 30, {});
    f.maximumGain = NewField(MaximumGain, 0, 45, {});
    f.minimumDelay = NewField(MinimumDelay, 0, 60, {});
    f.maximumDelay = NewField(MaximumDelay, 0, 75, {});
    f.scale = NewField(fields::Scale, 0, 90, change);
    f.frequencyUnit = NewField(fields::Unit, 0, 105, change);
    SetFieldColumns(7);
    f.segments = NewField(Segments, 0, 120, change, 7);
    f.plot = NewButton("Plot", 0, 135, c.plotFrequency);
    // SetFocusWidget names no widget, so its place among the creations is what counts: keep it
    // directly after the button it follows.
    SetFocusWidget();
}

void CreateSpectrumForm(SpectrumForm& f, const Commands& c) {
    f.window = NewWindow("Spectrum Parameters", 150, 150, 319, 55);
    // NewWindow sets a minimum height of 99, but this window opens only 55 high, so the minimum
    // has to come down to match.
    f.window->minHeight = 55;
    f.inputFrequency = NewField(InputFrequency, 0, 0, {}, 20);
    f.plot = NewButton("Plot", 0, 15, c.plotSpectrum);
    SetFocusWidget();
    // Created after SetFocusWidget, so that Plot and not List is the newest widget when that call
    // runs.
    f.list = NewButton("List", 42, 15, c.listSpectrum);
}

void CreateTransientForm(TransientForm& f, const Commands& c) {
    const Handler change = ChangeHandler(TransientChange);
    SetFieldColumns(20);
    f.window = NewWindow("Transient Response Parameters", 200, 200, 339, 174);
    f.minimumVoltage = NewField(MinimumVoltage, 0, 0, {});
    f.maximumVoltage = NewField(MaximumVoltage, 0, 15, {});
    // The explicit 5 and 4 columns override the form's 20, as this row holds two fields, at x 0
    // and 180.
    f.firstPhaseStep = NewField(FirstPhaseStep, 0, 30, change, 5);
    f.phaseSteps = NewField(PhaseSteps, 180, 30, change, 4);
    f.segmentsPerPhase = NewField(SegmentsPerPhase, 0, 45, change, 4);
    f.input = NewField(fields::Input, 0, 60, change);
    // Shares the row of `input` but has no handler: switching the plot on or off does not call
    // TransientChange.
    f.plotChoice = NewField(PlotTransient, 240, 60, {});
    f.inputFile = NewField(InputFile, 0, 75, change);
    f.amplitude = NewField(Amplitude, 0, 90, change);
    f.sinFrequency = NewField(SinFrequency, 0, 105, change);
    f.sinPhase = NewField(SinPhase, 0, 120, change);
    f.plot = NewButton("Plot", 0, 135, c.plotTransient);
    SetFocusWidget();
}

// Sets no field width, so its fields take the 20 left by CreateTransientForm; moving this form
// elsewhere in the sequence could change their width.
void CreatePolesZerosForm(PolesZerosForm& f, const Commands& c) {
    const Handler change = ChangeHandler(RootsChange);
    f.window = NewWindow("Poles and Zeros Parameters", 300, 300, 319, 144);
    f.errorTolerance = NewField(ErrorTolerance, 0, 0, change);
    f.magnitudeTolerance = NewField(MagnitudeTolerance, 0, 15, change);
    f.realApprox = NewField(RealApprox, 0, 30, change);
    f.imagApprox = NewField(ImagApprox, 0, 45, change);
    f.plotRealMinimum = NewField(PlotRealMinimum, 0, 60, {});
    f.plotImagMinimum = NewField(PlotImagMinimum, 0, 75, {});
    f.plotHeight = NewField(PlotHeight, 0, 90, {});
    f.list = NewButton("List", 0, 105, c.listPolesZeros);
    f.plot = NewButton("Plot", 45, 105, c.plotPolesZeros);
    SetFocusWidget();
}

void CreateNetlistFileForm(NetlistFileForm& f, const Commands& c, const std::string& filename) {
    f.window = NewWindow("Netlist File", 6, 23, 255, 55);
    f.window->minHeight = 55;
    f.filename = NewTextField("Filename", 0, 0, filename, {}, 21);
    SetFocusWidget();
    // Narrows `phases` to 7 columns and, with it, the fields of the later forms that set no width;
    // the file name above has its own 21.
    SetFieldColumns(7);
    f.phases = NewField(Phases, 0, 15, {});
    f.read = NewButton("Read", 204, 15, c.readNetlist);
}

// With finite settling the clock sets the phase length of the analysis itself.
void SamplingFrequencyChange() {
    // Runs for either settling; with ideal settling it is the only change reported, and
    // AnalysisChange stays uncalled.
    FrequencyChange();
    if (SettlingIsFinite()) AnalysisChange();
}

// With finite settling the analysis reads the output node's own voltage where the ideal
// model merges it with others.
void OutputNodeChange() {
    NumeratorChange();
    if (SettlingIsFinite()) AnalysisChange();
}

void CreateAnalysisForm(AnalysisForm& f, const Commands& c) {
    const Handler change = ChangeHandler(AnalysisChange);
    f.window = NewWindow("Analysis and Sampling Parameters", 0, 0, 319, 174);
    f.sensitivityOutputNode =
        NewField(SensitivityNode, 0, 0, ChangeHandler(SensitivityNodeChange), 7);
    f.circleRadius = NewField(CircleRadius, 0, 15, change);
    f.dispersionFactor = NewField(DispersionFactor, 0, 30, change);
    f.minimumNonZero = NewField(MinimumNonZero, 0, 45, change);
    f.complexityOrder = NewField(ComplexityOrder, 0, 60, change);
    f.samplingFrequency =
        NewField(SamplingFrequency, 0, 75, ChangeHandler(SamplingFrequencyChange), 13);
    f.samplingMode = NewField(fields::Sampling, 0, 90, ChangeHandler(SamplingChange));
    f.analyze = NewButton("Analyze", 0, 105, c.analyze);
    SetFocusWidget();
    // Until this line has run the settling pointer is null, which SettlingIsFinite takes as not
    // finite. The sampling frequency's handler, attached above, relies on that test.
    f.settling = NewField(fields::Settling, 0, 120, change);
    f.switchOnResistance = NewField(SwitchOnResistance, 0, 135, change);
}

void CreateNumeratorForm(NumeratorForm& f, const Commands& c) {
    const Handler change = ChangeHandler(NumeratorChange);
    f.window = NewWindow("Numerator Parameters", 0, 0, 319, 115);
    // The output node alone takes OutputNodeChange, which may add AnalysisChange; the other fields
    // of this form call NumeratorChange and nothing more.
    f.outputNode = NewField(OutputNode, 0, 0, ChangeHandler(OutputNodeChange));
    f.type = NewField(fields::Type, 0, 15, change);
    f.inputPhase = NewField(InputPhase, 0, 30, change);
    f.outputPhase = NewField(OutputPhase, 0, 45, change);
    f.network = NewField(NetworkChoice, 0, 60, change);
    f.list = NewButton("List", 0, 75, c.listNumerator);
    SetFocusWidget();
}

void CreateSensitivityForm(SensitivityForm& f, const Commands& c) {
    f.window = NewWindow("Sensitivity Analysis Parameters", 0, 0, 319, 239);
    // Takes a command directly instead of a wrapped change function, so the command receives the
    // choice widget itself.
    f.doSensitivity = NewField(DoSensitivity, 0, 0, c.sensitivityChoice);
    // Changing the deviation calls FrequencyChange, just as the frequency form's own fields do,
    // while `variability` and `gainDiscount` have no handler.
    f.deviation = NewField(fields::Deviation, 0, 15, ChangeHandler(FrequencyChange));
    f.variability = NewField(Variability, 0, 30, {});
    f.read = NewButton("Read", 273, 0, c.readGroups);
    f.write = NewButton("Write", 265, 15, c.writeGroups);
    // The canvas takes the rest of the window from y 45 down, so the rows at 0, 15 and 30 have to
    // hold every other widget, including the gain discount created after it.
    f.canvas = NewCanvas(0, 45, c.drawSelection, c.selectionEvent);
    SetFocusWidget();
    f.gainDiscount = NewField(GainDiscount, 160, 30, {});
}

void CreateReportForm(ReportFileForm& f, const Commands& c) {
    f.window = NewWindow("Report File", 100, 100, 255, 60);
    f.window->minHeight = 60;
    // Takes away the main menu that NewWindow attaches as pop-up.
    f.window->popupMenu = nullptr;
    f.filename = NewTextField("Filename", 0, 0, "", {}, 21);
    f.open = NewButton("Open", 0, 15, c.openReport);
    SetFocusWidget();
}

void CreateDirectoryForm(DirectoryForm& f, const Commands& c) {
    f.window = NewWindow("Directory", 6, 79, 255, 159);
    f.mask = NewField(Mask, 0, 0, c.directoryMask, 24);
    SetFocusWidget();
    f.canvas = NewCanvas(0, 15, c.drawDirectory, c.directoryEvent);
}

// Closing the MOSFET Parameters window leads back to choosing a netlist, which must be read
// again for the new device parameters to count.
void ReopenNetlistChoice(Widget&) {
    OpenNetlistChoice();
}

// Each field here leads to DeviceChange. The form has no button, which is why it takes no
// Commands.
void CreateMosfetForm(MosfetForm& f) {
    const Handler change = ChangeHandler(DeviceChange);
    f.window = NewWindow("MOSFET Parameters", 64, 63, 255, 101);
    // The window opens 101 high; lowering NewWindow's minimum of 99 lets it shrink to 55.
    f.window->minHeight = 55;
    f.window->onAction = ReopenNetlistChoice;
    f.capacitances = NewField(Capacitances, 0, 0, change);
    f.cgsPerGm = NewField(CgsPerGm, 0, 15, change, 6);
    f.cgdPerGm = NewField(CgdPerGm, 0, 30, change, 6);
    f.gds = NewField(fields::Gds, 0, 45, change);
    f.gdsPerGm = NewField(GdsPerGm, 0, 60, change, 6);
}

// Below the Numerator Parameters form, whose numerator selection it uses.
void CreateNoiseForm(NoiseForm& f, const Commands& c) {
    const Handler change = ChangeHandler(NoiseChange);
    // Needed again, because the last width set was the netlist file form's 7, which would
    // otherwise apply to these fields.
    SetFieldColumns(20);
    // The numerator window covers y 0 to 115, so starting at 120 leaves a gap of 5 and keeps both
    // in view at their initial places.
    f.window = NewWindow("Noise Parameters", 0, 120, 319, 130);
    f.temperature = NewField(Temperature, 0, 0, change);
    f.gamma = NewField(fields::Gamma, 0, 15, change);
    f.rdNoisy = NewField(RdNoisy, 0, 30, change);
    f.switchNoise = NewField(SwitchNoise, 0, 45, change);
    f.inputReferred = NewField(InputReferred, 0, 60, change);
    f.contributions = NewField(fields::Contributions, 0, 75, change);
    f.plot = NewButton("Plot", 0, 90, c.plotNoise);
    SetFocusWidget();
    f.list = NewButton("List", 42, 90, c.listNoise);
}

}  // namespace

FormSet& Forms() {
    // Built at the first call and kept until exit. Static storage starts out zeroed, so each
    // widget pointer is null until CreateForms has filled it.
    static FormSet forms;
    return forms;
}

// The order of the calls matters beyond drawing, since a form without a width of its own inherits
// FieldColumns from an earlier one. Buttons take their handlers by value, so the commands must be
// filled in before this runs; one set later would not reach its button. FieldColumns is left at
// 20.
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
    CreateNoiseForm(forms.noise, c);
}

bool DeviationIsStatistic() {
    // Follows the widget pointer without a null test, as the other choice readers below do except
    // SettlingIsFinite, so CreateForms must have run first.
    return Chosen<Combination>(*Forms().sensitivity.deviation, fields::Deviation) ==
           Combination::Statistic;
}
bool NetworkIsAdjoint() {
    return Chosen<Network>(*Forms().numerator.network, fields::NetworkChoice) == Network::Adjoint;
}
bool ScaleIsLog() {
    return Chosen<FrequencyScale>(*Forms().frequency.scale, fields::Scale) == FrequencyScale::Log;
}
bool UnitIsHertz() {
    return CurrentFrequencyUnit() == FrequencyUnit::Hertz;
}
FrequencyUnit CurrentFrequencyUnit() {
    return Chosen<FrequencyUnit>(*Forms().frequency.frequencyUnit, fields::Unit);
}
bool SettlingIsFinite() {
    const Widget* settling = Forms().analysis.settling;
    // A field not yet created counts as ideal settling, and so does the value 0; any other value
    // is finite.
    return settling != nullptr && ChosenValue(*settling, fields::Settling) != 0;
}
bool FiniteSettlingRefuses(bool unavailable) {
    // The settling is looked at only when something is unavailable, and the message is written
    // only on a refusal: true with finite settling refuses, true with ideal settling returns false
    // silently.
    if (!unavailable || !SettlingIsFinite()) return false;
    WriteMessage(std::string("* ") + NotWithFiniteSettlingText);
    return true;
}
SamplingMode CurrentSamplingMode() {
    return Chosen<SamplingMode>(*Forms().analysis.samplingMode, fields::Sampling);
}
// Not a recursion: the inner call passes a FrequencyUnit and so picks the overload with that
// parameter.
const char* FrequencyUnitLabel() {
    return FrequencyUnitLabel(CurrentFrequencyUnit());
}
