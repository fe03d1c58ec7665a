// The values of BLIV's engine interface: errors, progress, the options of every computation
// with the forms' defaults, and the results. Plain data: a client that only builds options or
// reads results includes this header alone.
#pragma once

#include <complex>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/extended.h"
#include "base/form_fields.h"
#include "base/vocabulary.h"
#include "circuit/mosfet_options.h"
#include "polynomials/numerator_selection.h"
#include "responses/noise_result.h"
#include "responses/response_options.h"

namespace bliv {

// ---------------------------------------------------------------- errors and progress

enum class ErrorKind {
    Input,      // a file that cannot be read or written, a malformed number
    Fatal,      // a structural error or an exhausted limit of the circuit or the analysis
    Numerical,  // what the desktop ends with a run-time fault: "Division by zero", "Overflow"
    Range,      // an option outside what the computation accepts
    Cancelled,  // the progress callback asked to stop
    Memory,     // the computation would need more memory than the process can have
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
    // Items finished so far (in any order) of the computation's total: a study's samples.
    std::function<void(long done, long total)> count;
    std::function<bool()> cancelled;  // polled; true stops the computation
};

// ---------------------------------------------------------------- circuits

// The Netlist File and MOSFET Parameters forms.
struct ReadOptions {
    int phases = static_cast<int>(fields::Phases.Integer());  // "Number of phases"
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

// ---------------------------------------------------------------- analysis

// The settling rows of the Analysis and Sampling Parameters form, with the sampling frequency
// that finite settling makes an analysis parameter (Tph = 1/(P fs), seconds).
struct SettlingOptions {
    bool finite = fields::Settling.DefaultChoice().value != 0;       // "Settling"
    Extended switchOnResistance = fields::SwitchOnResistance.value;  // "Switch on-resistance"
    Extended samplingFrequencyHz = fields::SamplingFrequency.value;  // used only when finite
};

// What a finite-settling analysis found in each phase.
struct SettlingPhase {
    int phase = 1;
    int finiteModes = 0;                      // the states the phase keeps
    int conserved = 0;                        // of them, conserved charges (s = 0)
    int chargeRows = 0;                       // the ideal model's charge rows of the phase
    std::vector<std::complex<double>> modes;  // s of every finite mode, conserved ones first
    std::vector<double> taus;                 // 1/|Re s| of the decaying modes, slowest first
    double tauMax = 0;                        // seconds; 0 without decaying modes
    bool unstable = false;
    bool neverSettles = false;
};

struct SettlingResult {
    bool finite = false;  // false: "ideal", nothing else is set
    double phaseSeconds = 0, switchOnResistance = 0, samplingFrequencyHz = 0;
    int degree = 0;  // the degree bound in z, ceil(sum of finite modes / P)
    std::vector<SettlingPhase> phases;
    std::vector<std::string> warnings;  // the notices of "Analyze", without "* "
};

// The Analysis and Sampling Parameters form's analysis fields.
struct AnalysisOptions {
    std::optional<int> order;  // "Estimated complexity order" (default: the circuit's)
    Extended radius = fields::CircleRadius.value;            // "Interpolation circle radius"
    Extended dispersion = fields::DispersionFactor.value;    // "Polynomial dispersion factor"
    Extended minimumNonZero = fields::MinimumNonZero.value;  // "Minimum non zero value"
    int sensitivityNode =
        static_cast<int>(fields::SensitivityNode.Integer());  // "Output node for sensitivity"
    SettlingOptions settling;
};

// The Numerator Parameters form: "Output node", "Type", "Partial numerator input phase " (j),
// "Partial numerator output phase" (k) and "Network".
using NumeratorOptions = NumeratorSelection;

// The plane Poles() and Zeros() give their roots in.
enum class RootPlane : std::uint8_t {
    W,  // w = z^(1/P), where the desktop lists and plots them: a root of D(z) appears P times
    Z,  // z: each root of D(z) once; the zeros of a numerator c(z) z^(s/P) are those of c(z)
};

// The Poles and Zeros Parameters form's root-finder fields.
struct RootOptions {
    Extended errorTolerance = fields::ErrorTolerance.value;          // "Error tolerance"
    Extended magnitudeTolerance = fields::MagnitudeTolerance.value;  // "Magnitude tol. "
    Extended realApprox = fields::RealApprox.value;                  // "Real approx."
    Extended imagApprox = fields::ImagApprox.value;                  // "Imag approx."
    // A stalled search relaxes the tolerance tenfold at most this often, then fails (an error
    // naming the polynomial); the desktop's search never gives up.
    int maxRelaxations = 40;
    // Each root found by the deflating search takes Newton steps on the undeflated
    // polynomial; clustered roots come out far more accurate. The desktop searches without.
    bool polish = true;
    RootPlane plane = RootPlane::W;
    // The listing lines and the reports of RootsResult; without them only the roots are
    // returned (formatting hundreds of roots costs more than finding them).
    bool listing = true;
};

struct RootsResult {
    std::vector<std::complex<double>> roots;  // in the z^(1/P) plane, in listing order
    std::vector<std::string> listing;         // the title line and one "z(i):" line per root
    std::string reports;                      // the progress and convergence text
};

// The Frequency Response Parameters form with the sampling fields and the deviation bands
// (SweepOptions), the Sensitivity Analysis Parameters form's combination (DeviationSettings)
// and the Transient Response Parameters form (TransientOptions), as the desktop reads them.
using ::DeviationSettings;
using ::SignalPoint;
using ::SweepOptions;
using ::TransientOptions;

// A deviation, wherever a result gives one, is V times the per-unit deviation of the
// selection: the half-width of the band, in dB and degrees.
struct SweepResult {
    std::vector<double> frequency, gainDb, phaseDegrees, delaySeconds;
    // The group delay -d(phase)/d(omega) at each point, seconds, from the slopes of N and D
    // (NaN where the phase has none); delaySeconds is the desktop's difference between
    // neighbouring points (0 at the first).
    std::vector<double> exactDelaySeconds;
    // V times the deviations; empty without deviations.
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

struct TransientResult {
    std::vector<double> time, input, output;
    long simulatedSteps = 0;
    bool complete = true;
};

// ---------------------------------------------------------------- noise

// The Noise Parameters form with the sweep and sampling fields. The frequencies are the
// sweep's (fmin, fmax, segments, scale, unit) or, when given, the list (in the sweep's unit);
// the sweep's deviations play no part.
struct NoiseOptions {
    Extended temperature = fields::Temperature.value;  // "Temperature (K)"
    Extended kT = fields::ThermalEnergy.value;         // J; 0: Boltzmann's constant times T
    Extended gamma = fields::Gamma.value;              // "gamma"
    bool rdNoisy = fields::RdNoisy.DefaultChoice().value != 0;              // "Rd_ noisy"
    bool switchNoise = fields::SwitchNoise.DefaultChoice().value != 0;      // "Switch noise"
    bool contributions = fields::Contributions.DefaultChoice().value != 0;  // "Contributions"
    SweepOptions sweep;
    std::optional<std::vector<double>> frequencies;
};

// The noise's parts (NoiseContribution, NoisePhase) and its result (NoiseResult): every PSD
// one-sided in V^2/Hz whatever the frequency unit, the integrals over Hz.
using ::NoiseContribution;
using ::NoisePhase;
using ::NoiseResult;

// A partial numerator as stored: c_i of z^i, the whole times z^(shift/P).
struct PartialNumerator {
    std::vector<double> coefficients;
    int shift = 0;
};

}  // namespace bliv
