// The input signals of the transient response: step, one-period pulse, sinusoid, noise and a
// piecewise-linear signal read from a file of (time, value) pairs. Plain data in, values
// out: nothing here reads a form, writes a message or ends the program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/extended.h"
#include "base/read_file.h"
#include "base/vocabulary.h"
#include "responses/response_options.h"

// The pairs of an input file in file order, one per line (the rest of a line is ignored), up
// to the first malformed number. The malformed number is only met by an evaluation that reads
// past every good pair, as a reader starting from the top of the file each time would.
struct SignalFile {
    std::vector<SignalPoint> points;
    bool malformed = false;  // a malformed number follows the last pair
};

SignalFile ParseSignalFile(const std::string& text);

// A file that cannot be read is an empty signal (0 throughout); the status says why.
base::ReadStatus ReadSignalFile(const std::string& path, SignalFile& file);

enum class SignalStatus { Ok, Malformed };

// The straight line between the last pair before t and the first pair with time >= t, the
// line starting from (0, 0); 0 past the last pair. A pair at the same time as the one before
// it (only the start (0, 0) and a pair at time 0 meet at t = 0) gives its own value.
[[nodiscard]] SignalStatus InterpolateSignal(const SignalFile& file, Extended t, Extended& value);

struct SignalSettings {
    SignalKind kind = SignalKind::Step;
    Extended amplitude = 1;
    Extended sinFrequencyHz = 0.1;
    Extended sinPhaseDegrees = 0;
    int phases = 1;  // P: the pulse lasts one clock period, P phase steps
};

// u(t) at phase step n, amplitude included. Noise draws the next number of `uniform` (in
// [0, 1)) at every evaluation; a file evaluation that meets the malformed number calls
// `malformed` and gives 0 if that returns.
class InputSignal {
  public:
    InputSignal(const SignalSettings& settings, const SignalFile* file,
                std::function<double()> uniform, std::function<void()> malformed);

    Extended operator()(Extended t, long n) const;

  private:
    SignalSettings settings_;
    const SignalFile* file_;
    std::function<double()> uniform_;
    std::function<void()> malformed_;
};
