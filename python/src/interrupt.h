// Long engine calls that Ctrl+C stops. The computation runs with the GIL released; its cancel
// poll takes the GIL back on the main thread about every PollInterval to let the interpreter
// run its signal handlers (PyErr_CheckSignals), and stops the computation when one raises.
// The exception (KeyboardInterrupt for Ctrl+C) is raised once the computation has returned.
// Other threads never see the signals: their poll costs one comparison.
#pragma once

#include <pybind11/pybind11.h>

#include <chrono>
#include <optional>
#include <utility>

#include "engine/engine.h"

namespace bliv::python {

class InterruptPoll {
  public:
    static constexpr std::chrono::milliseconds PollInterval{50};

    InterruptPoll();  // needs the GIL
    const Progress& progress() const { return progress_; }
    bool interrupted() const { return error_.has_value(); }
    // With the GIL: raises what a signal handler raised during the computation, if anything,
    // with `partial` as its attribute .partial when given.
    void Raise(const pybind11::object& partial = {});

  private:
    bool Poll();

    bool mainThread_ = false;
    std::chrono::steady_clock::time_point next_;
    std::optional<pybind11::error_already_set> error_;
    Progress progress_;
};

// convert(compute(progress)), compute running with the GIL released and Ctrl+C honoured. An
// interrupted computation raises the signal handler's exception (KeyboardInterrupt), which
// carries the converted result of the points done as .partial when the computation returned
// one, and none when it stopped by throwing ErrorKind::Cancelled.
template <typename Compute, typename Convert>
auto Interruptibly(Compute&& compute, Convert&& convert) {
    InterruptPoll poll;
    std::optional<decltype(compute(poll.progress()))> result;
    try {
        pybind11::gil_scoped_release release;
        result.emplace(compute(poll.progress()));
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::Cancelled || !poll.interrupted()) throw;
    }
    if (poll.interrupted())
        poll.Raise(result ? pybind11::cast(convert(*result)) : pybind11::object());
    return convert(std::move(*result));
}

// The same for a result handed back as computed; an interrupted one is dropped.
template <typename Compute>
auto Interruptibly(Compute&& compute) {
    InterruptPoll poll;
    std::optional<decltype(compute(poll.progress()))> result;
    try {
        pybind11::gil_scoped_release release;
        result.emplace(compute(poll.progress()));
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::Cancelled || !poll.interrupted()) throw;
    }
    poll.Raise();
    return std::move(*result);
}

}  // namespace bliv::python
