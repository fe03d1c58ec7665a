// Computing a block of samples on every core: each worker takes the next sample index (or
// group of them, with lanes), computes it and writes its row of the block; the calling thread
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
#include <system_error>
#include <thread>

#include "engine/montecarlo_block.h"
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
    std::exception_ptr otherFailure;  // not an Error: std::bad_alloc, for one
};

}  // namespace

int WorkerThreads(const MonteCarloRun& run, long samples) {
    if (run.threads < 0)
        throw Error(ErrorKind::Range,
                    "The number of threads must be at least 0, not " + std::to_string(run.threads));
    long threads = run.threads > 0 ? run.threads : std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp<long>(threads, 1, std::max(samples, 1L)));
}

long ComputeBlock(const MonteCarloPlan& plan, long first, long last, const MonteCarloRun& run,
                  double* gain, double* phase) {
    const int points = static_cast<int>(plan.nominal.frequency.size());
    const long count = last - first;
    const int threads = WorkerThreads(run, count);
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
        auto row = [&](long i) { return static_cast<std::size_t>(i - first) * points; };
        // Records a sample's failure; the run stops.
        const auto failed = [&](long i) {
            try {
                throw;
            } catch (const Error& e) {
                if (e.kind() == ErrorKind::Cancelled && state.stop.load()) return;
                std::lock_guard<std::mutex> lock(state.mutex);
                if (i < state.failedIndex) {
                    state.failedIndex = i;
                    state.failure.emplace(e.kind(),
                                          "Sample " + std::to_string(i) + ": " + e.message(),
                                          e.path(), e.line());
                }
                state.stop = true;
            } catch (...) {
                std::lock_guard<std::mutex> lock(state.mutex);
                if (!state.otherFailure) state.otherFailure = std::current_exception();
                state.stop = true;
            }
        };
        for (bool going = true; going;) {
            const long group = state.next.fetch_add(width);
            if (group >= last || state.stop.load()) break;
            const int count = static_cast<int>(std::min<long>(width, last - group));
            unsigned alone = (1u << count) - 1;
            if (plan.lanes) {
                std::array<double*, LaneCount> gains{}, phases{};
                for (int s = 0; s < count; ++s) {
                    gains[s] = gain + row(group + s);
                    phases[s] = phase + row(group + s);
                }
                try {
                    alone =
                        ComputeSampleGroup(plan, *plan.lanes, group, count, lanes, gains, phases);
                } catch (...) {
                    failed(group);
                    break;
                }
            }
            for (int s = 0; s < count && going; ++s) {
                const long i = group + s;
                try {
                    if ((alone >> s & 1) != 0 &&
                        !ComputeSample(plan, i, state.stop, gain + row(i), phase + row(i))) {
                        going = false;
                        break;
                    }
                } catch (...) {
                    going = false;
                    failed(i);
                    break;
                }
                finished[static_cast<std::size_t>(i - first)] = 1;
                state.done.fetch_add(1);
            }
        }
        std::lock_guard<std::mutex> lock(state.mutex);
        if (--state.running == 0) state.finished.notify_all();
    };
    // When the system has fewer threads to give, those started do the work.
    std::vector<std::thread> workers;
    const auto carryOnWithFewer = [&] {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.running -= threads - static_cast<int>(workers.size());
        return !workers.empty();
    };
    try {
        for (int t = 0; t < threads; ++t) workers.emplace_back(work);
    } catch (const std::system_error& e) {
        if (!carryOnWithFewer())
            throw Error(ErrorKind::Memory,
                        std::string("No thread could be started for the samples: ") + e.what());
    } catch (...) {
        if (!carryOnWithFewer()) throw;
    }

    // The callbacks run here only; one that throws stops the workers before its error goes on.
    std::exception_ptr callbackError;
    {
        std::unique_lock<std::mutex> lock(state.mutex);
        for (bool over = false; !over;) {
            over = state.finished.wait_for(lock, std::chrono::milliseconds(100),
                                           [&] { return state.running == 0; });
            lock.unlock();
            try {
                if (run.progress.count) run.progress.count(state.done.load(), count);
                if (!over && !state.stop.load() && run.progress.cancelled &&
                    run.progress.cancelled())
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
    if (state.otherFailure) std::rethrow_exception(state.otherFailure);
    if (state.failure) throw *state.failure;
    return static_cast<long>(std::find(finished.begin(), finished.end(), 0) - finished.begin());
}

void ForEachIndex(std::size_t count, int threads, const std::function<void(std::size_t)>& task) {
    std::size_t workers = threads > 0 ? static_cast<std::size_t>(threads)
                                      : std::max(1u, std::thread::hardware_concurrency());
    workers = std::min(workers, count);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex mutex;
    const auto work = [&] {
        for (std::size_t i = next++; i < count && !failed.load(); i = next++) {
            try {
                task(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!failure) failure = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    try {
        for (std::size_t t = 1; t < workers; ++t) pool.emplace_back(work);
    } catch (...) {  // fewer threads than asked: the calling thread does the rest
    }
    work();
    for (std::thread& worker : pool) worker.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace bliv
