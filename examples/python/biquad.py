"""The switched-current biquad from Python: pole pairs, the response checked against
scipy.signal.freqz on the exported coefficients, and the four figures as PNG files.

    PYTHONPATH=build/python MPLBACKEND=Agg /usr/bin/python3 examples/python/biquad.py [OUTDIR]
"""
import os
import sys

import numpy as np
import scipy.signal

import bliv
import bliv.plot

HERE = os.path.dirname(os.path.abspath(__file__))
NETLIST = os.path.join(HERE, "..", "si_biquad.net")


def main(outdir="."):
    fs = 1.0  # clock frequency, Hz
    circuit = bliv.read(NETLIST, phases=2)
    analysis = circuit.analyze()
    lowpass = analysis.transfer(6)  # the low-pass output, global numerator
    print(f"{os.path.basename(circuit.name)}: {circuit.counts.nodes} nodes, P = {circuit.phases}, "
          f"{lowpass.label} = N(w)/D(z)")

    for pair in lowpass.pole_pairs(fs=fs):
        print(f"pole pair at {pair.pole:.6f}: f0 = {pair.f0:.6f} Hz, Q = {pair.q:.6f}, "
              f"1 - |z| = {pair.distance:.6f}")

    # The exported system is BLIV's impulse-sampled response N(w)/(P D(z)) in w = z^(1/P),
    # dt = 1/(P fs): freqz evaluates it at w = exp(2j pi f dt).
    f = np.linspace(0.001, 0.5, 1000) * fs
    response = lowpass.freq(f, fs=fs, sampling="impulse", unit="Hz")
    # freqz reads coefficients in powers of 1/w: the shorter array gets leading zeros.
    system = lowpass.to_scipy(fs=fs)
    n = max(len(system.num), len(system.den))
    num, den = (np.pad(c, (n - len(c), 0)) for c in (system.num, system.den))
    _, h = scipy.signal.freqz(num, den, worN=2 * np.pi * f * system.dt)
    scipy_gain = 20 * np.log10(np.abs(h))
    scipy_phase = np.degrees(np.angle(h))
    phase_error = (response.phase_deg - scipy_phase + 180) % 360 - 180
    _, samples = scipy.signal.group_delay((num, den), w=2 * np.pi * f * system.dt)
    print(f"against scipy.signal.freqz over {f.size} points: "
          f"max |gain difference| = {np.max(np.abs(response.gain_db - scipy_gain)):.3g} dB, "
          f"max |phase difference| = {np.max(np.abs(phase_error)):.3g} deg, "
          f"max |group delay difference| = "
          f"{np.max(np.abs(response.group_delay_s - samples * system.dt)):.3g} s")

    os.makedirs(outdir, exist_ok=True)
    band = circuit.analyze(sens_node=6).transfer(6)
    bliv.plot.bode(band, fs=fs, unit="Hz", deviations=True, save=os.path.join(outdir, "bode.png"))
    bliv.plot.pole_zero(lowpass, save=os.path.join(outdir, "pole_zero.png"))
    bliv.plot.transient(lowpass, steps=60, fs=fs, save=os.path.join(outdir, "transient.png"))
    bliv.plot.spectrum(lowpass, 0.05, fmax=2.0, fs=fs, unit="Hz", save=os.path.join(outdir, "spectrum.png"))
    print("wrote bode.png, pole_zero.png, transient.png and spectrum.png in " + outdir)


if __name__ == "__main__":
    main(*sys.argv[1:2])
