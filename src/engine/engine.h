// BLIV's analysis engine: netlist in, network functions, roots and responses out, as values.
// Nothing here is global: circuits, analyses and transfer functions are immutable values that
// any number of threads may read at once; each call allocates what it needs. Failures are
// thrown as bliv::Error with the message text the desktop shows. Options default to the
// desktop forms' defaults.
#pragma once

#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/extended.h"
#include "circuit/circuit_model.h"
#include "circuit/netlist.h"
#include "polynomials/numerator.h"
#include "polynomials/polynomial_store.h"
#include "responses/frequency_response.h"
#include "responses/sensitivity.h"
#include "responses/transient_signal.h"

namespace bliv {

// ---------------------------------------------------------------- errors and progress

enum class ErrorKind {
    Input,      // a file that cannot be read or written, a malformed number
    Fatal,      // a structural error or an exhausted limit of the circuit or the analysis
    Numerical,  // what the desktop ends with a run-time fault: "Division by zero", "Overflow"
    Range,      // an option outside what the computation accepts
    Cancelled,  // the progress callback asked to stop
};

class Error : public std::runtime_error {
  public:
    Error(ErrorKind kind, const std::string& message, std::string path = {}, int line = 0);
    ErrorKind kind() const { return kind_; }
    const std::string& message() const { return message_; }  // the system's own text
    const std::string& path() const { return path_; }        // empty when no file is involved
    int line() const { return line_; }                       // 1-based; 0 when unknown

