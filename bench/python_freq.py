"""Side by side: TransferFunction.freq on 10,000 frequencies of the largest bundled circuit
against scipy.signal.freqz on the same coefficients (best of several runs).

    PYTHONPATH=build/python /usr/bin/python3 bench/python_freq.py
"""
import os
import timeit

import numpy as np
import scipy.signal

import bliv

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")


def best(call, number=20, repeat=7):
    return min(timeit.repeat(call, number=number, repeat=repeat)) / number


def main():
    circuit = bliv.read(os.path.join(EXAMPLES, "si_lowpass3.net"), phases=2)
    h = circuit.analyze().transfer(10)
    P, fs = h.phases, 1.0
    f = np.linspace(1e-4, 0.5, 10_000)
    n = max(len(h.num), len(h.den))
    num, den = (np.pad(c, (n - len(c), 0)) for c in (h.num, h.den))
    w = 2 * np.pi * f / (P * fs)
    print(f"{os.path.basename(circuit.name)}: {circuit.counts.elements} elements, "
          f"N(w) degree {len(h.num) - 1}, D(w) degree {len(h.den) - 1}, {f.size} points")
    rows = [
        ("bliv freq, sample/hold", lambda: h.freq(f, fs=fs)),
        ("bliv freq, impulse", lambda: h.freq(f, fs=fs, sampling="impulse")),
        ("scipy.signal.freqz", lambda: scipy.signal.freqz(num, den, worN=w)),
        ("freqz + gain, phase", lambda: (lambda r: (20 * np.log10(np.abs(r)),
                                                    np.degrees(np.angle(r))))(
            scipy.signal.freqz(num, den, worN=w)[1])),
    ]
    for name, call in rows:
        print(f"{name:24s} {best(call) * 1e3:8.3f} ms")


if __name__ == "__main__":
    main()
