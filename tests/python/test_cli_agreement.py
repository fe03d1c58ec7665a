"""Every example through the module and through bliv-cli with decimal options gives the same
bits: a Python float reaches the engine as the command line reads its text (3.3 and "3.3" are
one extended real, not 3.3's 64-bit neighbour widened), for the analysis, the root finder,
the sweep with its deviations, the sensitivities, the spectrum and the transient."""
import csv
import io
import subprocess

import numpy as np
import pytest

import bliv
from conftest import BLIV_CLI, example

# file, phases, output node. Every example, with none of its options a binary fraction.
EXAMPLES = [
    ("memory_cell.net", 2, 3),
    ("si_integrator.net", 2, 5),
    ("si_biquad.net", 2, 6),
    ("sc_integrator.net", 2, 5),
    ("sc_biquad.net", 2, 9),
    ("si_lowpass3.net", 2, 10),
    ("three_phase.net", 3, 6),
    ("sc_lowpass.net", 2, 5),
    ("si_memory_gate.net", 2, 2),
]

ANALYSIS = dict(radius=1.07, dispersion=1.3e6, minnz=1.1e-10)
MOSFET = dict(proportional_capacitances=True, cgs_per_gm=0.9, cgd_per_gm=0.011,
              proportional_gds=True, gds_per_gm=0.013)
ROOTS = dict(tol=3e-12, mag_tol=2e-11, real_approx=0.7, imag_approx=0.3)
FS = 1.1
SWEEP = dict(fmin=0.03, fmax=0.53, segments=77)
VARIABILITY = 0.07
SPECTRUM = dict(f_in=0.3, fmin=0.1, fmax=3.6)
TRANSIENT = dict(amplitude=0.7, sin_freq=0.13, sin_phase=33.3, steps=50)
SENS_FREQ = 0.17


def cli_options(**options):
    """--name text for each option, the text being the float's repr."""
    return [part for name, value in options.items()
            for part in (f"--{name.replace('_', '-')}", repr(value))]


