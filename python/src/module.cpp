// The compiled part of the `bliv` package: the engine's circuits, analyses and transfer
// functions, with numpy arrays in and out.
#include "bindings.h"

PYBIND11_MODULE(_bliv, m) {
    m.doc() =
        "Exact z-domain network functions of switched-current and switched-capacitor "
        "circuits (the compiled engine; import the `bliv` package instead).";
    bliv::python::BindErrors(m);
    bliv::python::BindResults(m);
    bliv::python::BindTransfer(m);
    bliv::python::BindNoise(m);
    bliv::python::BindCircuit(m);
    bliv::python::BindAnalysis(m);
    bliv::python::BindMonteCarlo(m);
    bliv::python::BindFieldDefaults(m);
    bliv::python::GuardConstruction(m);
}
