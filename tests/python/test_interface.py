"""The module's values: circuits, coefficient arrays and their order, roots and pole pairs,
responses, sensitivities, spectrum, transient and the figures."""
import os

import numpy as np
import pytest

import bliv
import bliv.plot
from conftest import example


def test_a_circuit_lists_its_read_counts_and_elements(biquad):
    assert biquad.listing[0] == "Reading file " + example("si_biquad.net")
    assert biquad.listing[-1] == "Maximum complexity order (in z): 2"
    c = biquad.counts
    assert (c.nodes, c.phases, c.elements, c.charge_rows, c.complexity_order) == (8, 2, 15, 4, 2)
    elements = {e.name: e for e in biquad.elements}
    assert len(elements) == 15
    gm = elements["Gm_M12"]  # a transistor's transconductance, named after it
    assert (gm.kind, gm.nodes, gm.value, gm.selected, gm.group) == (
        "transconductor", (8, 0, 2, 0), 0.5, True, "*")
    assert elements["I1"].kind == "current source" and not elements["I1"].selected
    assert biquad.element("gm_m12").name == gm.name
    with pytest.raises(KeyError):
        biquad.element("nothing")


def test_text_and_file_give_the_same_circuit(biquad):
    with open(example("si_biquad.net")) as f:
        text = f.read()
    from_text = bliv.read(text, name=example("si_biquad.net"))
    assert from_text.listing == biquad.listing[1:]
    assert bliv.read(__import__("pathlib").Path(example("si_biquad.net"))).listing == biquad.listing


def test_coefficients_are_in_descending_powers(biquad):
    # D(z) = z^2 - 1.6 z + 0.8 (the netlist's 1.25 z^2 - 2 z + 1, monic); low-pass
    # N(w) = -0.4 w^4 - 0.4 w^3 in w = z^(1/2), from -0.5 z^2 / 1.25 and its half-period twin.
    analysis = biquad.analyze()
    np.testing.assert_allclose(analysis.denominator(), [1, -1.6, 0.8], atol=1e-12)
    h = analysis.transfer(6)
    np.testing.assert_allclose(h.den_z, [1, -1.6, 0.8], atol=1e-12)
    np.testing.assert_allclose(h.den, [1, 0, -1.6, 0, 0.8], atol=1e-12)
    np.testing.assert_allclose(h.num, [-0.4, -0.4, 0, 0, 0], atol=1e-12)
    assert h.partial is None and h.shift == 0
    # The same numbers as the listing prints, highest power first.
    assert h.listing()[-1].endswith("z^(2       )")
    assert float(h.listing()[-1].split()[0]) == pytest.approx(h.num[0], abs=1e-12)
    # The response at one frequency is num(w)/den(w) with w = exp(j 2 pi f / (P fs)) (impulse
    # sampling divides by P).
    w = np.exp(2j * np.pi * 0.05 / 2)
    H = np.polyval(h.num, w) / np.polyval(h.den, w)
    gain, phase, _ = h.freq(0.05, sampling="impulse", unit="Hz")
    assert gain[0] == pytest.approx(20 * np.log10(abs(H) / 2), abs=1e-10)


def test_the_complex_response_is_corrected_for_the_sampling(biquad):
    h = biquad.analyze().transfer(6)
    f = np.array([0.0, 0.05, 0.2, 0.49])
    x = 2 * np.pi * f / 2  # theta / P with fs = 1, P = 2
    w = np.exp(1j * x)
    H = np.polyval(h.num, w) / np.polyval(h.den, w)
    hold = np.where(x == 0, 0.5, (1 - np.exp(-1j * x)) / (1j * np.where(x == 0, 1, x) * 2))
    np.testing.assert_allclose(h.response(f, sampling="impulse", unit="Hz"), H / 2, rtol=1e-12)
    np.testing.assert_allclose(h.response(f, unit="Hz"), H * hold, rtol=1e-12)
    gain, phase, _ = h.freq(f, unit="Hz")
    np.testing.assert_allclose(20 * np.log10(np.abs(h.response(f, unit="Hz"))), gain, atol=1e-9)
    assert h.response(0.05).shape == (1,)


def test_roots_in_the_z_plane(biquad):
    h = biquad.analyze().transfer(6)
    z = h.poles(plane="z")
    np.testing.assert_allclose(sorted(z, key=np.imag), [0.8 - 0.4j, 0.8 + 0.4j], atol=1e-12)
    # Each root of D(z) once; in w, its two square roots.
    np.testing.assert_allclose(sorted(h.poles() ** 2, key=lambda r: (r.imag, r.real)),
                               sorted(np.repeat(z, 2), key=lambda r: (r.imag, r.real)),
                               atol=1e-12)
    _, listing, _ = h.poles(plane="z", listing=True)
    assert listing[0] == "Denominator roots in the z domain:" and len(listing) == 3
    # The global numerator -0.4 w^4 - 0.4 w^3 mixes the powers of w: no zeros in z.
    with pytest.raises(bliv.OptionError, match="mixes the powers of z"):
        h.zeros(plane="z")
    # A partial numerator c(z) z^(1/2): the shift is a root at 0 in w, no zero of z.
    memory = bliv.read(example("memory_cell.net")).analyze().transfer(3, type="partial", j=1, k=2)
    np.testing.assert_allclose(memory.zeros(), [0])
    assert len(memory.zeros(plane="z")) == 0


def test_a_partial_numerator_keeps_its_shift():
    memory = bliv.read(example("memory_cell.net")).analyze()
    h = memory.transfer(3, type="partial", j=1, k=2)
    coefficients, shift = h.partial
    assert shift == h.shift == 1
    # V3 = -0.9802960494 z^(-1/2) I1 over D(z) = z: N = -0.98 z^(1/2).
    np.testing.assert_allclose(coefficients, [-0.9802960494069], atol=1e-12)
    np.testing.assert_allclose(h.num, [-0.9802960494069, 0], atol=1e-12)


