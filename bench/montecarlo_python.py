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

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")


def delay_line_text(phases, cells, ground_drain, ladder, feedback, drain_r=100.0, mirror=1.0):
    """circuits::DelayLineText, element for element."""
    gate = lambda i: 2 * i - 1
    drain = lambda i: 2 * i
    lines = [f"{2 * cells + ladder} switched-current delay line"]
    for i in range(1, cells + 1):
        previous = cells if i == 1 else i - 1
        gain = feedback if i == 1 else mirror
        lines += [f"C{i} {gate(i)} 0 1", f"G{i} {drain(i)} 0 {gate(i)} 0 1",
                  f"R{i} {drain(i)} 0 {drain_r!r}", f"S{i} {gate(i)} {drain(i)} {(i - 1) % phases + 1}",
                  f"GM{i} 0 {drain(i)} {gate(previous)} 0 {-gain!r}"]
    lines.append("I1 0 2 1")
    if ground_drain:
        for i in range(1, cells + 1):
            held = [str(p) for p in range(1, phases + 1) if p != (i - 1) % phases + 1]
            lines.append(f"SG{i} {drain(i)} 0 " + " ".join(held))
    previous = 2 * cells
    for l in range(1, ladder + 1):
        node = 2 * cells + l
        lines += [f"RL{l} {previous} {node} 1", f"RG{l} {node} 0 2"]
        previous = node
    return "\n".join(lines) + "\n"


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
        ("4 phases", delay_line_text(4, 30, True, 0, 0.5), 4, 1),
        ("2 phases", delay_line_text(2, 62, False, 32, 0.5, 1.0, 2.0), 2, 1),
    ]
    print("Plain Python loop over perturbed netlist texts, one thread:")
    for name, text, phases, node in cases:
        per_second, equations = rate(text, phases, node, samples)
        print(f"  {name:12s} {equations:4d} equations  {per_second:8.0f} samples/s")


if __name__ == "__main__":
    main()
