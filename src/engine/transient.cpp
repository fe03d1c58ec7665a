// The transient response of a transfer function's output node.
#include <algorithm>

#include "base/read_file.h"
#include "base/uniform_random.h"
#include "engine/analysis_data.h"
#include "engine/fault_check.h"
#include "engine/option_range.h"
#include "responses/transient_response.h"

namespace bliv {

TransientResult TransferFunction::Transient(const TransientOptions& options,
                                            const Progress& progress) const {
    if (options.sampling == SamplingMode::None && options.input == SignalKind::Noise)
        throw Error(ErrorKind::Range,
                    "Transients with noise input and no sampling cannot be plotted");
    // Tph = 1/(P fs): a phase step needs a positive sampling frequency.
    if (!(options.samplingFrequencyHz > 0))
        throw Error(ErrorKind::Range, "Sampling frequency must be positive");
    CheckRange("First phase step", options.firstStep, 0, 30000);
    CheckRange("Phase steps", options.steps, 1, 600);
    CheckRange("Segments/phase", options.segmentsPerPhase, 1, 600);

    const TransientSystem system =
        BuildTransientSystem(data_->circuit.netlist(), data_->store, selection_);
    const int P = system.phases;
    TransientSettings settings;
    settings.mode = options.sampling;
    settings.segmentsPerPhase = options.segmentsPerPhase;
    const int r = PointsPerStep(settings.mode, settings.segmentsPerPhase);
    settings.firstStep = options.firstStep;
    settings.steps = std::max<long>(std::min<long>(options.steps, MaximumSteps(r)), 1);
    settings.phaseSeconds = 1 / (P * options.samplingFrequencyHz);

    SignalFile file;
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
    const std::string fileName = options.signal ? std::string() : options.inputFile;
    const InputSignal signal(
        signalSettings, &file, [&random] { return random.Next(); },
        [&fileName] { throw Error(ErrorKind::Input, "Invalid numerical format", fileName); });

    TransientResult result;
    result.time.assign(TransientPoints, 0);
    result.input.assign(TransientPoints, 0);
    result.output.assign(TransientPoints, 0);
    TransientArrays arrays{result.time.data(), result.input.data(), result.output.data(), -1};
    bool stopped = false;
    TransientHooks hooks;
    hooks.interrupted = [&] {
        stopped = progress.cancelled && progress.cancelled();
        return stopped;
    };
    {
        FaultCheck check;
        result.simulatedSteps = SimulateTransient(system, settings, signal, arrays, hooks);
        check.Throw();
    }
    result.complete = !stopped;
    const std::size_t count = static_cast<std::size_t>(arrays.last + 1);
    result.time.resize(count);
    result.input.resize(count);
    result.output.resize(count);
    return result;
}

}  // namespace bliv
