"""Finite settling from Python: analyze(settling="finite", switch_on_resistance=, fs=), the
per-phase modes of Analysis.settling, the transfer functions' clock, and the refusals."""
import cmath
import math

import numpy as np
import pytest

import bliv

# The parasitic-insensitive SC integrator: tau = 2 Ron C1 = 1 s in both phases.
SC = """5 SC integrator
V1 1 0 1
S1 1 2 1
S2 3 0 1
C1 2 3 0.5
S3 2 0 2
S4 3 4 2
O1 4 0 5
C2 4 5 1
"""
FS = 1 / 6  # Tph = 3 tau
EPS = math.exp(-3)


@pytest.fixture(scope="module")
def analysis():
    return bliv.read(SC, name="sc.net").analyze(settling="finite", switch_on_resistance=1.0,
                                                fs=FS, sens_node=5)


def test_settling_gives_the_phase_modes_and_notices(analysis):
    s = analysis.settling
    assert s["tph"] == pytest.approx(3)
    assert s["ron"] == 1 and s["fs"] == FS and s["degree"] == 2
    assert [p["finite_modes"] for p in s["phases"]] == [2, 2]
    assert [p["conserved"] for p in s["phases"]] == [1, 1]
    assert [p["charge_rows"] for p in s["phases"]] == [1, 1]
    for p in s["phases"]:
        assert p["taus"] == [pytest.approx(1, rel=1e-12)]
        assert not p["unstable"] and not p["never_settles"]
    assert s["warnings"] == ["Phase 1 settles to e^-x = 0.0497871 (Tph/tau = 3)",
                             "Phase 2 settles to e^-x = 0.0497871 (Tph/tau = 3)"]
    assert "Finite settling: Tph = 3 s, Ron = 1 ohm" in analysis.log
    assert bliv.read(SC).analyze().settling is None


def test_the_functions_take_the_analysis_clock(analysis):
    h = analysis.transfer(5, type="partial", j=1, k=2, sampling="impulse")
    theta = 0.5 / FS
    w = cmath.exp(0.5j * theta)
    zi = 1 / (w * w)
    t = 0.5 * (1 - EPS) ** 2 / w / ((1 - EPS * EPS * zi) * (1 - zi)) / 2
    r = h.freq([0.5])
    assert r.gain_db[0] == pytest.approx(20 * math.log10(abs(t)), abs=1e-9)
    assert np.array_equal(h.freq([0.5], fs=FS).gain_db, r.gain_db)
    step = h.transient(steps=4, sampling="sh").output
    assert step[2] == pytest.approx(0.5 * (1 - EPS) ** 2, rel=1e-12)
    with pytest.raises(bliv.OptionError, match="is not the finite-settling analysis's"):
        h.freq([0.5], fs=1.0)
    with pytest.raises(bliv.OptionError, match="is not the finite-settling analysis's"):
        analysis.transfer(5, fs=2.0).transient(steps=4)


REFUSALS = [
    ("adjoint", lambda a: a.transfer(5, network="adjoint")),
    ("none sampling", lambda a: a.transfer(5).freq([0.1], sampling="none")),
    ("none transient", lambda a: a.transfer(5).transient(steps=3, sampling="none")),
    ("sensitivities", lambda a: a.transfer(5).sensitivities(0.1)),
    ("deviations", lambda a: a.transfer(5).freq([0.1], deviations=True)),
]


@pytest.mark.parametrize("name,call", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_what_finite_settling_refuses(analysis, name, call):
    with pytest.raises(bliv.OptionError, match="^Not available with finite settling$"):
        call(analysis)


def test_bad_settling_arguments():
    circuit = bliv.read(SC, name="sc.net")
    with pytest.raises(bliv.OptionError, match="Switch on-resistance must not be negative"):
        circuit.analyze(settling="finite", switch_on_resistance=-1.0)
    with pytest.raises(bliv.OptionError, match="Sampling frequency must be positive"):
        circuit.analyze(settling="finite", fs=0.0)
    with pytest.raises(ValueError, match="settling must be one of"):
        circuit.analyze(settling="slow")
    floating = bliv.read("2\nV1 1 0 1\nS1 1 2 1\nR1 1 0 1\n", name="floating.net")
    with pytest.raises(bliv.Error, match="Phase 2 network has no unique solution"):
        floating.analyze(settling="finite")


def test_the_example_script_draws_the_shortfall(tmp_path):
    import os
    import subprocess
    import sys
    from conftest import SOURCE_DIR
    script = os.path.join(SOURCE_DIR, "examples", "python", "settling.py")
    env = dict(os.environ, MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, script, str(tmp_path)], capture_output=True, text=True,
                          env=env, timeout=120)
    assert done.returncode == 0, done.stderr
    assert "SI memory cell: at Tph = 3 tau the first sample is 0.049787 short" in done.stdout
    assert "SC integrator, Ron = 1: at Tph = 3 tau the first sample is 0.097095 short" in done.stdout
    assert (tmp_path / "settling-shortfall.png").stat().st_size > 0
