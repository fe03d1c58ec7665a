"""Side by side: TransferFunction.freq on 10,000 frequencies against scipy.signal.freqz and
numpy giving the same outputs (gain, phase and delay with the sample-and-hold correction), on
every example and on the generated circuits of bench/circuits.h (best of several runs).

    PYTHONPATH=build/python /usr/bin/python3 bench/python_freq.py

The reference evaluates N(w) with freqz on the numerator without its low-order zeros, times
w to their power, and D(z) with freqz in z: the cheapest use of freqz for these polynomials.
"""
import os
import timeit

import numpy as np
import scipy.signal

import bliv

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")

# file or generated shape, phases, output node
CASES = [
    ("memory_cell.net", 2, 3),
    ("si_integrator.net", 2, 5),
    ("si_biquad.net", 2, 6),
    ("si_lowpass3.net", 2, 10),
    ("sc_integrator.net", 2, 5),
    ("sc_biquad.net", 2, 9),
    ("three_phase.net", 3, 6),
    ("16 phases", 16, 2),
    ("2 phases", 2, 2),
    ("4 phases", 4, 2),
]

# The shapes of circuits::SixteenPhaseShape, TwoPhaseShape and FourPhaseShape: phases, cells,
# drains grounded while holding, ladder nodes, feedback, drain resistance, mirror gain.
SHAPES = {
    "16 phases": (16, 31, True, 0, 0.5, 100.0, 1.0),
    "2 phases": (2, 62, False, 32, 0.5, 1.0, 2.0),
    "4 phases": (4, 30, True, 0, 0.5, 100.0, 1.0),
}


def delay_line_text(phases, cells, ground_drains, ladder, feedback, drain_r, mirror):
    """circuits::DelayLineText of bench/circuits.h, line for line."""
    def gate(i):
        return 2 * i - 1

    def drain(i):
        return 2 * i

    lines = [f"{2 * cells + ladder} switched-current delay line"]
    for i in range(1, cells + 1):
        previous = cells if i == 1 else i - 1
        gain = feedback if i == 1 else mirror
        lines += [f"C{i} {gate(i)} 0 1", f"G{i} {drain(i)} 0 {gate(i)} 0 1",
                  f"R{i} {drain(i)} 0 {drain_r!r}",
                  f"S{i} {gate(i)} {drain(i)} {(i - 1) % phases + 1}",
                  f"GM{i} 0 {drain(i)} {gate(previous)} 0 {-gain!r}"]
    lines.append("I1 0 2 1")
    if ground_drains:
        for i in range(1, cells + 1):
            holding = [str(p) for p in range(1, phases + 1) if p != (i - 1) % phases + 1]
            lines.append(f"SG{i} {drain(i)} 0 " + " ".join(holding))
    previous = 2 * cells
    for l in range(1, ladder + 1):
        node = 2 * cells + l
        lines += [f"RL{l} {previous} {node} 1", f"RG{l} {node} 0 2"]
        previous = node
    return "\n".join(lines) + "\n"


def circuit_of(name, phases):
    if name in SHAPES:
        return bliv.read(delay_line_text(*SHAPES[name]), phases=phases, name=name)
    return bliv.read(os.path.join(EXAMPLES, name), phases=phases)


def best(call, number=10, repeat=7):
    return min(timeit.repeat(call, number=number, repeat=repeat)) / number


def reference(h, f, fs):
    """Gain, phase and delay of H(w) = N(w)/D(z) with the hold correction, from freqz."""
    P = h.phases
    num = np.trim_zeros(h.num, "b")  # descending powers of w: the low-order zeros are last
    n, m = len(h.num) - 1, len(h.den_z) - 1
    theta = 2 * np.pi * f / fs
    x = theta / P
    # freqz evaluates sum b_k e^(-jkx): times e^(j n x) it is the polynomial itself.
    nw = scipy.signal.freqz(num, 1, worN=x)[1] * np.exp(1j * n * x)
    dz = scipy.signal.freqz(h.den_z, 1, worN=theta)[1] * np.exp(1j * m * theta)
    g = nw / dz * (np.sin(x) + 1j * (np.cos(x) - 1)) / (x * P)
    gain = 20 * np.log10(np.abs(g))
    phase = np.degrees(np.angle(g))
    step = np.mod(phase[:-1] - phase[1:] + 170, 180) - 170
    delay = np.concatenate(([0], np.radians(step) / (2 * np.pi * np.diff(f))))
    return gain, phase, delay


def main():
    f = np.linspace(1e-4, 0.5, 10_000)
    fs = 1.0
    print(f"{f.size} frequencies in Hz, sample/hold; times per call (ns per point)")
    print(f"{'':18s} {'N, D terms':>11s} {'freq()':>16s} {'freqz+numpy':>16s} {'ratio':>6s}"
          f" {'gain dB':>9s} {'phase deg':>9s}")
    for name, phases, node in CASES:
        h = circuit_of(name, phases).analyze().transfer(node)
        terms = len(np.trim_zeros(np.trim_zeros(h.num, "b"), "f"))
        ours = best(lambda: h.freq(f, fs=fs, unit="Hz"))
        theirs = best(lambda: reference(h, f, fs))
        r = h.freq(f, fs=fs, unit="Hz")
        gain, phase, _ = reference(h, f, fs)
        apart = np.abs((r.phase_deg - phase + 180) % 360 - 180)
        print(f"{name:18s} {terms:5d}, {len(h.den_z):3d} "
              f"{ours * 1e3:7.3f} ms ({ours / f.size * 1e9:4.0f}) "
              f"{theirs * 1e3:7.3f} ms ({theirs / f.size * 1e9:4.0f}) {ours / theirs:6.2f}"
              f" {np.max(np.abs(r.gain_db - gain)):9.1e} {np.max(apart):9.1e}")


if __name__ == "__main__":
    main()
