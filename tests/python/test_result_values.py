"""Results as values a user inspects: the responses that unpack also index and count like
the tuple they unpack into, and every result's repr says what it holds."""
import re

import numpy as np
import pytest

import bliv
from conftest import example


@pytest.fixture(scope="module")
def h():
    return bliv.read(example("si_lowpass3.net")).analyze(sens_node=10).transfer(10, fs=2.0)


# result, the names of the arrays it unpacks into.
TUPLES = [
    ("freq", lambda h: h.freq(np.linspace(0.01, 0.9, 30)), ("gain_db", "phase_deg", "delay_s")),
    ("sweep", lambda h: h.sweep(segments=40), ("gain_db", "phase_deg", "delay_s")),
    ("transient", lambda h: h.transient(steps=25), ("time", "input", "output")),
]


@pytest.mark.parametrize("name,compute,fields", TUPLES, ids=[t[0] for t in TUPLES])
def test_a_response_indexes_like_the_tuple_it_unpacks_into(h, name, compute, fields):
    r = compute(h)
    arrays = tuple(getattr(r, field) for field in fields)
    assert len(r) == 3
    for i in range(-3, 3):
        assert np.array_equal(r[i], arrays[i])
    assert [np.array_equal(a, b) for a, b in zip(r[1:], arrays[1:])] == [True, True]
    first, second, third = r
    assert np.array_equal(third, arrays[2])
    assert np.asarray(r).shape == (3, len(arrays[0]))
    with pytest.raises(IndexError):
        r[3]
    with pytest.raises(TypeError):
        r["gain_db"]


def reprs(h):
    circuit = h.analysis.circuit
    study = bliv.montecarlo(h, samples=8, unit="hz", scale="log", fmin=0.001, fmax=0.5,
                            segments=20, mask=[(0.001, 0.03, 13.5, 14.1)])
    return {
        "frequency response": h.sweep(fmin=0.02, fmax=0.4, segments=10, unit="hz",
                                      deviations=True, variability=0.02),
        "transient": h.transient(steps=20),
        "spectrum": h.spectrum(0.1, fmax=2.5, unit="hz"),
        "sensitivities": h.sensitivities(0.1, unit="hz"),
        "transfer function": h,
        "element": circuit.element("Gm_MA1"),
        "mosfet": bliv.Mosfet(cgs_per_gm=0.3),
        "montecarlo": study,
        "curve": study.gain,
        "yield": study.mask_yield,
        "worst": study.mask_yield.worst[0],
    }


# Each repr, a number standing for any number.
N = r"-?[0-9.]+(e[-+][0-9]+)?"
REPRS = [
    ("frequency response", rf"<bliv.FrequencyResponse of 11 points, 0.02..0.4 Hz: gain {N}..{N} "
                           rf"dB, phase {N}..{N} deg, with deviations \(V = 0.02\)>"),
    ("transient", rf"<bliv.Transient of 40 points, 0..{N} s: input 1, output {N}..{N} \(last "
                  rf"{N}\), 20 phase steps simulated>"),
    ("spectrum", rf"<bliv.Spectrum of 3 lines, 0.1..2.1 Hz: gain {N}..{N} dB>"),
    ("sensitivities", rf"<bliv.Sensitivities of 11 elements at 0.1 Hz: gain deviation {N} dB, "
                      rf"phase deviation {N} deg, largest \w+ \(\|S\| = {N}\)>"),
    ("transfer function", r"<bliv.TransferFunction N\(10\) of '.*si_lowpass3', P=2, fs=2 Hz, "
                          r"sampling 'sample/hold'>"),
    ("element", r"<bliv.Element Gm_MA1 transconductor \(1, 0, 2, 0\) 1.0>"),
    ("mosfet", r"bliv.Mosfet\(proportional_capacitances=False, cgs_per_gm=0.3, cgd_per_gm=0.01, "
               r"proportional_gds=False, gds_per_gm=0.01\)"),
    ("montecarlo", rf"<bliv.MonteCarloResult of 8/8 samples \(statistic, seed 1\) at 21 points "
                   rf"0.001..0.5 Hz, yield {N} \(95 %: {N}..{N}\)>"),
    ("curve", rf"<bliv.CurveStatistics of 21 points: nominal {N}..{N}, std {N}..{N}, 5 "
              rf"percentile levels>"),
    ("yield", rf"<bliv.MaskYield \d/8 = {N} \(95 %: {N}..{N}\), \d+ worst>"),
    ("worst", rf"<bliv.WorstSample \d+ \(stream seed \d+\): margin {N} dB at {N}>"),
]


def test_every_result_says_what_it_holds(h):
    values = reprs(h)
    assert sorted(values) == sorted(name for name, _ in REPRS)
    for name, pattern in REPRS:
        assert re.fullmatch(pattern, repr(values[name])), (name, repr(values[name]))


def test_the_mosfet_repr_builds_the_same_options():
    options = bliv.Mosfet(proportional_capacitances=True, cgs_per_gm=0.3, gds_per_gm=2e-3)
    again = eval(repr(options), {"bliv": bliv})
    assert repr(again) == repr(options) and again.gds_per_gm == 2e-3
