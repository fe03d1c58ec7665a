// The transient response of a transfer function's output node.
#include <unistd.h>

#include <algorithm>
#include <string>

#include "base/read_file.h"
#include "base/uniform_random.h"
#include "engine/analysis_data.h"
#include "engine/fault_check.h"
#include "engine/option_range.h"
#include "responses/response_problems.h"
#include "responses/transient_response.h"

namespace bliv {

namespace {

// A transient's three arrays must fit in half of the machine's memory.
std::string TransientMemoryProblem(long points) {
    // Computed in floating point, so a huge point count cannot overflow. One million points need
    // 24,000,000 bytes, reported as 22 MiB because the conversion truncates.
    const double bytes = 3.0 * sizeof(double) * static_cast<double>(points);
    const double physical =
        static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
    if (bytes <= physical / 2) return {};
    return "Not enough memory for the transient: its " + std::to_string(points) + " points need " +
           std::to_string(static_cast<long long>(bytes / 1048576)) + " MiB";
}

}  // namespace

TransientResult TransferFunction::Transient(const TransientOptions& options,
                                            const Progress& progress) const {
    // The options are checked before anything is built from them; the finite-settling checks apply
    // only to an analysis made with finite settling, whose sampling frequency is compared with the
    // one asked for here.
    ThrowProblem(TransientProblem(options));
    if (data_->settling.finite) {
        ThrowProblem(FiniteSettlingProblem(options.sampling, selection_.network, false));
        ThrowProblem(SettlingFrequencyProblem(data_->settling.samplingFrequencyHz,
                                              options.samplingFrequencyHz));
    }

    const TransientSystem system =
        BuildTransientSystem(data_->circuit.netlist(), data_->store, selection_);
    const int P = system.phases;
    TransientSettings settings;
    settings.mode = options.sampling;
    settings.segmentsPerPhase = options.segmentsPerPhase;
    const int r = PointsPerStep(settings.mode, settings.segmentsPerPhase);
    settings.firstStep = options.firstStep;
    // The arrays hold every step asked for (the desktop's hold a window's worth).
    const long points = std::max<long>((options.steps + 1) * r, TransientPoints);
    ThrowProblem(TransientMemoryProblem(points));
    // The steps are limited to what the arrays can hold, and at least one is simulated.
    settings.steps =
        std::max<long>(std::min<long>(options.steps, MaximumSteps(r, static_cast<int>(points))), 1);
    // The length of one phase: P = 2 at 1 MHz gives 0.5 microseconds.
    settings.phaseSeconds = 1 / (P * options.samplingFrequencyHz);

    SignalFile file;
    // Points given in the options take precedence, and the input file is then not opened.
    if (options.signal) {
        file.points = *options.signal;
    } else if (options.input == SignalKind::File) {
        // The desktop takes a missing file as 0 throughout; a caller is told.
        const base::ReadStatus read = ReadSignalFile(options.inputFile, file);
        if (read != base::ReadStatus::Ok)
            throw Error(ErrorKind::Input, base::ReadFailureText(options.inputFile, read),
                        options.inputFile);
    }
    SignalSettings signalSettings;
    signalSettings.kind = options.input;
    signalSettings.amplitude = options.amplitude;
    signalSettings.sinFrequencyHz = options.sinFrequencyHz;
    signalSettings.sinPhaseDegrees = options.sinPhaseDegrees;
    signalSettings.phases = P;
    UniformRandom random(options.seed);
    // Left empty for points given in memory, so that an error about them names no file.
    const std::string fileName = options.signal ? std::string() : options.inputFile;
    // The callbacks capture random and fileName by reference, and the signal gets the address of
    // file; all three are declared earlier and so outlive it.
    const InputSignal signal(
        signalSettings, &file, [&random] { return random.Next(); },
        [&fileName] { throw Error(ErrorKind::Input, "Invalid numerical format", fileName); });

    TransientResult result;
    result.time.assign(static_cast<std::size_t>(points), 0);
    result.input.assign(static_cast<std::size_t>(points), 0);
    result.output.assign(static_cast<std::size_t>(points), 0);
    // The simulation writes through these raw pointers, so the vectors must not be resized until
    // it has returned. The -1 stands for no point stored yet.
    TransientArrays arrays{result.time.data(), result.input.data(), result.output.data(), -1,
                           static_cast<int>(points)};
    bool stopped = false;
    TransientHooks hooks;
    hooks.interrupted = [&] {
        // The last answer is kept outside the hook, as it later decides whether the result counts
        // as complete.
        stopped = progress.cancelled && progress.cancelled();
        return stopped;
    };
    {
        FaultCheck check;
        result.simulatedSteps = SimulateTransient(system, settings, signal, arrays, hooks);
        check.Throw();
    }
    result.complete = !stopped;
    // last is an index, so 99 means 100 points, and -1 leaves the three arrays empty. Trimming
    // them alike keeps time, input and output the same length, also after a cancelled run.
    const std::size_t count = static_cast<std::size_t>(arrays.last + 1);
    result.time.resize(count);
    result.input.resize(count);
    result.output.resize(count);
    return result;
}

}  // namespace bliv