def run_cli(command, path, phases, node, *options):
    """The first table's header and rows, and the comment lines' values by key."""
    base = ["-P", str(phases), "-n", str(node), "--sens-node", str(node),
            "--cgs-cgd", "proportional", "--gds", "proportional"]
    base += cli_options(**ANALYSIS)
    base += cli_options(**{k: v for k, v in MOSFET.items() if not k.startswith("proportional")})
    done = subprocess.run([BLIV_CLI, command, *base, *options, path], capture_output=True,
                          text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    rows = list(csv.reader(io.StringIO(done.stdout)))
    about = dict(row[0][2:].split(": ", 1) for row in rows
                 if len(row) == 1 and row[0].startswith("# "))
    rows = [row for row in rows if row and not row[0].startswith("#")]
    return rows[0], rows[1:], about


def column(header, rows, name, kind=None):
    i = header.index(name)
    return np.array([float(row[i]) if row[i] else np.nan for row in rows
                     if kind is None or row[0] == kind])


@pytest.fixture(scope="module", params=EXAMPLES, ids=[e[0] for e in EXAMPLES])
def case(request):
    name, phases, node = request.param
    path = example(name)
    circuit = bliv.read(path, phases=phases, mosfet=MOSFET)
    h = circuit.analyze(sens_node=node, **ANALYSIS).transfer(node, fs=FS)
    return path, phases, node, h


def test_the_sweep_and_its_deviations(case):
    path, phases, node, h = case
    options = ["--unit", "hz", "--fs", repr(FS), "--deviation", "--variability",
               repr(VARIABILITY), *cli_options(**SWEEP)]
    header, rows, _ = run_cli("freq", path, phases, node, *options)
    r = h.sweep(unit="hz", deviations=True, variability=VARIABILITY, **SWEEP)
    for name, values in (("frequency", r.frequency), ("gain_db", r.gain_db),
                         ("phase_deg", r.phase_deg), ("delay_s", r.delay_s),
                         ("gain_dev_db", r.gain_deviation),
                         ("phase_dev_deg", r.phase_deviation)):
        np.testing.assert_array_equal(column(header, rows, name), values, err_msg=name)


def test_the_roots(case):
    path, phases, node, h = case
    options = ["--error-tol", repr(ROOTS["tol"]), "--magnitude-tol", repr(ROOTS["mag_tol"]),
               "--real-approx", repr(ROOTS["real_approx"]),
               "--imag-approx", repr(ROOTS["imag_approx"])]
    header, rows, _ = run_cli("roots", path, phases, node, *options)
    for kind, roots in (("pole", h.poles(**ROOTS)), ("zero", h.zeros(**ROOTS))):
        np.testing.assert_array_equal(column(header, rows, "re", kind), roots.real, err_msg=kind)
        np.testing.assert_array_equal(column(header, rows, "im", kind), roots.imag, err_msg=kind)


def test_the_sensitivities(case):
    path, phases, node, h = case
    options = ["--unit", "hz", "--fs", repr(FS), "--freq", repr(SENS_FREQ), "--variability",
               repr(VARIABILITY)]
    header, rows, _ = run_cli("sens", path, phases, node, *options)
    s = h.sensitivities(SENS_FREQ, unit="hz", variability=VARIABILITY)
    np.testing.assert_array_equal(column(header, rows, "re", "element"), s.values.real)
    np.testing.assert_array_equal(column(header, rows, "im", "element"), s.values.imag)
    if s.defined:
        np.testing.assert_array_equal(column(header, rows, "re", "deviation"),
                                      [s.gain_deviation_db, s.phase_deviation_deg])


def test_the_spectrum(case):
    path, phases, node, h = case
    options = ["--unit", "hz", "--fs", repr(FS), "--input-freq", repr(SPECTRUM["f_in"]),
               *cli_options(fmin=SPECTRUM["fmin"], fmax=SPECTRUM["fmax"])]
    header, rows, _ = run_cli("spectrum", path, phases, node, *options)
    s = h.spectrum(SPECTRUM["f_in"], unit="hz", fmin=SPECTRUM["fmin"], fmax=SPECTRUM["fmax"])
    for name, values in (("harmonic", s.harmonic), ("sign", s.sign), ("frequency", s.frequency),
                         ("gain_db", s.gain_db), ("phase_deg", s.phase_deg)):
        np.testing.assert_array_equal(column(header, rows, name), values, err_msg=name)


def test_the_transient(case):
    path, phases, node, h = case
    options = ["--fs", repr(FS), "--input", "sin", *cli_options(**TRANSIENT)]
    header, rows, _ = run_cli("transient", path, phases, node, *options)
    t = h.transient(input="sine", **TRANSIENT)
    for name, values in (("time_s", t.time), ("input", t.input), ("output", t.output)):
        np.testing.assert_array_equal(column(header, rows, name), values, err_msg=name)


def test_a_spectrum_line_at_fmax_is_kept():
    # 3 fs + f_in = 3.3 is the line at fmax: the decimal 3.3 of both, not two roundings of it.
    h = bliv.read(example("si_biquad.net")).analyze().transfer(6)
    s = h.spectrum(0.3, fmax=3.3, unit="hz")
    assert (s.harmonic[-1], s.sign[-1]) == (3, 1)
    assert s.frequency[-1] == pytest.approx(3.3, abs=1e-12)


def test_a_monte_carlo_study_with_its_own_decimal_options():
    # The spread, the percentiles and the mask's limits are decimals as well; the mask goes in
    # as Python rows on one side and as the file on the other.
    path, node = example("si_lowpass3.net"), 10
    sweep = dict(fmin=0.001, fmax=0.5, segments=5)
    study = dict(samples=20, variability=0.003, spread={"Gm_MA1": 0.0013})
    levels = [0.3, 50, 99.7]
    options = ["--fs", repr(FS), "--unit", "hz", "--scale", "log", *cli_options(**sweep),
               "--samples", "20", "--variability", repr(study["variability"]),
               "--spread", f"Gm_MA1={study['spread']['Gm_MA1']!r}",
               "--percentiles", ",".join(map(repr, levels)),
               "--mask", example("si_lowpass3.mask"), "--threads", "2"]
    header, rows, about = run_cli("montecarlo", path, 2, node, *options)
    rows = [row for row in rows if len(row) == len(header)][:sweep["segments"] + 1]
    h = (bliv.read(path, mosfet=MOSFET).analyze(sens_node=node, **ANALYSIS)
         .transfer(node, fs=FS))
    mask = [(0.001, 0.03, 13.5, 14.1), (0.25, 0.5, None, -25.85)]
    r = bliv.montecarlo(h, unit="hz", scale="log", percentiles=levels, mask=mask, threads=2,
                        **sweep, **study)
    for quantity, curve, unit in (("gain", r.gain, "db"), ("phase", r.phase, "deg")):
        expected = {"mean": curve.mean, "std": curve.std, "band": curve.first_order}
        expected.update({f"p{level!r}": curve.percentiles[k] for k, level in enumerate(levels)})
        for name, values in expected.items():
            np.testing.assert_array_equal(column(header, rows, f"{quantity}_{name}_{unit}"),
                                          values, err_msg=f"{quantity} {name}")
    assert r.mask_yield.passed == int(about["passed"])
