"""Pole pairs of a transfer function: natural frequency, quality factor and distance to the
unit circle of each pole of D(z), from the engine's roots."""
from typing import NamedTuple

import numpy as np


class PolePair(NamedTuple):
    """One complex-conjugate pair of poles of D(z), or one real pole.

    f0 : float
        Natural frequency |s| / (2 pi) of the equivalent s-plane pole s = fs ln(z), Hz.
    q : float
        Quality factor |s| / (-2 Re s); nan for a real pole (a first-order section).
    distance : float
        1 - |z|: positive inside the unit circle (stable), negative outside.
    pole : complex
        The pole in the z plane, with Im z >= 0.
    multiplicity : int
        How many times D(z) has this root.
    """
    f0: float
    q: float
    distance: float
    pole: complex
    multiplicity: int


def _clusters(values, tolerance):
    """Groups nearly equal complex values: [(mean, count)], in order of first appearance."""
    groups = []
    for v in values:
        for g in groups:
            if abs(v - g[0] / g[1]) <= tolerance * max(1.0, abs(g[0] / g[1])):
                g[0] += v
                g[1] += 1
                break
        else:
            groups.append([v, 1])
    return [(total / count, count) for total, count in groups]


def pole_pairs(self, fs=None, **root_options):
    """The poles of D(z) as pairs: natural frequency, Q and distance to the unit circle.

    The roots come from ``poles(**root_options)`` in the w = z^(1/P) plane; each root of
    D(z) appears there P times and is mapped back to z = w^P. Roots at z = 0 have no
    s-plane equivalent and are left out.

    Parameters
    ----------
    fs : float, optional
        Sampling frequency of the clock in Hz (z = e^(s/fs)); default: the transfer
        function's `fs`.
    **root_options
        Passed to :meth:`TransferFunction.poles`.

    Returns
    -------
    list of PolePair
        Sorted by f0.
    """
    if fs is None:
        fs = self.fs
    if not fs > 0:
        raise ValueError("fs must be a positive sampling frequency in Hz")
    phases = max(self.phases, 1)
    z = np.asarray(self.poles(**root_options)) ** phases
    pairs = []
    for pole, count in _clusters(z, 1e-7):
        if abs(pole) < 1e-12 or pole.imag < -1e-9 * max(1.0, abs(pole)):
            continue
        s = fs * np.log(complex(pole))
        real = abs(pole.imag) <= 1e-9 * max(1.0, abs(pole))
        pole = complex(pole.real, 0.0) if real else complex(pole)
        q = float("nan") if real else abs(s) / (-2.0 * s.real) if s.real != 0 else float("inf")
        multiplicity = max(1, int(round(count / phases)))
        pairs.append(PolePair(abs(s) / (2 * np.pi), q, 1.0 - abs(pole), pole, multiplicity))
    return sorted(pairs, key=lambda p: p.f0)
