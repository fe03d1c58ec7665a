"""The clock and the sampling mode given once, on Analysis.transfer: every method of the
transfer function, the figures and the Monte Carlo study take them when given none, and a
method's own argument still wins."""
import numpy as np
import pytest

import bliv
import bliv.plot
from conftest import example

FS, SAMPLING = 8e3, "impulse"


@pytest.fixture(scope="module")
def analysis():
    return bliv.read(example("si_biquad.net")).analyze(sens_node=6)


def curves(fig):
    import matplotlib.pyplot as plt

    lines = [line.get_xydata() for ax in fig.axes for line in ax.get_lines()]
    plt.close(fig)
    return lines


# name, the call with the transfer function's defaults, and the values it gives.
CALLS = [
    ("freq", lambda h, **kw: h.freq([100.0, 700.0], **kw), lambda r: r),
    ("sweep", lambda h, **kw: h.sweep(fmin=10, fmax=3e3, segments=20, deviations=True, **kw),
     lambda r: (*r, r.gain_deviation)),
    ("sensitivities", lambda h, **kw: h.sensitivities(300.0, **kw), lambda s: s.values),
    ("spectrum", lambda h, **kw: h.spectrum(900.0, fmax=3e4, **kw),
     lambda s: (s.frequency, s.gain_db, s.phase_deg)),
    ("transient", lambda h, **kw: h.transient(input="sine", sin_freq=500, steps=40, **kw),
     lambda r: r),
    ("pole_pairs", lambda h, **kw: h.pole_pairs(**{k: v for k, v in kw.items() if k == "fs"}),
     lambda pairs: [(p.f0, p.q) for p in pairs]),
    ("bode", lambda h, **kw: bliv.plot.bode(h, **kw), lambda fig: curves(fig)),
    ("montecarlo", lambda h, **kw: bliv.montecarlo(h, samples=4, fmin=10, fmax=3e3,
                                                    segments=10, **kw),
     lambda r: (r.gain.mean, r.phase.std)),
]


def same(a, b):
    if isinstance(a, (list, tuple)):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return np.array_equal(np.asarray(a), np.asarray(b))


@pytest.mark.parametrize("name,call,values", CALLS, ids=[c[0] for c in CALLS])
def test_methods_take_the_clock_and_sampling_of_the_transfer_function(analysis, name, call,
                                                                      values):
    given_once = analysis.transfer(6, fs=FS, sampling=SAMPLING)
    assert (given_once.fs, given_once.sampling) == (FS, SAMPLING)
    plain = analysis.transfer(6)
    assert (plain.fs, plain.sampling) == (1.0, "sample/hold")
    assert same(values(call(given_once)), values(call(plain, fs=FS, sampling=SAMPLING)))
    # The method's own arguments win over the transfer function's.
    assert same(values(call(given_once, fs=1.0, sampling="sh")), values(call(plain)))


def test_the_transfer_function_checks_its_clock_and_sampling(analysis):
    with pytest.raises(ValueError, match="fs must be a positive"):
        analysis.transfer(6, fs=0)
    with pytest.raises(ValueError, match="sampling must be"):
        analysis.transfer(6, sampling="hold")
    # Sensitivities analyse again for another node: the copy keeps the clock.
    h = bliv.read(example("si_biquad.net")).analyze().transfer(6, fs=FS)
    assert np.array_equal(h.freq([300.0], deviations=True).gain_deviation,
                          h.freq([300.0], fs=FS, deviations=True).gain_deviation)
