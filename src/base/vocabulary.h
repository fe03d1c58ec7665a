// The choices every interface shares: sampling modes, input signals, numerator kinds, frequency
// units and scales, deviation combinations. The values of the enums that mirror a form's choice
// are that choice's 1-based items, where the kernels rely on it.
#pragma once

#include <cstdint>

// What a finite-settling analysis refuses ("none" sampling, sensitivities and deviations, the
// adjoint network): one text for the desktop's notice and the engine's error.
inline constexpr char NotWithFiniteSettlingText[] = "Not available with finite settling";

// "Sampling mode": how the input signal is sampled.
enum class SamplingMode : std::uint8_t { SampleHold = 1, Impulse = 2, None = 3 };

// "Input" of the transient response, in menu order.
enum class SignalKind : std::uint8_t { Step = 1, Impulse = 2, Sine = 3, Noise = 4, File = 5 };

// "Deviation": how the element deviations combine.
enum class Combination { Statistic, Deterministic };

// "Type" and "Network" of the Numerator Parameters form.
enum class NumeratorType { Partial, Global };
enum class Network { Normal, Adjoint };

// "Frequency unit" and "Scale" of the Frequency Response Parameters form.
enum class FrequencyUnit { RadiansPerSecond, Hertz };
enum class FrequencyScale { Linear, Log };

// The label of frequencies on axes and in listings: "rd/s" or "Hz".
constexpr const char* FrequencyUnitLabel(FrequencyUnit unit) {
    return unit == FrequencyUnit::Hertz ? "Hz" : "rd/s";
}
