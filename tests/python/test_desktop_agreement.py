"""Every example through the module gives the desktop's numbers: the listings of the read,
the analysis, the denominator and the numerator line for line, and the frequency sweep digit
for digit against the `table` file of a scripted session."""
import csv
import os

import numpy as np
import pytest

import bliv
from conftest import contains_block, example, run_session

# file, phases, output node, numerator (type, j, k), sweep fields (unit, scale, fmin, fmax,
# segments); None is the form's value. A bound is typed into the form as its repr, which is
# the text the module reads a float from.
CASES = [
    ("memory_cell.net", 2, 3, ("partial", 1, 2), ("rad/s", "linear", None, None, None)),
    ("si_integrator.net", 2, 5, ("global", 1, 1), ("rad/s", "linear", None, None, None)),
    ("si_biquad.net", 2, 6, ("global", 1, 1), ("hz", "log", 0.0078125, 0.5, 200)),
    ("si_biquad.net", 2, 2, ("partial", 1, 1), ("rad/s", "linear", None, None, 600)),
    ("sc_integrator.net", 2, 5, ("global", 1, 1), ("rad/s", "log", None, None, None)),
    ("sc_biquad.net", 2, 9, ("global", 1, 1), ("hz", "linear", 0.125, 2.0, 150)),
    ("si_lowpass3.net", 2, 10, ("global", 1, 1), ("rad/s", "linear", None, None, None)),
    ("si_lowpass3.net", 2, 10, ("global", 1, 1), ("hz", "log", 0.003, 0.47, 130)),
    ("three_phase.net", 3, 6, ("partial", 1, 3), ("hz", "linear", None, None, 90)),
    ("sc_lowpass.net", 2, 5, ("global", 1, 1), ("hz", "log", 0.001, 0.5, 120)),
    ("si_memory_gate.net", 2, 2, ("partial", 1, 2), ("rad/s", "linear", None, None, None)),
]


def desktop_script(path, phases, node, numerator, sweep):
    kind, j, k = numerator
    unit, scale, fmin, fmax, segments = sweep
    lines = [
        f'field "Netlist File" "Filename" "{path}"',
        f'field "Netlist File" "Number of phases" "{phases}"',
        'press "Netlist File" "Read"',
        'press "Analysis and Sampling Parameters" "Analyze"',
        f'field "Numerator Parameters" "Output node" "{node}"',
    ]
    if kind == "partial":
        lines += ['choose "Numerator Parameters" "Type" "Partial"',
                  f'field "Numerator Parameters" "Partial numerator input phase " "{j}"',
                  f'field "Numerator Parameters" "Partial numerator output phase" "{k}"']
    lines += ['press "Numerator Parameters" "List"', 'menu "frequency response"']
    form = "Frequency Response Parameters"
    lines.append(f'choose "{form}" "Frequency unit" "{"Hertz" if unit == "hz" else "rad/s"}"')
    lines.append(f'choose "{form}" "Scale" "{scale}"')
    if fmin is not None:
        lines.append(f'field "{form}" "Minimum frequency" "{fmin!r}"')
    if fmax is not None:
        lines.append(f'field "{form}" "Maximum frequency" "{fmax!r}"')
    if segments is not None:
        lines.append(f'field "{form}" "Segments" "{segments}"')
    lines += [f'press "{form}" "Plot"', 'table "sweep.csv"']
    return lines


@pytest.mark.parametrize("name,phases,node,numerator,sweep", CASES,
                         ids=[f"{c[0]}-N{c[2]}-{c[3][0]}" for c in CASES])
def test_module_agrees_with_the_desktop(tmp_path, name, phases, node, numerator, sweep):
    path = example(name)
    log = run_session(desktop_script(path, phases, node, numerator, sweep), str(tmp_path))
    with open(tmp_path / "sweep.csv", newline="") as f:
        rows = list(csv.reader(f))
    assert rows[0] == ["frequency", "gain_db", "phase_deg", "delay_s"]
    table = np.array([[float(x) for x in row] for row in rows[1:]])

    circuit = bliv.read(path, phases=phases)
    analysis = circuit.analyze()
    kind, j, k = numerator
    h = analysis.transfer(node, type=kind, j=j, k=k)
    unit, scale, fmin, fmax, segments = sweep
    r = h.sweep(fmin=fmin, fmax=fmax, segments=segments or 150, scale=scale, unit=unit)

    assert contains_block(log, circuit.listing)
    assert contains_block(log, analysis.log.split("\r\n")[:-1])
    assert contains_block(log, analysis.denominator_listing() + h.listing())
    assert table.shape == (len(r.frequency), 4)
    for column, values in enumerate((r.frequency, r.gain_db, r.phase_deg, r.delay_s)):
        np.testing.assert_array_equal(table[:, column], values)
