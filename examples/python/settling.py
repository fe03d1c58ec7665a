"""Finite settling from Python: how far the first step-response sample of the
switched-current memory cell and of the switched-capacitor integrator falls short of the
ideal analysis's, against the phase length in time constants, and one figure.

    PYTHONPATH=build/python MPLBACKEND=Agg /usr/bin/python3 examples/python/settling.py [OUTDIR]
"""
import math
import os
import sys

import matplotlib.pyplot as plt

import bliv

HERE = os.path.dirname(os.path.abspath(__file__))

# name, netlist, output node, switch on-resistance (ohm)
CELLS = [
    ("SI memory cell", "memory_cell.net", 3, 0.0),
    ("SC integrator, Ron = 1", "sc_integrator.net", 5, 1.0),
]


def first_sample(transfer, fs):
    """The first non-zero output sample of the step response (one value per phase step)."""
    output = transfer.transient(steps=8, fs=fs, sampling="sh").output[::2]
    return next(y for y in output if y != 0)


def shortfall(circuit, node, ron, ratio):
    """1 - (first sample with finite settling) / (the ideal one), at Tph = ratio tau_max."""
    probe = circuit.analyze(settling="finite", switch_on_resistance=ron, fs=1.0, sens_node=node)
    tau = max(p["tau_max"] for p in probe.settling["phases"])
    fs = 1 / (circuit.phases * ratio * tau)
    finite = circuit.analyze(settling="finite", switch_on_resistance=ron, fs=fs, sens_node=node)
    ideal = circuit.analyze(sens_node=node)
    return 1 - first_sample(finite.transfer(node), fs) / first_sample(ideal.transfer(node), fs)


def main(outdir="."):
    ratios = [1 + 0.5 * i for i in range(39)]  # Tph / tau_max from 1 to 20
    figure, axes = plt.subplots(figsize=(6, 4))
    for name, netlist, node, ron in CELLS:
        circuit = bliv.read(os.path.join(HERE, "..", netlist), phases=2)
        errors = [shortfall(circuit, node, ron, r) for r in ratios]
        at3 = errors[ratios.index(3.0)]
        print(f"{name}: at Tph = 3 tau the first sample is {at3:.6f} short "
              f"(e^-3 = {math.exp(-3):.6f})")
        axes.semilogy(ratios, [max(e, 1e-17) for e in errors], label=name)
    axes.set_xlabel("Tph / tau max")
    axes.set_ylabel("shortfall of the first step sample")
    axes.grid(True, which="both", alpha=0.3)
    axes.legend()
    figure.tight_layout()
    figure.savefig(os.path.join(outdir, "settling-shortfall.png"), dpi=100)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
