// The cancel poll of long engine calls.
#include "interrupt.h"

#include <Python.h>
#include <pythread.h>

namespace py = pybind11;

namespace bliv::python {

namespace {

// Whether this is the interpreter's main thread, the only one that runs signal handlers.
// Asked at every call, not kept: a static initialised by Python code could deadlock two
// threads that start at once.
bool OnMainThread() {
    const py::object main = py::module_::import("threading").attr("main_thread")();
    return main.attr("ident").cast<unsigned long>() == PyThread_get_thread_ident();
}

}  // namespace

InterruptPoll::InterruptPoll()
    : mainThread_(OnMainThread()), next_(std::chrono::steady_clock::now() + PollInterval) {
    progress_.cancelled = [this] { return Poll(); };
}

bool InterruptPoll::Poll() {
    if (!mainThread_) return false;
    if (error_) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return false;
    next_ = now + PollInterval;
    py::gil_scoped_acquire acquire;
    if (PyErr_CheckSignals() != 0) error_.emplace();
    return error_.has_value();
}

void InterruptPoll::Raise(const py::object& partial) {
    if (!error_) return;
    py::error_already_set error = std::move(*error_);
    error_.reset();
    if (partial) error.value().attr("partial") = partial;
    throw error;
}

}  // namespace bliv::python
