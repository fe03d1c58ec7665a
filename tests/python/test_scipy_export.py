"""to_scipy(): the exported system is BLIV's own response, N(w)/(P D(z)): its frequency
response is response(sampling="impulse"), its group delay the exact one, its DC gain the
settled transient, and dlsim the transient averaged over P phase steps."""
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

# The bundled examples with the output node each names.
EXAMPLES = [
    ("memory_cell.net", 2, 3), ("sc_biquad.net", 2, 9), ("sc_integrator.net", 2, 5),
    ("si_biquad.net", 2, 6), ("si_integrator.net", 2, 5), ("si_lowpass3.net", 2, 10),
    ("three_phase.net", 3, 6),
]


def example_transfer(name, phases, node):
    return bliv.read(example(name), phases=phases).analyze().transfer(node)


def padded(system):
    """num and den of a system in powers of 1/w, padded to one length, as freqz reads them."""
    n = max(len(system.num), len(system.den))
    return tuple(np.pad(c, (n - len(c), 0)) for c in (system.num, system.den))


@pytest.mark.parametrize("name,read,node,fs", CASES, ids=[c[0] for c in CASES])
def test_the_export_gives_the_response_of_impulse_sampling(name, read, node, fs):
    h = read().analyze().transfer(node)
    P = h.phases
    system = h.to_scipy(fs=fs)
    assert isinstance(system, scipy.signal.dlti)
    assert system.dt == pytest.approx(1 / (P * fs))
    f = np.linspace(0.003, 0.45, 400) * fs  # away from the zeros at 0 and fs/2
    expected = h.response(f, fs=fs, sampling="impulse", unit="Hz")  # H/P, no hold
    # The sampling period of the exported system is one phase: w = exp(j 2 pi f dt).
    _, response = scipy.signal.dfreqresp(system, w=2 * np.pi * f * system.dt)
    np.testing.assert_allclose(response, expected, rtol=1e-12)
    _, direct = scipy.signal.freqz(*padded(system), worN=2 * np.pi * f * system.dt)
    np.testing.assert_allclose(direct, expected, rtol=1e-12)
    gain, phase, _ = h.freq(f, fs=fs, sampling="impulse", unit="Hz")
    np.testing.assert_allclose(20 * np.log10(np.abs(response)), gain, rtol=0, atol=1e-9)
    difference = (np.degrees(np.angle(response)) - phase + 180) % 360 - 180
    np.testing.assert_allclose(difference, 0, rtol=0, atol=1e-7)


@pytest.mark.parametrize("name,phases,node", EXAMPLES, ids=[e[0] for e in EXAMPLES])
def test_the_dc_gain_is_the_settled_transient(name, phases, node):
    h = example_transfer(name, phases, node)
    system = h.to_scipy()
    num, den = padded(system)
    at_dc = h.response(0.0, sampling="impulse")[0]
    if abs(np.polyval(den, 1)) < 1e-9:
        pytest.skip("an integrator: a pole at z = 1, nothing settles")
    dc = np.polyval(num, 1) / np.polyval(den, 1)
    assert dc == pytest.approx(at_dc.real, rel=1e-12)
    # After 299 phase steps of a step the output has settled: its mean over the last P steps.
    output = h.transient(steps=299).output[::2]  # one value per phase step ('sh')
    assert np.mean(output[-phases:]) == pytest.approx(dc, rel=1e-3)


def one_value_per_step(t, sampling):
    per_step = 2 if sampling == "sh" else 3  # the staircase's or the spike's points
    return t.input[::per_step], t.output[::per_step]


@pytest.mark.parametrize("name,phases,node", EXAMPLES, ids=[e[0] for e in EXAMPLES])
@pytest.mark.parametrize("sampling", ["sh", "impulse"])
def test_dlsim_is_the_transient_averaged_over_p_phase_steps(name, phases, node, sampling):
    # For an input held over each clock period (the step, the one-period impulse, a signal
    # constant within each period) the relation holds at every phase step.
    h = example_transfer(name, phases, node)
    system = h.to_scipy(fs=1.0)
    rng = np.random.default_rng(7)
    levels = np.concatenate([[0], rng.uniform(-1, 1, 80)])
    pairs = []  # one level per period (1 s), changed 0.05 s before each period starts
    for p in range(1, 80):
        pairs += [(p - 0.1, levels[p - 1]), (p - 0.05, levels[p])]
    inputs = [dict(input="step"), dict(input="impulse"),
              dict(input="file", signal=np.array(pairs))]
    for options in inputs:
        t = h.transient(steps=150, fs=1.0, sampling=sampling, **options)
        u, y = one_value_per_step(t, sampling)
        _, out = scipy.signal.dlsim(system, u)
        mean = np.convolve(y, np.ones(phases) / phases)[:len(y)]
        scale = max(1.0, np.max(np.abs(y)))
        np.testing.assert_allclose(out[:, 0], mean, rtol=0, atol=1e-12 * scale,
                                   err_msg=options["input"])


GROUP_DELAY_CASES = [("one phase", lambda: bliv.read(ONE_PHASE, phases=1, name="gain_stage")
                      .analyze().transfer(3))] + [
    (e[0], lambda e=e: example_transfer(*e)) for e in EXAMPLES]


@pytest.mark.parametrize("name,transfer", GROUP_DELAY_CASES, ids=[c[0] for c in GROUP_DELAY_CASES])
def test_group_delay_is_scipys_group_delay_of_the_export(name, transfer):
    h = transfer()
    fs = 2.0
    system = h.to_scipy(fs=fs)
    f = np.linspace(0.01, 0.45, 200) * fs
    _, samples = scipy.signal.group_delay(padded(system), w=2 * np.pi * f * system.dt)
    impulse = h.freq(f, fs=fs, sampling="impulse", unit="Hz")
    scale = max(system.dt, np.max(np.abs(samples)) * system.dt)
    np.testing.assert_allclose(impulse.group_delay_s, samples * system.dt, rtol=0,
                               atol=1e-9 * scale)
    # The hold of one phase adds half a phase step.
    held = h.freq(f, fs=fs, sampling="sh", unit="Hz")
    np.testing.assert_allclose(held.group_delay_s, (samples + 0.5) * system.dt, rtol=0,
                               atol=1e-9 * scale)
