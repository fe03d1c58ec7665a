// The report file's state, its opening with the header, and its three writers.
#include "report/report_file.h"

#include <algorithm>

#include "circuit/desktop/circuit_state.h"
#include "circuit/desktop/netlist_read.h"
#include "circuit/netlist.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "polynomials/desktop/numerator_command.h"
#include "polynomials/numerator.h"
#include "report/references.h"
#include "report/report_text.h"
#include "responses/desktop/frequency_plot.h"
#include "responses/desktop/noise_plot.h"
#include "responses/desktop/transient_plot.h"
#include "shell/form_builder.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {

// Keeps the one report file together with the content waiting for it, and appends tables built
// from what the forms and plots hold at that moment. A save without an open report notes its
// content as pending and brings up the form. The form's button then creates the file, writes the
// header and comes back to the save, which now finds the report open. The texts themselves are put
// together elsewhere from plain structures filled here, and each write ends in one message.
constexpr const char* ReportExtension = ".kvr";
constexpr const char* WriteFailure = "* Failure in writting file";

struct ReportState {
    platform::TextWriter file;
    // Set only once the header has been written without error; while it is false, a save leads to
    // the form instead of the file.
    bool open = false;
    // Set by RequestReport and read by OpenReport, so it has to outlive the closing of an earlier
    // report.
    ReportContent pending = ReportContent::FrequencyTable;
};

ReportState& Report() {
    static ReportState report;
    return report;
}

// Selections count from 1: selection 2 gives items[1]. Selection 0 or one past the end gives an
// empty text.
std::string SelectedItem(const Widget& choice) {
    const int k = choice.selected;
    return k >= 1 && k <= static_cast<int>(choice.items.size()) ? choice.items[k - 1]
                                                                : std::string();
}

// All of a content is attempted; the outcome is judged once at the end.
void WriteContent(const std::string& text, const char* success) {
    // The error record alone picks the message. A failed write does not close the report, so the
    // next save still goes to the same file.
    ReportState& report = Report();
    report.file.Write(text);
    WriteMessage(report.file.TakeError() ? WriteFailure : success);
}

// The analysis's settling, as the tables' header gives it.
std::string SettlingOfAnalysis() {
    // An empty text adds nothing to the table's heading, so no settling is mentioned when it is
    // not finite.
    if (!SettlingIsFinite()) return {};
    const AnalysisForm& form = Forms().analysis;
    const Extended fs = form.samplingFrequency->realValue;
    if (!(fs > 0)) return {};
    // Never 1/0, not even ahead of the test: the desktop traps it.
    const Extended tph = 1 / (Circuit().phaseCount * (fs > 0 ? fs : 1));
    // Tph is the length of one phase: two phases at 100000 Hz give 1/200000 = 5e-6 s.
    return SettlingHeaderText(form.switchOnResistance->realValue, tph);
}

// Settings come from the forms as they stand now, curves from the last sweep. The arrays are only
// pointed to, so the text must be built before another sweep rewrites them.
FrequencyTable LastFrequencyResponse() {
    const FormSet& forms = Forms();
    FrequencyTable t;
    t.numeratorLabel = NumeratorLabel();
    t.samplingFrequencyHz = forms.analysis.samplingFrequency->realValue;
    t.samplingMode = SelectedItem(*forms.analysis.samplingMode);
    t.deviation = FrequencyPlot().deviationOn;
    t.statistic = DeviationIsStatistic();
    t.gainDiscounted = GainSensitivitiesDiscounted();
    t.variability = forms.sensitivity.variability->realValue;
    t.hertz = UnitIsHertz();
    // Used as an index, not a number of points: the table's rows run from 0 up to and including
    // this value.
    t.lastPoint = FrequencyPlot().sweep.validCount;
    t.frequency = FrequencyPlot().frequency.data();
    t.gain = FrequencyPlot().gain.data();
    t.phase = FrequencyPlot().phase.data();
    t.delay = FrequencyPlot().delay.data();
    t.gainDeviation = FrequencyPlot().gainDeviation.data();
    t.phaseDeviation = FrequencyPlot().phaseDeviation.data();
    t.settling = SettlingOfAnalysis();
    return t;
}

TransientTable LastTransientResponse() {
    const TransientForm& form = Forms().transient;
    TransientTable t;
    t.amplitude = form.amplitude->realValue;
    t.input = Chosen<SignalKind>(*form.input, fields::Input);
    t.sinFrequencyHz = form.sinFrequency->realValue;
    t.sinPhaseDegrees = form.sinPhase->realValue;
    t.inputFile = form.inputFile->text;
    t.numeratorLabel = NumeratorLabel();
    t.samplingFrequencyHz = Forms().analysis.samplingFrequency->realValue;
    // The cap keeps the row loop inside the arrays. A last point of -1 passes through and gives a
    // table with a heading and no rows.
    t.lastPoint = std::min(TransientLastPoint(), SweepPoints - 1);
    t.time = TransientPlot().time.data();
    t.inputVoltage = TransientPlot().inputVoltage.data();
    t.outputVoltage = TransientPlot().outputVoltage.data();
    t.settling = SettlingOfAnalysis();
    return t;
}

}  // namespace

