// Running samples of a study on every core: each worker takes the next sample index (or group
// of them, with lanes), computes it and writes its row of the partial; the calling thread
// reports progress and polls for cancellation.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/montecarlo.h"
#include "engine/montecarlo_lanes.h"

namespace bliv {

namespace {

// One sample into its rows; false when the run stopped before it finished.
bool ComputeSample(const MonteCarloPlan& plan, long index, const std::atomic<bool>& stop,
                   double* gain, double* phase) {
    Progress progress;
    progress.cancelled = [&stop] { return stop.load(std::memory_order_relaxed); };
    const Circuit circuit = SampleCircuit(plan, index);
    SweepOptions options = plan.options.sweep;
    options.deviations.reset();  // a sample's own response only
    options.exactDelay = false;  // the statistics take gain and phase only
    const SweepResult sweep = Analyse(circuit, plan.options.analysis, progress)
                                  .Transfer(plan.options.numerator)
                                  .Sweep(options, progress);
    const std::size_t points = plan.nominal.frequency.size();
    if (sweep.frequency.size() != points) {
        if (stop.load()) return false;
        throw Error(ErrorKind::Numerical, "The sweep ends after " +
                                              std::to_string(sweep.frequency.size()) + " of " +
                                              std::to_string(points) + " points");
    }
    for (std::size_t p = 0; p < points; ++p) {
        gain[p] = sweep.gainDb[p];
        // Within +-180 degrees of the nominal phase, so that a wrap does not split the samples.
        const double nominal = plan.nominal.phaseDegrees[p];
        phase[p] =
            sweep.phaseDegrees[p] - 360.0 * std::round((sweep.phaseDegrees[p] - nominal) / 360.0);
    }
    return true;
}

int ThreadCount(const MonteCarloRun& run, long samples) {
    if (run.threads < 0)
        throw Error(ErrorKind::Range,
                    "The number of threads must be at least 0, not " + std::to_string(run.threads));
    long threads = run.threads > 0 ? run.threads : std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp<long>(threads, 1, std::max(samples, 1L)));
}

// What the workers share.
struct RunState {
    std::atomic<long> next{0};
    std::atomic<long> done{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    int running = 0;
    long failedIndex = std::numeric_limits<long>::max();
    std::optional<Error> failure;
};

}  // namespace

MonteCarloPartial RunSamples(const MonteCarloPlan& plan, long first, long last,
                             const MonteCarloRun& run) {
    if (first < 0 || last < first || last > plan.samples)
        throw Error(ErrorKind::Range, "Samples " + std::to_string(first) + ".." +
                                          std::to_string(last) + " are outside the study's 0.." +
                                          std::to_string(plan.samples));
    const int points = static_cast<int>(plan.nominal.frequency.size());
    const long count = last - first;
    MonteCarloPartial partial;
    partial.study = plan.study;
    partial.first = first;
    partial.points = points;
    partial.gainDb.assign(static_cast<std::size_t>(count) * points, 0);
    partial.phaseDegrees.assign(static_cast<std::size_t>(count) * points, 0);
    const int threads = ThreadCount(run, count);
    // One flag per sample, each written by the one worker that computes it, read after the join.
    std::vector<unsigned char> finished(static_cast<std::size_t>(count), 0);

    RunState state;
    state.next = first;
    state.running = threads;
    auto work = [&] {
        // With lanes, a worker takes a group of consecutive samples; those the lanes hand
        // back are analysed one at a time.
        SampleLaneWork lanes;
        const int width = plan.lanes ? LaneCount : 1;
        for (bool going = true; going;) {
            const long group = state.next.fetch_add(width);
            if (group >= last || state.stop.load()) break;
            const int count = static_cast<int>(std::min<long>(width, last - group));
            auto row = [&](long i) { return static_cast<std::size_t>(i - first) * points; };
            unsigned alone = (1u << count) - 1;
            if (plan.lanes) {
                std::array<double*, LaneCount> gain{}, phase{};
                for (int s = 0; s < count; ++s) {
                    gain[s] = &partial.gainDb[row(group + s)];
                    phase[s] = &partial.phaseDegrees[row(group + s)];
                }
                alone = ComputeSampleGroup(plan, *plan.lanes, group, count, lanes, gain, phase);
            }
            for (int s = 0; s < count && going; ++s) {
                const long i = group + s;
                try {
                    if ((alone >> s & 1) != 0 &&
                        !ComputeSample(plan, i, state.stop, &partial.gainDb[row(i)],
                                       &partial.phaseDegrees[row(i)])) {
                        going = false;
                        break;
                    }
                } catch (const Error& e) {
                    going = false;
                    if (e.kind() == ErrorKind::Cancelled && state.stop.load()) break;
                    std::lock_guard<std::mutex> lock(state.mutex);
                    if (i < state.failedIndex) {
                        state.failedIndex = i;
                        state.failure.emplace(e.kind(),
                                              "Sample " + std::to_string(i) + ": " + e.message(),
                                              e.path(), e.line());
                    }
                    state.stop = true;
                    break;
                }
                finished[static_cast<std::size_t>(i - first)] = 1;
                state.done.fetch_add(1);
            }
        }
        std::lock_guard<std::mutex> lock(state.mutex);
        if (--state.running == 0) state.finished.notify_all();
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) workers.emplace_back(work);

    // The callbacks run here only; one that throws stops the workers before its error goes on.
    std::exception_ptr callbackError;
    {
        std::unique_lock<std::mutex> lock(state.mutex);
        for (bool over = false; !over;) {
            over = state.finished.wait_for(lock, std::chrono::milliseconds(100),
                                           [&] { return state.running == 0; });
            lock.unlock();
            try {
                if (run.progress) run.progress(state.done.load(), count);
                if (!over && !state.stop.load() && run.cancelled && run.cancelled())
                    state.stop = true;
            } catch (...) {
                if (!callbackError) callbackError = std::current_exception();
                state.stop = true;
            }
            lock.lock();
        }
    }
    for (std::thread& worker : workers) worker.join();
    if (callbackError) std::rethrow_exception(callbackError);
    if (state.failure) throw *state.failure;

    const long prefix =
        static_cast<long>(std::find(finished.begin(), finished.end(), 0) - finished.begin());
    partial.gainDb.resize(static_cast<std::size_t>(prefix) * points);
    partial.phaseDegrees.resize(static_cast<std::size_t>(prefix) * points);
    return partial;
}

}  // namespace bliv
