"""The noise analysis: bliv-cli noise and TransferFunction.noise give the same numbers on
every bundled example, and refuse the same things with the same texts."""
import json
import subprocess

import numpy
import pytest

import bliv
from conftest import BLIV_CLI, example

# (file, phases, output node, sampling): the switched-current examples but si_memory_gate drive
# a load resistor, an output without capacitance that only the "none" mode takes.
EXAMPLES = [("sc_integrator.net", 2, 5, "sh"), ("sc_biquad.net", 2, 9, "sh"),
            ("sc_lowpass.net", 2, 5, "sh"), ("si_memory_gate.net", 2, 2, "sh"),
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


def test_noise_figure_draws_the_densities_and_the_contributions(tmp_path):
    h = bliv.read(example("sc_lowpass.net"), phases=2).analyze().transfer(5)
    n = h.noise(fmax=3.1, kT=1, contributions=True)
    fig = bliv.plot.noise(n, save=tmp_path / "noise.png")
    with open(tmp_path / "noise.png", "rb") as f:
        assert f.read(8) == b"\x89PNG\r\n\x1a\n"
    density, bars = fig.axes
    assert (density.get_xscale(), density.get_yscale()) == ("log", "log")
    output, referred = density.get_lines()
    numpy.testing.assert_array_equal(output.get_ydata(), n.asd)
    numpy.testing.assert_allclose(referred.get_ydata(), numpy.sqrt(n.psd_in))
    labels = [t.get_text() for t in density.get_legend().get_texts()]
    assert labels[0] == f"output, {n.integrated_rms:.4g} V rms"
    assert labels[1].startswith("input-referred, ")
    assert [t.get_text() for t in bars.get_yticklabels()] == \
        [c.element for c in n.contributions][::-1]
    widths = [p.get_width() for p in bars.patches]
    assert widths[::-1] == pytest.approx([100 * c.share for c in n.contributions])
    # Without contributions or an input-referred density: one axes, one line; f = 0 left out.
    p = bliv.read(example("si_memory_gate.net"), phases=2).analyze()
    partial = p.transfer(2, type="partial", j=1, k=2).noise([0, 0.1, 0.2], kT=1)
    (alone,) = bliv.plot.noise(partial).axes
    (line,) = alone.get_lines()
    assert line.get_xdata().tolist() == [0.1, 0.2]
    fig = bliv.plot.noise(h, fmax=3.1, title="SC low-pass")
    assert len(fig.axes) == 2 and fig.axes[0].get_title() == "SC low-pass"
    with pytest.raises(TypeError, match="noise needs a TransferFunction or a Noise"):
        bliv.plot.noise(n.psd)
