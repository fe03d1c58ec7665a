"""The noise of the switched-capacitor low-pass from Python: the kT/C of its switches at
300 K, the variance of the output samples, the flat input-referred density against its
hand-derived value, which capacitor's switches dominate, and the noise figure as a PNG.

    PYTHONPATH=build/python MPLBACKEND=Agg /usr/bin/python3 examples/python/sc_lowpass_noise.py [OUTDIR]
"""
import os
import sys

import numpy as np

import bliv
import bliv.plot

HERE = os.path.dirname(os.path.abspath(__file__))
NETLIST = os.path.join(HERE, "..", "sc_lowpass.net")
C1, C2, C3 = 1e-12, 3e-12, 1e-12  # the netlist's 1, 3 and 1, read as picofarads


def main(outdir="."):
    fs = 1e6  # clock frequency, Hz
    circuit = bliv.read(NETLIST, phases=2)
    # Capacitances in pF: kT of the netlist's unit capacitor is kT/1e-12 in its charge units,
    # so give kT scaled the same way and read the results in volts.
    kT = 1.380649e-23 * 300
    h = circuit.analyze().transfer(5)
    f = np.geomspace(fs / 2000, fs / 2, 600)
    noise = h.noise(f, unit="Hz", fs=fs, kT=kT / 1e-12, contributions=True)
    print(f"{os.path.basename(circuit.name)}: fs = {fs:g} Hz, kT = {kT:.4g} J")
    print(f"integrated rms over {f[0]:g} .. {f[-1]:g} Hz: {1e6 * noise.integrated_rms:.3f} uV")
    print("variance of the output samples per phase: " +
          ", ".join(f"{v:.5g} V^2" for v in noise.variances))

    # The integrator alone (C3 = 0) refers 2 (2 kT/C1)/fs to its input; the damping
    # capacitor's switches add their own kT/C on top, still white.
    integrator = 2 * (2 * kT / C1) / fs
    flat = np.sqrt(noise.psd_in)
    print(f"input-referred density: {1e9 * flat.min():.4f} .. {1e9 * flat.max():.4f} nV/sqrt(Hz)"
          f" (flat within {100 * (flat.max() / flat.min() - 1):.2g} %), "
          f"{np.mean(noise.psd_in) / integrator:.4f} times the integrator's")
    by_capacitor = {"C1": ("S1", "S2", "S3", "S4"), "C3": ("S5", "S6", "S7", "S8")}
    for capacitor, switches in by_capacitor.items():
        share = sum(c.share for c in noise.contributions if c.element in switches)
        print(f"switches of {capacitor}: {100 * share:.1f} % of the output's mean square")
    for c in noise.contributions:
        print(f"  {c.element:4s} {1e6 * c.rms:8.3f} uV rms  {100 * c.share:5.1f} %")

    bliv.plot.noise(noise, title="Noise of the SC low-pass at 300 K (C1 = C3 = 1 pF)",
                    save=os.path.join(outdir, "sc-lowpass-noise.png"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
