// The rules that decide whether a response can be computed, and the head lines of its
// listings: one text for the desktop (which writes "* " and the text) and for the engine
// (which raises it). Each check returns the problem's text, empty when there is none.
#pragma once

#include <string>
#include <vector>

#include "polynomials/numerator.h"
#include "responses/frequency_response.h"
#include "responses/response_options.h"
#include "responses/sensitivity.h"

// Frequencies and the phase step are normalised by the sampling frequency.
std::string SamplingFrequencyProblem(Extended samplingFrequencyHz);
// A sweep: the sampling frequency, then "Segments" within 1..its engine bound.
std::string SweepProblem(const SweepOptions& options);
// What stops a transient of any step fields: noise without sampling, then the sampling
// frequency. (The desktop brings its step fields within what its arrays hold instead.)
std::string TransientSamplingProblem(const TransientOptions& options);
// The same, then the step fields' bounds.
std::string TransientProblem(const TransientOptions& options);
// The output spectrum is a property of the circuit's own (normal) network.
std::string SpectrumProblem(const NumeratorSelection& selection);

// Why deviations (and the sensitivity listing) cannot be had for a transfer function, in the
// order the checks are made: the analysis computed the adjoint network of another node, the
// input is not sampled, or the numerator is the adjoint network's.
enum class DeviationRefusal { None, OtherOutputNode, UnsampledInput, AdjointNetwork };
DeviationRefusal DeviationRefusalOf(const NumeratorSelection& selection, SamplingMode sampling,
                                    int sensitivityNode);
// The engine's text of any refusal.
std::string DeviationProblem(const NumeratorSelection& selection, SamplingMode sampling,
                             int sensitivityNode);

// With finite settling the store holds only the normal network's sampled-data functions:
// no "none" sampling, no sensitivities or deviations, no adjoint network.
std::string FiniteSettlingProblem(SamplingMode sampling, Network network, bool sensitivities);
// The polynomials of a finite-settling analysis belong to its phase length: a response at
// another sampling frequency is refused, naming both.
std::string SettlingFrequencyProblem(Extended analysisHz, Extended givenHz);

// A log scale needs fmin and fmax above 0 (ln f of the transform); otherwise the sweep is
// linear.
bool LogScaleUsable(Extended fmin, Extended fmax);
SweepGrid SweepGridOf(const SweepOptions& options);  // with that fallback
SweepUnits SweepUnitsOf(const SweepOptions& options);
DeviationOptions DeviationOptionsOf(const DeviationSettings& settings);

// "Selected sensitivities dLnT(jw)/dLn(x):" and "Frequency: ... unit".
std::vector<std::string> SensitivityListingHead(double frequency, FrequencyUnit unit);
// "Output spectrum for N(..)" and "Input frequency: ... unit".
std::vector<std::string> SpectrumListingHead(const std::string& label, double inputFrequency,
                                             FrequencyUnit unit);
// An element kind the deviation step does not know.
inline constexpr char UnknownElementKindText[] = "?\?!!";
