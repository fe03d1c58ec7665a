"""Side by side: TransferFunction.zeros (the search and its polishing) against numpy.roots
on the largest numerators of the generated circuits of bench/circuits.h and of the largest
example (best of several runs).

    PYTHONPATH=build/python /usr/bin/python3 bench/python_roots.py
"""
import os
import sys
import timeit

import numpy as np

# The circuits and the timing helper of the freq bench beside this file.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import python_freq  # noqa: E402

# circuit, phases, output node: the node of the numerator with most roots off the origin
CASES = [
    ("16 phases", 16, 1),
    ("2 phases", 2, 2),
    ("4 phases", 4, 1),
    ("si_lowpass3.net", 2, 10),
]


def best(call, number=5, repeat=7):
    return min(timeit.repeat(call, number=number, repeat=repeat)) / number


def main():
    print(f"{'':18s} {'degree':>6s} {'at 0':>5s} {'zeros()':>10s} {'numpy.roots':>12s} "
          f"{'ratio':>6s} {'largest apart':>14s}")
    for name, phases, node in CASES:
        h = python_freq.circuit_of(name, phases).analyze().transfer(node)
        num = h.num
        at_origin = len(num) - len(np.trim_zeros(num, "b"))
        ours = best(lambda: h.zeros())
        theirs = best(lambda: np.roots(num))
        a, b = h.zeros(), np.roots(num).astype(complex)
        apart = max(np.min(np.abs(b - z)) for z in a) if len(a) == len(b) else float("nan")
        print(f"{name:18s} {len(num) - 1:6d} {at_origin:5d} {ours * 1e3:7.3f} ms "
              f"{theirs * 1e3:9.3f} ms {ours / theirs:6.2f} {apart:14.2e}")


if __name__ == "__main__":
    main()
