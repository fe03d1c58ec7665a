"""The noise analysis: bliv-cli noise and TransferFunction.noise give the same numbers on
every bundled example, and refuse the same things with the same texts."""
import json
import subprocess

import numpy
import pytest

import bliv
from conftest import BLIV_CLI, example

# (file, phases, output node, sampling): the switched-current examples drive a load resistor,
# an output without capacitance that only the "none" mode takes.
EXAMPLES = [("sc_integrator.net", 2, 5, "sh"), ("sc_biquad.net", 2, 9, "sh"),
            ("memory_cell.net", 2, 3, "none"), ("si_integrator.net", 2, 5, "none"),
            ("si_biquad.net", 2, 6, "none"), ("si_lowpass3.net", 2, 10, "none"),
            ("three_phase.net", 3, 6, "none")]


def cli_noise(name, phases, node, *options):
    done = subprocess.run([BLIV_CLI, "noise", "-P", str(phases), "-n", str(node), "--json",
                           *options, example(name)], capture_output=True, text=True, timeout=120)
    return done


@pytest.mark.parametrize("name,phases,node,sampling", EXAMPLES)
def test_cli_and_python_agree_bit_for_bit(name, phases, node, sampling):
    options = ["--segments", "40", "--fmax", "2.5", "--sampling", sampling, "--contrib"]
    done = cli_noise(name, phases, node, *options)
    assert done.returncode == 0, done.stderr
    cli = json.loads(done.stdout)
    h = bliv.read(example(name), phases=phases).analyze().transfer(node)
    n = h.noise(segments=40, fmax=2.5, sampling=sampling, contributions=True)
    rows = cli["noise"]
    for key, values in [("frequency", n.f), ("psd_seq", n.psd_seq), ("psd_out", n.psd),
                        ("asd_out", n.asd), ("gain", n.gain), ("rms_to_f", n.rms)]:
        assert [r[key] for r in rows] == list(values), key
    if n.psd_in is None:
        assert all(r["psd_in"] is None for r in rows)
    else:
        assert [r["psd_in"] for r in rows] == list(n.psd_in)
    assert cli["integrated_rms"] == n.integrated_rms
    assert cli["variances"] == [None if numpy.isnan(v) else v for v in n.variances]
    assert cli["notices"] == n.notices
    assert [(c["element"], c["mean_square"], c["share"]) for c in cli["contributions"]] == \
        [(c.element, c.mean_square, c.share) for c in n.contributions]
    assert abs(sum(c.share for c in n.contributions) - 1) < 1e-9


def test_refusals_are_errors_with_the_engines_text():
    done = cli_noise("memory_cell.net", 2, 3)
    assert done.returncode == 2 and done.stdout == ""
    assert "output node 3 has no capacitance in phase 1: sampled noise unbounded" in done.stderr
    h = bliv.read(example("memory_cell.net"), phases=2).analyze().transfer(3)
    with pytest.raises(bliv.Error, match="output node 3 has no capacitance in phase 1"):
        h.noise()
    done = cli_noise("sc_integrator.net", 2, 5, "--network", "adjoint")
    assert done.returncode == 2 and done.stdout == ""
    assert "The noise analysis needs the normal network" in done.stderr
    a = bliv.read(example("sc_integrator.net"), phases=2).analyze()
    with pytest.raises(bliv.Error, match="needs the normal network"):
        a.transfer(5, network="adjoint").noise()


def test_result_reads_as_arrays_and_a_summary():
    h = bliv.read(example("sc_integrator.net"), phases=2).analyze().transfer(5)
    n = h.noise([0.1, 0.2], unit="Hz", kT=1)
    assert n.f.tolist() == [0.1, 0.2]
    assert numpy.isnan(n.variances).all()
    assert n.notices == ["Noise: one-period map not stable: variances infinite"]
    assert "2 points" in repr(n)
