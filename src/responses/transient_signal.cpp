// The input signals of the transient response.
#include "responses/transient_signal.h"

#include <cmath>

#include "base/read_file.h"
#include "base/text_scanner.h"

namespace {

// Parses signal files and evaluates the input at a given time and phase step. ParseSignalFile
// keeps the good pairs and a flag for a bad number; InterpolateSignal searches them from the start
// on each call, and InputSignal scales the result by the amplitude. The bad number is reported
// only when an evaluation runs past the last good pair.
constexpr Extended Pi = 3.14159265358979323846264338327950288L;

}  // namespace

SignalFile ParseSignalFile(const std::string& text) {
    SignalFile file;
    TextScanner scanner(text);
    while (!scanner.SeekEndOfText()) {
        SignalPoint point;
        if (scanner.ReadReal(point.timeSeconds) != ScanStatus::Ok) {
            file.malformed = true;
            break;
        }
        // A time alone on the last line reads its value as 0, as a numeric read at the end
        // of a text file does.
        const ScanStatus value = scanner.ReadReal(point.value);
        if (value == ScanStatus::Malformed) {
            file.malformed = true;
            break;
        }
        file.points.push_back(point);
        // The pair is stored before this test, so a last line holding only a time still counts.
        if (value == ScanStatus::EndOfText) break;
        scanner.SkipLine();
    }
    return file;
}

base::ReadStatus ReadSignalFile(const std::string& path, SignalFile& file) {
    std::string text;
    // Cleared before reading, so a failed read leaves no pairs from an earlier file.
    file = SignalFile{};
    const base::ReadStatus status = base::ReadTextFile(path, text);
    if (status == base::ReadStatus::Ok) file = ParseSignalFile(text);
    return status;
}

SignalStatus InterpolateSignal(const SignalFile& file, Extended t, Extended& value) {
    Extended ta = 0, va = 0;
    for (const SignalPoint& b : file.points) {
        if (b.timeSeconds >= t) {
            // Avoids a division by zero when both ends of the segment have the same time.
            // Otherwise, pairs (1, 2) and (3, 6) at t = 2 give 2 + 4 * 1 / 2 = 4.
            if (b.timeSeconds == ta)
                value = b.value;
            else
                value = va + (b.value - va) * (t - ta) / (b.timeSeconds - ta);
            return SignalStatus::Ok;
        }
        ta = b.timeSeconds;
        va = b.value;
    }
    value = 0;
    return file.malformed ? SignalStatus::Malformed : SignalStatus::Ok;
}

// The file is kept as a pointer, not copied, so it must outlive this object; null gives a zero
// signal.
InputSignal::InputSignal(const SignalSettings& settings, const SignalFile* file,
                         std::function<double()> uniform, std::function<void()> malformed)
    : settings_(settings),
      file_(file),
      uniform_(std::move(uniform)),
      malformed_(std::move(malformed)) {}

Extended InputSignal::operator()(Extended t, long n) const {
    Extended u = 0;
    switch (settings_.kind) {
        case SignalKind::Step:
            u = 1;
            break;
        case SignalKind::Impulse:
            // The pulse is decided by the step number, not by t: with P = 2, steps 0 and 1 give 1.
            u = n < settings_.phases ? 1 : 0;
            break;
        case SignalKind::Sine:
            u = std::sin(2 * Pi * settings_.sinFrequencyHz * t +
                         settings_.sinPhaseDegrees * Pi / 180);
            break;
        case SignalKind::Noise:
            u = 2 * static_cast<Extended>(uniform_()) - 1;
            // Maps [0, 1) to [-1, 1): a draw of 0.25 becomes -0.5. `uniform` must be set for this
            // kind.
            break;
        case SignalKind::File:
            if (file_ != nullptr && InterpolateSignal(*file_, t, u) == SignalStatus::Malformed) {
                if (malformed_) malformed_();
                u = 0;
            }
            break;
    }
    return u * settings_.amplitude;
}