bool ReportIsOpen() {
    return Report().open;
}

// Leaves the pending content alone, because OpenReport closes the old report first and reads the
// pending content afterwards.
void CloseReport() {
    ReportState& report = Report();
    report.file.Close();
    report.open = false;
}

void ResetReport() {
    CloseReport();
    Report().pending = ReportContent::FrequencyTable;
}

void CloseReportFile() {
    if (!ReportIsOpen()) {
        WriteMessage("* No report file open");
        return;
    }
    CloseReport();
    WriteMessage("Report file " + Forms().report.filename->text + " closed");
}

void RequestReport(ReportContent pending) {
    if (!Validity().netlistValid) {
        WriteMessage("* No netlist read");
        return;
    }
    ReportFileForm& form = Forms().report;
    // Name and extension are cut as one text, so a long circuit name loses part or all of ".kvr".
    form.filename->text = (Circuit().circuitName + ReportExtension).substr(0, MaxTitleLength);
    Report().pending = pending;
    // Taken before OpenWindow, since the test below must tell a form that was already up from one
    // opened just now.
    const bool wasOpen = form.window->isOpen;
    OpenWindow(*form.window);
    // An open form is only raised: its field shows the new name once redrawn.
    if (wasOpen && Toolkit().MemoryOk) DrawWidget(*form.filename, false);
}

void OpenReport() {
    ReportState& report = Report();
    CloseWindow(*Forms().report.window);
    CloseReport();  // a new "Open" always starts the file anew
    const std::string& name = Forms().report.filename->text;
    // A name cut to the field's length can come out as the netlist's own.
    if (IsLoadedNetlist(name)) {
        // The earlier report is already closed here, so after this refusal no report is open and
        // the next save asks for a file again.
        WriteMessage("* File " + name + " is the netlist read: not overwritten");
        return;
    }
    report.file.Create(name);
    const Netlist& circuit = Circuit();
    report.file.Write(ReportHeaderText(platform::Now(), circuit.circuitName, circuit.nodeCount,
                                       circuit.phaseCount));
    // Judges the creation and the header together, which is why the result of Create is not tested
    // on its own.
    report.open = !report.file.TakeError();
    if (!report.open) {
        report.file.Close();
        WriteMessage(WriteFailure);
        return;
    }
    // A parameter edited while the form was up has made the pending table stale: its
    // heading would describe settings its rows were not computed with.
    const ValidityFlags& valid = Validity();
    // Messages have no such condition and are written in any case. When a table is refused, the
    // file stays open with its header, so later saves append to it without the form.
    if ((report.pending == ReportContent::FrequencyTable && !valid.frequencyValid) ||
        (report.pending == ReportContent::TransientTable && !valid.transientValid) ||
        (report.pending == ReportContent::NoiseTable && !valid.noiseValid)) {
        WriteMessage("* Nothing to save");
        return;
    }
    // The report is open at this point, so the call writes at once and cannot lead back to the
    // form.
    SaveInReport(report.pending);
}

namespace {

// Each appends one content to the open report and tells the outcome.
void WriteFrequencyTable() {
    WriteContent(FrequencyTableText(LastFrequencyResponse()), "Frequency response table written");
}

void WriteTransientTable() {
    WriteContent(TransientTableText(LastTransientResponse()), "Transient response table written");
}

void WriteNoiseTable() {
    const FormSet& forms = Forms();
    NoiseTable t;
    t.numeratorLabel = NumeratorLabel();
    t.samplingFrequencyHz = forms.analysis.samplingFrequency->realValue;
    t.samplingMode = SelectedItem(*forms.analysis.samplingMode);
    t.temperature = forms.noise.temperature->realValue;
    t.hertz = NoisePlot().unit == FrequencyUnit::Hertz;
    // The element list is asked for only when the analysis produced one; otherwise the table ends
    // after its rows.
    t.contributions = !NoisePlot().result.contributions.empty();
    t.result = &NoisePlot().result;
    WriteContent(NoiseTableText(t), "Noise table written");
}

// The log is read before the outcome is announced, so "Messages written" is not part of the text
// it reports on.
void WriteMessages() {
    WriteContent(MessagesText(TextLogContents(MessageLog())), "Messages written");
}

}  // namespace

void SaveInReport(ReportContent content) {
    if (!ReportIsOpen()) {
        RequestReport(content);
        return;
    }
    switch (content) {
        case ReportContent::FrequencyTable:
            WriteFrequencyTable();
            break;
        case ReportContent::TransientTable:
            WriteTransientTable();
            break;
        case ReportContent::Messages:
            WriteMessages();
            break;
        case ReportContent::NoiseTable:
            WriteNoiseTable();
            break;
    }
}
