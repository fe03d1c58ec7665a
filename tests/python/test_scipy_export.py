"""to_scipy(): the exported system evaluated by scipy.signal gives BLIV's gain and phase."""
import numpy as np
import pytest
import scipy.signal

import bliv
from conftest import example

# A one-phase circuit: a capacitive gain stage around an ideal op-amp, -C1/C2 with the
# charge node's factor (z - 1) above and below.
ONE_PHASE = """3 One-phase capacitive gain stage, ideal op-amp
V1 1 0 1
C1 1 2 1
C2 2 3 4
R1 3 0 2
O1 2 0 3
"""

CASES = [
    ("one phase", lambda: bliv.read(ONE_PHASE, phases=1, name="gain_stage"), 3, 1.0),
    ("biquad low-pass", lambda: bliv.read(example("si_biquad.net"), phases=2), 6, 1.0),
    ("biquad band-pass", lambda: bliv.read(example("si_biquad.net"), phases=2), 2, 8e3),
    ("three-phase", lambda: bliv.read(example("three_phase.net"), phases=3), 6, 1.0),
]


@pytest.mark.parametrize("name,read,node,fs", CASES, ids=[c[0] for c in CASES])
def test_scipy_gives_the_gain_and_phase_of_the_sweep(name, read, node, fs):
    h = read().analyze().transfer(node)
    P = h.phases
    system = h.to_scipy(fs=fs)
    assert isinstance(system, scipy.signal.dlti)
    assert system.dt == pytest.approx(1 / (P * fs))
    f = np.linspace(0.003, 0.45, 400) * fs  # away from the zeros at 0 and fs/2
    gain, phase, _ = h.freq(f, fs=fs, sampling="impulse", unit="Hz")  # H/P, no hold
    # The sampling period of the exported system is one phase: w = exp(j 2 pi f dt).
    _, response = scipy.signal.dfreqresp(system, w=2 * np.pi * f * system.dt)
    np.testing.assert_allclose(20 * np.log10(np.abs(response) / P), gain, rtol=0, atol=1e-9)
    difference = (np.degrees(np.angle(response)) - phase + 180) % 360 - 180
    np.testing.assert_allclose(difference, 0, rtol=0, atol=1e-7)
    # freqz on the coefficients themselves: it reads them in powers of 1/w, so the shorter
    # array gets leading zeros.
    n = max(len(h.num), len(h.den))
    num, den = (np.pad(c, (n - len(c), 0)) for c in (h.num, h.den))
    _, direct = scipy.signal.freqz(num, den, worN=2 * np.pi * f / (P * fs))
    np.testing.assert_allclose(direct, response, rtol=1e-12)
