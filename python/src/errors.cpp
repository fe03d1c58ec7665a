// bliv.Error: the engine's error as one Python exception carrying the system's message, the
// file and the line. Option errors also derive from ValueError, as bad arguments do, and a
// file that cannot be read from OSError (FileNotFoundError for a missing one).
#include <Python.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "bindings.h"
#include "engine/engine.h"
#include "file_errors.h"

namespace py = pybind11;

namespace bliv::python {

namespace {

const char* KindName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Input:
            return "input";
        case ErrorKind::Fatal:
            return "fatal";
        case ErrorKind::Numerical:
            return "numerical";
        case ErrorKind::Range:
            return "range";
        case ErrorKind::Cancelled:
            return "cancelled";
        case ErrorKind::Memory:
            return "memory";
    }
    return "fatal";
}

// Created once at import; the module keeps them alive for the interpreter's lifetime.
PyObject* errorType = nullptr;
PyObject* optionErrorType = nullptr;
PyObject* fileErrorType = nullptr;
PyObject* missingFileErrorType = nullptr;
PyObject* memoryErrorType = nullptr;

// Bytes that are not UTF-8 (a file name, an element name read from a file) stand as lone
// surrogates, as os.fsdecode gives them: the text is never lost to a UnicodeDecodeError.
py::str Text(const std::string& bytes) {
    PyObject* text = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()),
                                          "surrogateescape");
    if (text == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

void Raise(const Error& e) {
    const int reason = IsUnreadableFile(e) ? UnreadableErrno(e.path()) : 0;
    PyObject* type = e.kind() == ErrorKind::Range    ? optionErrorType
                     : e.kind() == ErrorKind::Memory ? memoryErrorType
                     : reason == ENOENT              ? missingFileErrorType
                     : reason != 0                   ? fileErrorType
                                                     : errorType;
    py::object error = py::reinterpret_borrow<py::object>(type)(Text(e.what()));
    if (reason != 0) {
        error.attr("errno") = reason;
        error.attr("strerror") = std::strerror(reason);
        error.attr("filename") = Text(e.path());
    }
    error.attr("message") = Text(e.message());
    error.attr("path") = e.path().empty() ? py::object(py::none()) : py::object(Text(e.path()));
    error.attr("line") = e.line() > 0 ? py::object(py::int_(e.line())) : py::object(py::none());
    error.attr("kind") = KindName(e.kind());
    PyErr_SetObject(type, error.ptr());
}

}  // namespace

void BindErrors(py::module_& m) {
    errorType = PyErr_NewExceptionWithDoc(
        "bliv.Error",
        "An error of the engine.\n\n"
        "Attributes\n----------\n"
        "message : str\n    The system's own message text, as the desktop shows it.\n"
        "path : str or None\n    The file involved (a netlist, a group file), when there is one.\n"
        "line : int or None\n    The 1-based line of that file, when known.\n"
        "kind : str\n    'input', 'fatal', 'numerical', 'range', 'cancelled' or 'memory'.\n",
        nullptr, nullptr);
    if (errorType == nullptr) throw py::error_already_set();
    py::object type = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type));
    auto derived = [&](const char* name, py::tuple bases, const char* doc) {
        py::dict namespace_;
        namespace_["__module__"] = "bliv";
        namespace_["__doc__"] = doc;
        // str() is "path:line: message" as for every bliv.Error, not OSError's "[Errno n] ...".
        namespace_["__str__"] =
            py::module_::import("builtins").attr("BaseException").attr("__str__");
        return type(name, bases, namespace_).release().ptr();
    };
    optionErrorType = derived(
        "OptionError", py::make_tuple(py::handle(errorType), py::handle(PyExc_ValueError)),
        "An option outside what the computation accepts: both a bliv.Error and a ValueError.");
    fileErrorType = derived(
        "FileError", py::make_tuple(py::handle(errorType), py::handle(PyExc_OSError)),
        "A file that cannot be read (a netlist, a group file, a mask, a signal file): both a "
        "bliv.Error and an OSError, with errno, strerror and filename set.");
    missingFileErrorType =
        derived("MissingFileError",
                py::make_tuple(py::handle(fileErrorType), py::handle(PyExc_FileNotFoundError)),
                "A file that does not exist: a bliv.FileError and a FileNotFoundError.");
    memoryErrorType = derived(
        "MemoryLimitError", py::make_tuple(py::handle(errorType), py::handle(PyExc_MemoryError)),
        "A computation that would need more memory than the process can have: both a "
        "bliv.Error and a MemoryError.");
    m.add_object("Error", py::handle(errorType));
    m.add_object("OptionError", py::handle(optionErrorType));
    m.add_object("FileError", py::handle(fileErrorType));
    m.add_object("MissingFileError", py::handle(missingFileErrorType));
    m.add_object("MemoryLimitError", py::handle(memoryErrorType));
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const Error& e) {
            Raise(e);
        } catch (const std::bad_alloc&) {
            PyErr_SetString(PyExc_MemoryError, "not enough memory for the computation");
        } catch (const py::cast_error& e) {
            // A value of the wrong type met inside a function, where pybind11 would say
            // RuntimeError: a wrong argument all the same.
            PyErr_SetString(PyExc_TypeError, e.what());
        }
    });
}

}  // namespace bliv::python
