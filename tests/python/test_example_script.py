"""The example script runs headless and writes its four figures."""
import os
import subprocess
import sys

from conftest import SOURCE_DIR


def test_the_biquad_example_prints_its_pole_pair_and_writes_four_pngs(tmp_path):
    script = os.path.join(SOURCE_DIR, "examples", "python", "biquad.py")
    environment = dict(os.environ, MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, script, str(tmp_path)], capture_output=True,
                          text=True, env=environment, timeout=300)
    assert done.returncode == 0, done.stderr
    assert "f0 = 0.075898 Hz, Q = 2.137113" in done.stdout
    comparison = next(line for line in done.stdout.splitlines() if "freqz" in line)
    gain = float(comparison.split("gain difference| = ")[1].split(" dB")[0])
    assert gain < 1e-9
    delay = float(comparison.split("group delay difference| = ")[1].split(" s")[0])
    assert delay < 1e-12
    for name in ("bode", "pole_zero", "transient", "spectrum"):
        with open(tmp_path / f"{name}.png", "rb") as f:
            assert f.read(8) == b"\x89PNG\r\n\x1a\n"


def test_the_noise_example_finds_a_flat_input_density_and_writes_its_figure(tmp_path):
    script = os.path.join(SOURCE_DIR, "examples", "python", "sc_lowpass_noise.py")
    environment = dict(os.environ, MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, script, str(tmp_path)], capture_output=True,
                          text=True, env=environment, timeout=300)
    assert done.returncode == 0, done.stderr
    assert "variance of the output samples per phase: 2.7613e-09 V^2, 2.7613e-09 V^2" in \
        done.stdout
    flat = next(line for line in done.stdout.splitlines() if "input-referred" in line)
    assert float(flat.split("flat within ")[1].split(" %")[0]) < 1e-6
    for capacitor in ("C1", "C3"):
        assert f"switches of {capacitor}: 50.0 %" in done.stdout
    with open(tmp_path / "sc-lowpass-noise.png", "rb") as f:
        assert f.read(8) == b"\x89PNG\r\n\x1a\n"