def test_pole_pairs_of_the_biquad(biquad):
    h = biquad.analyze().transfer(6)
    assert len(h.poles()) == 4  # each root of D(z) twice in the z^(1/2) plane
    (pair,) = h.pole_pairs(fs=1e3)
    assert pair.pole == pytest.approx(0.8 + 0.4j, abs=1e-10)
    s = 1e3 * np.log(0.8 + 0.4j)
    assert pair.f0 == pytest.approx(abs(s) / (2 * np.pi), rel=1e-10)
    assert pair.q == pytest.approx(abs(s) / (-2 * s.real), rel=1e-10)
    assert pair.distance == pytest.approx(1 - abs(0.8 + 0.4j), abs=1e-10)
    assert pair.multiplicity == 1
    roots, listing, reports = h.poles(listing=True)
    assert listing[0] == "Denominator roots in the z^(1/2) domain:" and len(listing) == 5


def test_roots_are_polished_unless_asked_not_to():
    h = bliv.read(example("si_lowpass3.net")).analyze(sens_node=10).transfer(10)
    polished, searched = h.poles(), h.poles(polish=False)
    assert not np.array_equal(polished, searched)
    np.testing.assert_allclose(polished, searched, atol=1e-8)


def test_frequency_units_and_the_sweep_grid(biquad):
    h = biquad.analyze().transfer(6)
    f = np.array([0.01, 0.1, 0.3])
    in_hz = h.freq(f, fs=2.0, unit="hz")
    in_rad = h.freq(2 * np.pi * f, fs=2.0, unit="rad/s")
    np.testing.assert_allclose(in_rad.gain_db, in_hz.gain_db, rtol=1e-12)
    np.testing.assert_allclose(in_rad.delay_s, in_hz.delay_s, rtol=1e-9)
    assert in_hz.unit == "Hz" and in_hz.gain_deviation is None
    sweep = h.sweep(fmin=0.001, fmax=0.5, segments=10, scale="log", unit="Hz")
    np.testing.assert_allclose(sweep.frequency, np.geomspace(0.001, 0.5, 11), rtol=1e-12)
    assert len(h.freq(0.2, unit="Hz").frequency) == 1


def test_sensitivities_with_a_selection_and_groups(biquad):
    h = biquad.analyze().transfer(6)  # analysed for node 1: analysed again for node 6
    names = [e.name for e in biquad.elements if e.kind == "transconductor"]
    s = h.sensitivities(0.05, unit="Hz", select=names[:2], groups={names[0]: "a", names[1]: "a"})
    assert s.names == names[:2] and s.groups == ["a", "a"]
    assert s.group_values["a"] == pytest.approx(s.values.sum(), rel=1e-12)
    assert s.listing[0] == "Selected sensitivities dLnT(jw)/dLn(x):"
    everything = h.sensitivities(0.05, unit="Hz")
    assert everything.names == names and everything.defined
    band = h.freq([0.05], deviations=True, unit="Hz")
    assert band.gain_deviation[0] == pytest.approx(everything.gain_deviation_db, rel=1e-9)


def test_spectrum_and_transient(biquad):
    h = biquad.analyze().transfer(6)
    spectrum = h.spectrum(0.1, fmax=2.5, unit="Hz")
    assert list(spectrum.harmonic) == [0, 1, 1, 2, 2]
    np.testing.assert_allclose(spectrum.frequency, [0.1, 0.9, 1.1, 1.9, 2.1])
    assert spectrum.gain_db[0] == pytest.approx(h.freq(0.1, unit="Hz").gain_db[0], abs=1e-9)
    t, u, y = h.transient(steps=400)
    assert y[-1] == pytest.approx(-2, abs=1e-6)  # the low-pass gain -2 at z = 1
    np.testing.assert_array_equal(u, 1)
    signal = np.array([[0.0, 0.0], [10.0, 1.0], [400.0, 1.0]])
    ramp = h.transient(input="file", signal=signal, steps=40)
    assert ramp.input[-1] == pytest.approx(1) and ramp.input[4] < 1


@pytest.mark.parametrize("extension", ["png", "svg"])
def test_every_figure_is_returned_and_saved(tmp_path, biquad, extension):
    h = biquad.analyze(sens_node=6).transfer(6)
    figures = {
        "bode": lambda path: bliv.plot.bode(h, deviations=True, save=path),
        "pole_zero": lambda path: bliv.plot.pole_zero(h, save=path),
        "transient": lambda path: bliv.plot.transient(h, steps=30, save=path),
        "spectrum": lambda path: bliv.plot.spectrum(h, 0.1, unit="Hz", save=path),
    }
    for name, draw in figures.items():
        path = tmp_path / f"{name}.{extension}"
        figure = draw(path)
        assert figure.axes and os.path.getsize(path) > 1000
        with open(path, "rb") as f:
            head = f.read(8)
        assert head == b"\x89PNG\r\n\x1a\n" if extension == "png" else b"<?xml" in head
    bode = bliv.plot.bode(h, deviations=True, unit="Hz")
    gain, phase, delay = bode.axes
    assert (gain.get_ylabel(), phase.get_ylabel(), delay.get_ylabel()) == (
        "Gain (dB)", "Phase (deg)", "Group delay (s)")
    assert delay.get_xlabel() == "Frequency (Hz)" and gain.get_xscale() == "log"
    assert gain.collections  # the deviation band
    zeros_label = bliv.plot.pole_zero(h).axes[0]
    assert "3" in [t.get_text() for t in zeros_label.texts]  # the triple zero at w = 0
