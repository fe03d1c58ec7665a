// BLIV's analysis engine: netlist in, network functions, roots and responses out, as values.
// Nothing here is global: circuits, analyses and transfer functions are immutable values that
// any number of threads may read at once; each call allocates what it needs. Failures are
// thrown as bliv::Error with the message text the desktop shows. Options default to the
// desktop forms' defaults.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "circuit/netlist.h"
#include "engine/types.h"
#include "polynomials/numerator.h"
#include "polynomials/polynomial_store.h"

namespace bliv {

// ---------------------------------------------------------------- circuits

class Circuit {
  public:
    const Netlist& netlist() const { return *netlist_; }
    const std::string& path() const { return path_; }
    // The message-log lines of the read, from "Reading file ..." (or "Number of nodes: " for
    // a text) to "Maximum complexity order (in z): ".
    const std::vector<std::string>& listing() const { return listing_; }
    // The "Introduced ..." line, empty when the analysis introduces no roots.
    std::string introducedLine() const;
    CircuitCounts counts() const;
    // The element of that name (in any case); none when the circuit has no such element.
    std::optional<Element> Find(const std::string& name) const;
    // The same element's index 1..elementCount in netlist(); 0 when there is none.
    int IndexOf(const std::string& name) const;

    // The circuit with exactly these elements selected for the sensitivity analysis;
    // unknown names and invalid groups are errors.
    Circuit WithSelection(const std::vector<SelectedElement>& selected) const;
    // The circuit with the selection of a group file's text; a mismatch is an error.
    Circuit WithGroupFile(const std::string& path) const;
    Circuit WithGroupText(const std::string& text, const std::string& name) const;
    std::string GroupFileText() const;
    // The circuit with element e's value (1..elementCount) multiplied by factors[e - 1].
    Circuit WithScaledValues(const std::vector<double>& factors) const;

    // The netlist text it was read from and how, so that another process can read the same
    // circuit (then apply GroupFileText for the selection). Empty once values were scaled,
    // which no netlist text holds.
    const std::string& text() const;
    const ReadOptions& readOptions() const { return readOptions_; }

  private:
    friend Circuit ParseCircuit(const std::string&, const ReadOptions&, const std::string&);
    friend Circuit ReadCircuit(const std::string&, const ReadOptions&);
    std::shared_ptr<const Netlist> netlist_;
    std::string path_;
    std::vector<std::string> listing_;
    std::shared_ptr<const std::string> text_;  // shared: a sample's circuit copies it for free
    ReadOptions readOptions_;
};

// A netlist file; the name is used as given.
Circuit ReadCircuit(const std::string& path, const ReadOptions& options = {});
// A netlist's text; name stands for the file in messages and names the circuit.
Circuit ParseCircuit(const std::string& text, const ReadOptions& options = {},
                     const std::string& name = "netlist");

// ---------------------------------------------------------------- analysis

class Analysis;

// One network function of an analysis: the selected numerator over the denominator.
class TransferFunction {
  public:
    int phases() const;
    const std::string& label() const { return label_; }  // "N(3)", "N(3,1,2)^"
    const NumeratorOptions& selection() const { return selection_; }
    // "Global numerator N(3):" or "Partial numerator N(3,1,2):" and the coefficient lines,
    // or "Zero" for a partial numerator that does not exist.
    std::vector<std::string> Listing() const;
    // The transfer numerator, a_k of w^k, w = z^(1/P), k = 0..degree.
    std::vector<double> Numerator() const;
    // The partial numerator as stored; none for a global numerator or a partial one that
    // does not exist.
    std::optional<PartialNumerator> Partial() const;
    std::vector<double> Denominator() const;  // c_i of z^i, monic

    // Why Zeros() has no roots to search in that plane (its error's text), empty when it has:
    // "No roots to compute" for a zero numerator; in z, a numerator that mixes the powers of
    // w = z^(1/P) (not c(z) z^(s/P)) has its zeros in w only.
    std::string ZerosProblem(RootPlane plane) const;
    RootsResult Zeros(const RootOptions& options = {}, const Progress& progress = {}) const;
    RootsResult Poles(const RootOptions& options = {}, const Progress& progress = {}) const;

    // The sweep of the form: S + 1 points from fmin to fmax; with the deviations of
    // options.deviations when it holds settings.
    SweepResult Sweep(const SweepOptions& options = {}, const Progress& progress = {}) const;
    // The response at any frequencies (in the options' unit; the grid fields are not used),
    // the delay between neighbours as in a sweep. Cancelled: the points before the stop.
    SweepResult ResponseAt(const std::vector<double>& frequencies, const SweepOptions& options = {},
                           const Progress& progress = {}) const;
    // The corrected response G at any frequencies (in the options' unit), the complex value
    // whose gain and phase the sweep gives (without the guards of an exactly zero response).
    std::vector<std::complex<double>> Response(const std::vector<double>& frequencies,
                                               const SweepOptions& options = {}) const;
    // The sensitivities at one frequency, combined by options.deviations (the form's
    // combination when it holds none).
    SensitivityResult Sensitivities(Extended frequency, const SweepOptions& options = {}) const;
    SpectrumResult Spectrum(Extended inputFrequency, const SweepOptions& options = {}) const;
    TransientResult Transient(const TransientOptions& options = {},
                              const Progress& progress = {}) const;

    // The thermal and switch noise at the output, per frequency and integrated, with the
    // per-element contributions on request (normal network only).
    NoiseResult Noise(const NoiseOptions& options = {}) const;

  private:
    friend class Analysis;
    std::shared_ptr<const struct AnalysisData> data_;
    NumeratorOptions selection_;
    std::string label_;
    std::shared_ptr<const TransferNumerator> transfer_;
    const Polynomial* partial_ = nullptr;
};

class Analysis {
  public:
    const Circuit& circuit() const;
    const AnalysisOptions& options() const;
    const PolynomialStore& store() const;
    // The progress text as the message log shows it (CR LF line ends).
    const std::string& log() const;
    // The per-phase modes and the notices of a finite-settling analysis (finite false for an
    // ideal one).
    const SettlingResult& settling() const;
    // "Denominator:" and its coefficient lines.
    std::vector<std::string> DenominatorListing() const;
    TransferFunction Transfer(const NumeratorOptions& selection = {}) const;

  private:
    friend Analysis Analyse(const Circuit&, const AnalysisOptions&, const Progress&);
    std::shared_ptr<const AnalysisData> data_;
};

Analysis Analyse(const Circuit& circuit, const AnalysisOptions& options = {},
                 const Progress& progress = {});

}  // namespace bliv
