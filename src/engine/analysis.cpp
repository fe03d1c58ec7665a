// The analysis: sampling and interpolation into a store of its own, and the transfer
// functions taken from it.
#include <algorithm>
#include <functional>

#include "analysis/analysis_driver.h"
#include "analysis/settling_analysis.h"
#include "engine/analysis_data.h"
#include "engine/fault_check.h"
#include "engine/option_range.h"
#include "polynomials/listing.h"
#include "responses/response_problems.h"

namespace bliv {

namespace {

// The sink of the sample loop and the interpolation: the log text as the message log would
// hold it, the caller's progress, and the cancel poll at every piece of progress.
MessageSink SinkInto(std::string& log, const Progress& progress) {
    // Both callbacks hold references to the log and to the caller's progress, so the sink must not
    // outlive either.
    return MessageSink{
        [&log, &progress](const std::string& line) {
            // The log gets the CR LF line end; the caller's callback gets the bare line.
            log += line + "\r\n";
            if (progress.writeLine) progress.writeLine(line);
        },
        [&log, &progress](const std::string& text) {
            log += text;
            if (progress.append) progress.append(text);
            if (progress.cancelled && progress.cancelled())
                throw Error(ErrorKind::Cancelled, "Interrupted");
        },
    };
}

// The per-phase information of a finite-settling analysis, as the engine gives it.
SettlingResult SettlingResultOf(const SettlingSystem& system, const SettlingParameters& settling) {
    SettlingResult r;
    r.finite = true;
    r.phaseSeconds = system.phaseLength;
    r.switchOnResistance = system.onResistance;
    r.samplingFrequencyHz = static_cast<double>(settling.samplingFrequencyHz);
    r.degree = system.degree;
    for (const PhaseModes& m : system.phases) {
        SettlingPhase p;
        p.phase = m.phase;
        p.finiteModes = m.finite;
        p.conserved = m.conserved;
        p.chargeRows = m.chargeRows;
        p.modes = m.modes;
        // The first m.conserved modes are skipped and give no time constant, nor does a mode whose
        // real part is zero or positive. For the others tau = -1 / Re: a real part of -2e6 gives
        // 5e-7. The bound of -1e-300 keeps tau at 1e300 or less, where a subnormal real part could
        // overflow to infinity.
        for (std::size_t i = static_cast<std::size_t>(m.conserved); i < m.modes.size(); ++i)
            if (m.modes[i].real() < 0) p.taus.push_back(-1 / std::min(m.modes[i].real(), -1e-300));
        // Longest time constant first.
        std::sort(p.taus.begin(), p.taus.end(), std::greater<double>());
        p.tauMax = m.tauMax;
        p.unstable = m.unstable;
        p.neverSettles = m.neverSettles;
        r.phases.push_back(std::move(p));
    }
    r.warnings = SettlingNotices(system);
    return r;
}

// Node n shares its unknown with another node in some phase.
bool SharesAnUnknown(const Netlist& netlist, int n) {
    // Node 0 and numbers beyond the netlist share nothing; the test also keeps the index into
    // columnMap within its nodes.
    if (n < 1 || n > netlist.nodeCount) return false;
    for (int q = 1; q <= netlist.phaseCount; ++q) {
        const int i = netlist.columnMap[q][n];
        // Column 0 is passed over, so two nodes that both have 0 in a phase do not count as
        // sharing there.
        if (i == 0) continue;
        for (int v = 1; v <= netlist.nodeCount; ++v)
            if (v != n && netlist.columnMap[q][v] == i) return true;
    }
    return false;
}

}  // namespace

// Checks the options first, then fills an AnalysisData of its own by one of two routes: the
// settling analysis, or sampling followed by interpolation. A failure on either route throws, so
// the caller gets a complete analysis or none.
Analysis Analyse(const Circuit& circuit, const AnalysisOptions& options, const Progress& progress) {
    if (options.order) CheckField(fields::ComplexityOrder, *options.order);
    CheckField(fields::SensitivityNode, options.sensitivityNode);
    AnalysisParameters parameters;
    // An order given by the caller wins; otherwise the netlist's own complexity order is the
    // estimate.
    parameters.estimatedOrder = options.order.value_or(circuit.netlist().complexityOrder);
    parameters.radius = options.radius;
    parameters.dispersion = options.dispersion;
    parameters.minimumNonZero = options.minimumNonZero;
    parameters.outputNode = options.sensitivityNode;
    parameters.settling.finite = options.settling.finite;
    parameters.settling.switchOnResistance = options.settling.switchOnResistance;
    parameters.settling.samplingFrequencyHz = options.settling.samplingFrequencyHz;
    const std::string problem = ParameterProblem(parameters);
    if (!problem.empty()) throw Error(ErrorKind::Range, problem);

    // Writable only while it is built here: the analysis and its transfer functions hold it
    // through pointers to const, which also keep it alive for as long as one of them exists.
    auto data = std::make_shared<AnalysisData>();
    data->circuit = circuit;
    data->options = options;
    MessageSink sink = SinkInto(data->log, progress);
    // Starts with clear floating-point flags, so that the check at the end sees only what was
    // raised from here on. Its destructor restores the caller's environment on a throw as well.
    FaultCheck check;
    if (parameters.settling.finite) {
        SettlingSystem system;
        const AnalysisFailure failure =
            AnalyseSettling(circuit.netlist(), parameters, data->store, sink, system);
        // system is filled by the call even when it fails: its singularPhase goes into the failure
        // text.
        if (failure != AnalysisFailure::None)
            throw Error(ErrorKind::Fatal, FailureText(failure, system.singularPhase));
        data->settling = SettlingResultOf(system, parameters.settling);
    } else {
        const AnalysisFailure failure =
            RunSampling(circuit.netlist(), parameters, data->store, sink);
        if (failure != AnalysisFailure::None) throw Error(ErrorKind::Fatal, FailureText(failure));
        // Works on the samples that RunSampling left in the store, so it must come after the
        // failure check. The settling route has no such step.
        InterpolateStore(data->store, CleanUpOf(parameters), sink);
    }
    // Reached only when the steps above reported success; a division by zero, overflow or invalid
    // operation raised on the way still rejects the result.
    check.Throw();
    Analysis analysis;
    analysis.data_ = std::move(data);
    return analysis;
}

const Circuit& Analysis::circuit() const {
    return data_->circuit;
}
const AnalysisOptions& Analysis::options() const {
    return data_->options;
}
const PolynomialStore& Analysis::store() const {
    return data_->store;
}
const std::string& Analysis::log() const {
    return data_->log;
}
const SettlingResult& Analysis::settling() const {
    return data_->settling;
}

std::vector<std::string> Analysis::DenominatorListing() const {
    std::vector<std::string> lines{"Denominator:"};
    for (std::string& line : PolynomialLines(data_->store.denominator, data_->store.P))
        lines.push_back(std::move(line));
    return lines;
}

// Validates the selection, then either builds the numerator from the store already there or, for a
// merged output node under finite settling, takes it from a fresh analysis.
TransferFunction Analysis::Transfer(const NumeratorOptions& selection) const {
    const Netlist& netlist = data_->circuit.netlist();
    CheckRange(fields::OutputNode.label, selection.outputNode, 1,
               std::max<int>(netlist.variableCount, 1));
    // The phases matter to a partial numerator only; for a global one they are not checked here.
    if (selection.type == NumeratorType::Partial) {
        CheckRange(fields::InputPhase.label, selection.inputPhase, 1, netlist.phaseCount);
        CheckRange(fields::OutputPhase.label, selection.outputPhase, 1, netlist.phaseCount);
    }
    if (data_->settling.finite && selection.network == Network::Adjoint)
        throw Error(ErrorKind::Range, NotWithFiniteSettlingText);
    // With finite settling the nodes that a closed switch merges in the ideal model differ by
    // its drop, and the store holds one of them per unknown: that of the sensitivity node
    // where it is among them. Another output node among merged ones is analysed for.
    if (data_->settling.finite && selection.outputNode != data_->options.sensitivityNode &&
        SharesAnUnknown(netlist, selection.outputNode)) {
        // The copy differs in the sensitivity node alone. As that now equals the output node, the
        // inner Transfer does not come here again, so the recursion is one level deep. For
        // example, with sensitivity node 3 and output node 5 sharing an unknown, node 5 is
        // analysed for. Each such call costs a whole analysis, and its result holds the new data,
        // not this one's.
        AnalysisOptions options = data_->options;
        options.sensitivityNode = selection.outputNode;
        return Analyse(data_->circuit, options).Transfer(selection);
    }
    TransferFunction t;
    // Shares the analysis data, so the transfer function stays usable after the Analysis object is
    // gone.
    t.data_ = data_;
    t.selection_ = selection;
    t.label_ = NumeratorLabel(selection, netlist.nodeCount);
    auto transfer = std::make_shared<TransferNumerator>();
    {
        // The scope confines the check to building the numerator: the caller's floating-point
        // environment is back before the code below runs.
        FaultCheck check;
        BuildTransferNumerator(netlist, data_->store, selection, data_->options.minimumNonZero,
                               *transfer);
        check.Throw();
    }
    t.transfer_ = std::move(transfer);
    if (selection.type == NumeratorType::Partial)
        t.partial_ = SelectPartialNumerator(netlist, data_->store, selection);
    return t;
}

std::optional<PartialNumerator> TransferFunction::Partial() const {
    // Null for a global numerator too, since Transfer sets the pointer for the partial type only.
    if (partial_ == nullptr) return std::nullopt;
    PartialNumerator p;
    // A degree of 2 means three coefficients, indices 0 to 2, hence the + 1.
    p.coefficients.assign(partial_->coefficients, partial_->coefficients + partial_->degree + 1);
    p.shift = static_cast<int>(partial_->shift);
    return p;
}

int TransferFunction::phases() const {
    return data_->store.P;
}

std::vector<std::string> TransferFunction::Listing() const {
    const int P = data_->store.P;
    std::vector<std::string> lines;
    if (selection_.type == NumeratorType::Partial) {
        lines.push_back("Partial numerator " + label_ + ":");
        if (partial_ == nullptr) {
            lines.push_back("Zero");
            return lines;
        }
        for (std::string& line : PolynomialLines(*partial_, P)) lines.push_back(std::move(line));
        return lines;
    }
    lines.push_back("Global numerator " + label_ + ":");
    for (std::string& line : TransferLines(*transfer_, P)) lines.push_back(std::move(line));
    return lines;
}

std::vector<double> TransferFunction::Numerator() const {
    // The copy ends at the degree; entries of a beyond it are left out.
    return std::vector<double>(transfer_->a.begin(), transfer_->a.begin() + transfer_->degree + 1);
}

std::vector<double> TransferFunction::Denominator() const {
    const Polynomial& d = data_->store.denominator;
    return std::vector<double>(d.coefficients, d.coefficients + d.degree + 1);
}

}  // namespace bliv