  private:
    ErrorKind kind_;
    std::string message_;
    std::string path_;
    int line_;
};

// Where a long computation reports. Every member may be empty.
struct Progress {
    std::function<void(const std::string&)> writeLine;  // a whole line, without its line end
    std::function<void(const std::string&)> append;     // a piece of the current line
    std::function<bool()> cancelled;                    // polled; true stops the computation
};

// ---------------------------------------------------------------- circuits

// The Netlist File and MOSFET Parameters forms.
struct ReadOptions {
    int phases = 2;  // "Number of phases", 1..16
    MosfetOptions mosfet;
};

struct CircuitCounts {
    int nodes = 0, phases = 0, variables = 0, equations = 0, elements = 0, chargeRows = 0;
    int complexityOrder = 0;
    int introducedRoots = 0;  // extra roots at zero in z^(1/P)
};

// One element of the sensitivity selection: the element's name and its group ('*' or a..z).
struct SelectedElement {
    std::string name;
    char group = '*';
};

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
    // The element of that name (in any case), or nullptr.
    const Element* Find(const std::string& name) const;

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

// The Analysis and Sampling Parameters form's analysis fields.
struct AnalysisOptions {
    std::optional<int> order;          // "Estimated complexity order" (default: the circuit's)
    Extended radius = 1.1L;            // "Interpolation circle radius"
    Extended dispersion = 1e6L;        // "Polynomial dispersion factor"
    Extended minimumNonZero = 1e-10L;  // "Minimum non zero value"
    int sensitivityNode = 1;           // "Output node for sensitivity"
};

// The Numerator Parameters form: "Output node", "Type", "Partial numerator input phase " (j),
// "Partial numerator output phase" (k) and "Network".
using NumeratorOptions = NumeratorSelection;

// The Poles and Zeros Parameters form's root-finder fields.
struct RootOptions {
    Extended errorTolerance = 1e-11L;      // "Error tolerance"
    Extended magnitudeTolerance = 1e-11L;  // "Magnitude tol. "
    Extended realApprox = 0.9L;            // "Real approx."
    Extended imagApprox = 0.1L;            // "Imag approx."
    // A stalled search relaxes the tolerance tenfold at most this often, then fails (an error
    // naming the polynomial); the desktop's search never gives up.
    int maxRelaxations = 40;
    // Each root found by the deflating search takes Newton steps on the undeflated
    // polynomial; clustered roots come out far more accurate. The desktop searches without.
    bool polish = true;
    // The listing lines and the reports of RootsResult; without them only the roots are
    // returned (formatting hundreds of roots costs more than finding them).
    bool listing = true;
};

struct RootsResult {
    std::vector<std::complex<double>> roots;  // in the z^(1/P) plane, in listing order
    std::vector<std::string> listing;         // the title line and one "z(i):" line per root
    std::string reports;                      // the progress and convergence text
};

// The Frequency Response Parameters form and the sampling fields.
struct SweepOptions {
    Extended fmin = 0.01L;                             // "Minimum frequency"
    Extended fmax = 3;                                 // "Maximum frequency"
    int segments = 150;                                // "Segments", 1..600
    bool logScale = false;                             // "Scale"
    bool hertz = false;                                // "Frequency unit": rad/s or Hertz
    Extended samplingFrequencyHz = 1;                  // "Sampling frequency (Hz)"
    SamplingMode sampling = SamplingMode::SampleHold;  // "Sampling mode"
};

// The Sensitivity Analysis Parameters form's combination fields.
struct DeviationSettings {
    Combination combination = Combination::Statistic;  // "Deviation"
    Extended variability = 0.05L;                      // "Variability"
};

struct SweepResult {
    std::vector<double> frequency, gainDb, phaseDegrees, delaySeconds;
    // Per unit relative change of the selected elements (multiply by V for the band); empty
    // without deviations.
    std::vector<double> gainDeviation, phaseDeviation;
    bool complete = true;  // false: cancelled, the points so far are valid
};

struct ElementSensitivity {
    std::string name;
    char group = '*';
    std::complex<double> value;  // dlnT/dln(x)
};

struct SensitivityResult {
    double frequency = 0;  // in the sweep's unit
    std::vector<ElementSensitivity> elements;
    std::vector<std::pair<char, std::complex<double>>> groups;  // lettered groups used
    double gainDeviationDb = 0, phaseDeviationDegrees = 0;      // V times the deviations
    bool defined = true;               // false: N or D is exactly zero there
    std::vector<std::string> listing;  // the lines as the message log shows them
};

struct SpectrumLine {
    int harmonic = 0;  // i
    int sign = 1;      // s
    double frequency = 0;
    double gainDb = 0, phaseDegrees = 0;
};

struct SpectrumResult {
    std::vector<SpectrumLine> lines;
    std::vector<std::string> listing;  // title lines and one line per harmonic
};

// The Transient Response Parameters form.
struct TransientOptions {
    long firstStep = 0;        // "First phase step", 0..30000
    long steps = 79;           // "Phase steps", 1..600 (fewer when the arrays would overflow)
    int segmentsPerPhase = 3;  // "Segments/phase", 1..600
    SignalKind input = SignalKind::Step;             // "Input"
    Extended amplitude = 1;                          // "Amplitude (A)"
    Extended sinFrequencyHz = 0.1L;                  // "Sin freq. (Hz)"
    Extended sinPhaseDegrees = 0;                    // "Sin phase"
    std::string inputFile = "signal.dat";            // "Input file", read when no pairs are given
    std::optional<std::vector<SignalPoint>> signal;  // pairs in memory instead of the file
    std::uint32_t seed = 1;                          // of the noise
    Extended samplingFrequencyHz = 1;
    SamplingMode sampling = SamplingMode::SampleHold;
};

struct TransientResult {
    std::vector<double> time, input, output;
    long simulatedSteps = 0;
    bool complete = true;
};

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
    // The partial numerator as stored: c_i of z^i times z^(shift/P); nullptr for a global
    // numerator or a partial one that does not exist.
    const Polynomial* Partial() const { return partial_; }
    std::vector<double> Denominator() const;  // c_i of z^i, monic

    RootsResult Zeros(const RootOptions& options = {}, const Progress& progress = {}) const;
    RootsResult Poles(const RootOptions& options = {}, const Progress& progress = {}) const;

    // The sweep of the form: S + 1 points from fmin to fmax; with deviations when asked.
    SweepResult Sweep(const SweepOptions& options = {}, bool deviations = false,
                      const DeviationSettings& settings = {}, const Progress& progress = {}) const;
    // The response at any frequencies (in the options' unit; the grid fields are not used),
    // the delay between neighbours as in a sweep.
    SweepResult ResponseAt(const std::vector<double>& frequencies, const SweepOptions& options = {},
                           bool deviations = false, const DeviationSettings& settings = {}) const;
    SensitivityResult Sensitivities(Extended frequency, const SweepOptions& options = {},
                                    const DeviationSettings& settings = {}) const;
    SpectrumResult Spectrum(Extended inputFrequency, const SweepOptions& options = {}) const;
    TransientResult Transient(const TransientOptions& options = {},
                              const Progress& progress = {}) const;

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
