// Objects of the module's classes exist only constructed. pybind11's own __new__ makes an
// instance whose C++ value is not constructed yet, and a method called on it gets raw memory
// (Cls.__new__(Cls).method() reads garbage or crashes). Every class's __new__ therefore
// constructs the object whole before returning it: through the class's __init__ with the
// same arguments (whose second run, by Cls(...), pybind11 then ignores), from a pickled state
// for the picklable classes, and not at all (TypeError) for the classes that only the
// module's functions make.
#include <pybind11/pybind11.h>

#include <new>
#include <string>
#include <vector>

#include "bindings.h"

namespace py = pybind11;

namespace bliv::python {

namespace {

struct Guard {
    PyTypeObject* type;
    std::string name;
    py::object init;      // the class's own __init__, or None
    py::object setstate;  // its pickle's __setstate__, or None
};

// Filled at import and kept for the interpreter's lifetime (never destroyed, so that no
// Python object is released after the interpreter has gone).
std::vector<Guard>& Guards() {
    static auto* guards = new std::vector<Guard>;
    return *guards;
}

// The guard of the nearest guarded class of cls, or nullptr.
const Guard* GuardOf(py::handle cls) {
    if (!PyType_Check(cls.ptr())) return nullptr;
    const auto type = reinterpret_cast<PyTypeObject*>(cls.ptr());
    for (py::handle base : py::reinterpret_borrow<py::tuple>(type->tp_mro))
        for (const Guard& guard : Guards())
            if (base.ptr() == reinterpret_cast<PyObject*>(guard.type)) return &guard;
    return nullptr;
}

// pybind11's instance allocation, which constructs nothing.
py::object Allocate(py::handle cls) {
    const auto base = reinterpret_cast<PyTypeObject*>(py::detail::get_internals().instance_base);
    const py::tuple none;
    PyObject* self = base->tp_new(reinterpret_cast<PyTypeObject*>(cls.ptr()), none.ptr(), nullptr);
    if (self == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(self);
}

py::object Construct(py::handle cls, const py::args& args, const py::kwargs& kwargs) {
    const Guard* guard = GuardOf(cls);
    if (guard == nullptr) throw py::type_error("__new__ needs a class of the bliv module");
    if (guard->init.is_none() && guard->setstate.is_none())
        throw py::type_error(guard->name +
                             " objects are not made directly: the module's functions and "
                             "methods return them");
    if (guard->init.is_none() && (args.size() != 1 || kwargs.size() != 0))
        throw py::type_error(guard->name + "(state) takes the state of a pickled " + guard->name +
                             " and nothing else");
    py::object self = Allocate(cls);
    if (guard->init.is_none())
        guard->setstate(self, args[0]);
    else
        guard->init(self, *args, **kwargs);
    return self;
}

// The type slot: Cls(...) and the base class's __new__ (pybind11_object.__new__(Cls)) come
// here, or are refused by the interpreter as unsafe.
PyObject* GuardedNew(PyTypeObject* cls, PyObject* args, PyObject* kwargs) {
    try {
        return Construct(
                   reinterpret_cast<PyObject*>(cls), py::reinterpret_borrow<py::args>(args),
                   kwargs == nullptr ? py::kwargs() : py::reinterpret_borrow<py::kwargs>(kwargs))
            .release()
            .ptr();
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (const py::builtin_exception& e) {
        e.set_error();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    }
    return nullptr;
}

// A method the class itself binds (not a slot wrapper of its base), or None.
py::object Own(py::handle type, const char* name) {
    const py::dict own = type.attr("__dict__");
    if (!own.contains(name) || !PyInstanceMethod_Check(py::object(own[name]).ptr()))
        return py::none();
    return own[name];
}

void Protect(py::handle type) {
    Guard guard{reinterpret_cast<PyTypeObject*>(type.ptr()),
                "bliv." + type.attr("__name__").cast<std::string>(), Own(type, "__init__"),
                Own(type, "__setstate__")};
    const bool picklable = guard.init.is_none() && !guard.setstate.is_none();
    Guards().push_back(std::move(guard));
    type.attr("__new__") = py::staticmethod(py::cpp_function(&Construct));
    if (picklable) {
        // The object is complete once made, and pickling makes it again as Cls(state).
        type.attr("__init__") =
            py::cpp_function([](py::handle, py::args, py::kwargs) {}, py::is_method(type));
        type.attr("__reduce_ex__") = py::cpp_function(
            [](py::handle self, py::handle) {
                py::handle cls = reinterpret_cast<PyObject*>(Py_TYPE(self.ptr()));
                return py::make_tuple(cls, py::make_tuple(self.attr("__getstate__")()));
            },
            py::is_method(type));
    }
    // Setting __new__ made the slot look the attribute up again; the slot itself guards
    // against the base class's __new__ too.
    reinterpret_cast<PyTypeObject*>(type.ptr())->tp_new = GuardedNew;
    PyType_Modified(reinterpret_cast<PyTypeObject*>(type.ptr()));
}

}  // namespace

void GuardConstruction(py::module_& m) {
    for (auto item : m.attr("__dict__").cast<py::dict>()) {
        py::handle value = item.second;
        if (PyType_Check(value.ptr()) &&
            py::detail::get_type_info(reinterpret_cast<PyTypeObject*>(value.ptr())) != nullptr)
            Protect(value);
    }
}

}  // namespace bliv::python
