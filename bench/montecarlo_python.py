"""The plain Python loop a Monte Carlo study is compared with: every sample's netlist text
written with perturbed transconductances, read, analysed and swept (151 points) through the
module, on one thread, for the generated circuits of bench/circuits.h and two examples.

    PYTHONPATH=build/python /usr/bin/python3 bench/montecarlo_python.py [samples]
"""
import os
import random
import sys
import time

import bliv

# The generated circuits' text, shared with the freq bench beside this file.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from python_freq import delay_line_text  # noqa: E402

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")


def perturbed(lines, variability, rng):
    """The text with every transconductance (a G line's value, an M line's Gm) times
    (1 + V u), u standard normal."""
    out = []
    for line in lines:
        words = line.split()
        field = {"G": 5, "M": 4}.get(line[:1])
        if field is not None and len(words) > field:
            words[field] = repr(float(words[field]) * (1 + variability * rng.gauss(0, 1)))
            line = " ".join(words)
        out.append(line)
    return "\n".join(out) + "\n"


def rate(text, phases, node, samples, variability=0.01):
    circuit = bliv.read(text, phases=phases)
    lines = text.splitlines()
    rng = random.Random(1)
    start = time.perf_counter()
    for _ in range(samples):
        sample = bliv.read(perturbed(lines, variability, rng), phases=phases)
        sample.analyze(sens_node=node).transfer(node).sweep(fmin=0.01, fmax=3, segments=150)
    return samples / (time.perf_counter() - start), circuit.counts.equations


def main():
    samples = int(sys.argv[1]) if len(sys.argv) > 1 else 300
    cases = [
        ("si_biquad", open(os.path.join(EXAMPLES, "si_biquad.net")).read(), 2, 6),
        ("si_lowpass3", open(os.path.join(EXAMPLES, "si_lowpass3.net")).read(), 2, 12),
        ("4 phases", delay_line_text(4, 30, True, 0, 0.5, 100.0, 1.0), 4, 1),
        ("2 phases", delay_line_text(2, 62, False, 32, 0.5, 1.0, 2.0), 2, 1),
    ]
    print("Plain Python loop over perturbed netlist texts, one thread:")
    for name, text, phases, node in cases:
        per_second, equations = rate(text, phases, node, samples)
        print(f"  {name:12s} {equations:4d} equations  {per_second:8.0f} samples/s")


if __name__ == "__main__":
    main()
