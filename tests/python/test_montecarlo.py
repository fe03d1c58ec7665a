"""bliv.montecarlo: the same statistics bit for bit on one thread, every thread and a
two-worker cluster; the plan and its partials crossing processes; Ctrl+C keeping the samples
done; bad inputs as clear errors."""
import os
import pickle
import random
import signal
import subprocess
import sys

import numpy as np
import pytest

import bliv
from conftest import example

STUDY = dict(node=10, samples=400, variability=0.002, mask=example("si_lowpass3.mask"),
             scale="log", fmin=0.001, fmax=0.5, segments=60, seed=5, unit="Hz")
ARRAYS = ("nominal", "mean", "std", "minimum", "maximum", "percentiles", "first_order", "ratio")


@pytest.fixture(scope="module")
def lowpass():
    return bliv.read(example("si_lowpass3.net"))


def assert_identical(a, b):
    np.testing.assert_array_equal(a.frequency, b.frequency)
    for curve in ("gain", "phase"):
        for name in ARRAYS:
            np.testing.assert_array_equal(getattr(getattr(a, curve), name),
                                          getattr(getattr(b, curve), name), err_msg=name)
    assert (a.samples, a.requested, a.complete) == (b.samples, b.requested, b.complete)
    if a.mask_yield is not None:
        ya, yb = a.mask_yield, b.mask_yield
        assert (ya.passed, ya.total, ya.lower95, ya.upper95) == \
               (yb.passed, yb.total, yb.lower95, yb.upper95)
        assert [(w.index, w.stream_seed, w.margin_db) for w in ya.worst] == \
               [(w.index, w.stream_seed, w.margin_db) for w in yb.worst]


# The Debian build of the cluster's event loop warns of its own deprecated call.
@pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")
def test_one_thread_every_thread_and_a_two_worker_cluster_agree_bit_for_bit(lowpass):
    from distributed import Client, LocalCluster

    alone = bliv.montecarlo(lowpass, threads=1, **STUDY)
    assert alone.complete and alone.samples == 400
    assert 0 < alone.mask_yield.passed < 400
    assert_identical(alone, bliv.montecarlo(lowpass, **STUDY))
    # Worker processes: the plan reaches them pickled and is built again from its text.
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        seen = []
        spread = bliv.montecarlo(lowpass, client=client, chunk=37,
                                 progress=lambda done, total: seen.append((done, total)),
                                 **STUDY)
        assert_identical(alone, spread)
        assert seen[-1] == (400, 400) and len(seen) == 11
        assert_identical(alone, bliv.montecarlo(lowpass, client=client, **STUDY))


def test_partials_in_any_split_and_order_combine_to_the_same_bits(lowpass):
    plan = bliv.plan_montecarlo(lowpass, **STUDY)
    whole = plan.combine([plan.run()])
    again = pickle.loads(pickle.dumps(plan))
    assert again.study == plan.study
    parts = [again.run(a, b, threads=2) for a, b in ((0, 1), (1, 150), (150, 151), (151, 400))]
    random.Random(3).shuffle(parts)
    assert_identical(whole, plan.combine([pickle.loads(pickle.dumps(p)) for p in parts]))
    # A gap keeps the prefix before it.
    prefix = plan.combine([p for p in parts if p.first != 150])
    assert (prefix.samples, prefix.complete) == (150, False)
    assert parts[0].gain_db.shape == (parts[0].count, 61)


def test_results_hold_the_statistics_as_arrays(lowpass):
    h = lowpass.analyze(sens_node=10).transfer(10)
    r = bliv.montecarlo(h, samples=300, segments=40, percentiles=[5, 50, 95], threads=3,
                        spread={"Gm_MA1": 0.01}, distribution="uniform")
    assert r.unit == "rad/s" and r.combination == "statistic"
    np.testing.assert_array_equal(r.percentiles, [5, 50, 95])
    assert r.gain.percentiles.shape == (3, 41)
    assert np.all(r.gain.minimum <= r.gain.percentiles[0])
    assert np.all(r.gain.percentiles[2] <= r.gain.maximum)
    assert r.mask_yield is None
    # The same study from the circuit and its node.
    assert_identical(r, bliv.montecarlo(lowpass, node=10, samples=300, segments=40,
                                        percentiles=[5, 50, 95], spread={"Gm_MA1": 0.01},
                                        distribution="uniform"))
    # The deterministic shift at a small V is the first-order signed sum.
    d = bliv.montecarlo(lowpass, node=10, combination="deterministic", variability=1e-4,
                        segments=40, fmin=0.001, fmax=0.45)
    assert d.samples == 1 and d.combination == "deterministic"
    np.testing.assert_allclose(d.gain.ratio, 1, atol=1e-2)


def test_a_mask_given_as_rows_is_the_mask_file(lowpass):
    rows = [(0.001, 0.03, 13.5, 14.1), (0.25, 0.5, None, -25.85)]
    a = bliv.montecarlo(lowpass, **dict(STUDY, mask=rows))
    b = bliv.montecarlo(lowpass, **STUDY)
    assert a.mask_yield.passed == b.mask_yield.passed
    w = a.mask_yield.worst[0]
    sample = bliv.plan_montecarlo(lowpass, **STUDY).sample_circuit(w.index)
    assert sample.element("Gm_MA1").value != lowpass.element("Gm_MA1").value


INTERRUPTED = """
import bliv
circuit = bliv.read({netlist!r})
def progress(done, total):
    if done:
        print("running", flush=True)
try:
    bliv.montecarlo(circuit, node=6, samples=3000000, segments=1, threads=2, progress=progress)
    print("finished")
except KeyboardInterrupt as stop:
    r = stop.result
    print("stopped", r.samples, r.requested, r.complete, flush=True)
"""


def test_ctrl_c_stops_the_run_with_the_statistics_of_the_samples_done():
    script = INTERRUPTED.format(netlist=example("si_biquad.net"))
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, text=True,
                             env=dict(os.environ))
    try:
        assert child.stdout.readline() == "running\n"
        child.send_signal(signal.SIGINT)
        out, _ = child.communicate(timeout=120)
    finally:
        child.kill()
    last = out.splitlines()[-1].split()
    assert last[0] == "stopped" and last[2:] == ["3000000", "False"], out
    assert 0 <= int(last[1]) < 3000000


def test_ctrl_c_while_the_statistics_are_combined_carries_them(biquad, monkeypatch):
    combine = bliv.MonteCarloPlan.combine
    calls = []

    def interrupted(plan, partials):
        result = combine(plan, partials)
        calls.append(result)
        if len(calls) == 1:
            raise KeyboardInterrupt  # as Python raises a Ctrl+C once the call returns
        return result

    monkeypatch.setattr(bliv.MonteCarloPlan, "combine", interrupted)
    with pytest.raises(KeyboardInterrupt) as caught:
        bliv.montecarlo(biquad, node=6, samples=50, segments=5)
    r = caught.value.result
    assert (r.samples, r.complete) == (50, True)


def test_an_exception_of_progress_stops_the_run_and_carries_the_samples_done(biquad):
    def progress(done, total):
        raise RuntimeError("enough")

    with pytest.raises(RuntimeError, match="enough") as caught:
        bliv.montecarlo(biquad, node=6, samples=3000000, segments=1, progress=progress)
    assert not caught.value.result.complete


BAD = [
    ("unknown element", dict(spread={"GM_X": 0.01}), bliv.OptionError,
     "Unknown element GM_X in the spreads"),
    ("negative spread", dict(spread={"Gm_MA1": -0.002}), bliv.OptionError,
     "Spread -0.002 for Gm_MA1 must be a number of at least 0"),
    ("empty selection", dict(select=[]), bliv.OptionError,
     "No element is selected: a Monte Carlo study varies the selected elements"),
    ("no samples", dict(samples=0), bliv.OptionError,
     "The number of samples must be at least 1, not 0"),
    ("limits crossed", dict(mask=[(0.01, 0.2, 1, -1)]), bliv.Error,
     "Lower limit above upper limit"),
    ("mask of text", dict(mask=[("low", "high", 1, 2)]), TypeError, "mask must be"),
    ("unknown distribution", dict(distribution="gauss"), ValueError, "distribution must be"),
    ("negative seed", dict(seed=-1), ValueError, "seed must be within"),
    ("seed of text", dict(seed="1"), TypeError, "seed must be an int"),
    ("spread as a list", dict(spread=[0.01]), TypeError, "spread must be a dict"),
    ("uncallable progress", dict(progress=3), TypeError, "progress must be a callable"),
]


@pytest.mark.parametrize("name,options,error,message", BAD, ids=[b[0] for b in BAD])
def test_bad_inputs_raise_clear_errors(biquad, name, options, error, message):
    with pytest.raises(error) as caught:
        bliv.montecarlo(biquad, **dict(dict(node=6, samples=20, segments=10), **options))
    assert message in str(caught.value)


def test_a_malformed_mask_file_names_its_line(biquad, tmp_path):
    mask = tmp_path / "filter.mask"
    mask.write_text("# pass band\n0.01 0.2 -1 1\n0.3 0.5 low -20\n")
    with pytest.raises(bliv.Error) as caught:
        bliv.montecarlo(biquad, node=6, mask=mask)
    error = caught.value
    assert (error.message, error.path, error.line) == \
           ("Invalid lower limit 'low'", str(mask), 3)


def test_other_sources_and_a_node_given_twice_are_refused(biquad):
    with pytest.raises(TypeError, match="bliv.Circuit or a bliv.TransferFunction"):
        bliv.montecarlo(example("si_biquad.net"))
    with pytest.raises(ValueError, match="give no node"):
        bliv.montecarlo(biquad.analyze().transfer(6), node=6)


def test_the_plot_shows_both_curves(lowpass, tmp_path):
    r = bliv.montecarlo(lowpass, **dict(STUDY, samples=100))
    for relative in (False, True):
        fig = bliv.plot.montecarlo(r, relative=relative, save=tmp_path / "mc.png")
        assert len(fig.axes) == 2
        assert (tmp_path / "mc.png").stat().st_size > 0
    with pytest.raises(TypeError):
        bliv.plot.montecarlo(lowpass)


@pytest.mark.parametrize("relative", [False, True], ids=["absolute", "relative"])
def test_the_plot_draws_the_mask_of_the_study(lowpass, relative):
    with_mask = bliv.montecarlo(lowpass, **dict(STUDY, samples=20))
    assert with_mask.mask == [(0.001, 0.03, 13.5, 14.1), (0.25, 0.5, None, -25.85)]
    freq, nominal = with_mask.frequency, with_mask.gain.nominal

    def mask_lines(result, **options):
        import matplotlib.pyplot as plt

        fig = bliv.plot.montecarlo(result, relative=relative, **options)
        plt.close(fig)
        return [line for line in fig.axes[0].get_lines() if line.get_color() == "C1"]

    lines = mask_lines(with_mask)
    assert len(lines) == 3  # the pass band's two limits and the stop band's upper one
    for line, (fmin, fmax, limit) in zip(lines, [(0.001, 0.03, 13.5), (0.001, 0.03, 14.1),
                                                 (0.25, 0.5, -25.85)]):
        f, y = line.get_xdata(), line.get_ydata()
        assert (f[0], f[-1]) == (fmin, fmax)
        expected = limit - np.interp(f, freq, nominal) if relative else np.full(len(f), limit)
        np.testing.assert_allclose(y, expected, rtol=0, atol=1e-12)
    assert lines[0].get_label() == "gain mask"
    assert mask_lines(with_mask, mask=False) == []
    assert mask_lines(bliv.montecarlo(lowpass, **dict(STUDY, samples=20, mask=None))) == []
def _tampered(part, **fields):
    """The partial with fields of its pickled state replaced, as a state sent from elsewhere."""
    names = ("study", "first", "count", "points", "sums", "gain", "phase", "passed", "worst")
    state = dict(zip(names, part.__getstate__()))
    state.update(fields)
    return bliv.MonteCarloPartial(tuple(state[name] for name in names))


TAMPERED = [
    ("first near 2**63", dict(first=2**63 - 2), bliv.OptionError,
     "Samples 9223372036854775806..9223372036854775808 are outside the study's 0..400"),
    ("negative first", dict(first=-1), bliv.OptionError,
     "Samples -1..1 are outside the study's 0..400"),
    ("negative count", dict(count=-5), bliv.OptionError,
     "A partial result of samples from 0 is malformed"),
    ("more samples than values", dict(count=3), bliv.OptionError,
     "A partial result of samples from 0 is malformed"),
    ("another study", dict(study=0), bliv.OptionError, "belongs to another study"),
]


@pytest.mark.parametrize("name,fields,error,message", TAMPERED, ids=[t[0] for t in TAMPERED])
def test_a_tampered_partial_is_refused(lowpass, name, fields, error, message):
    plan = bliv.plan_montecarlo(lowpass, **STUDY)
    part = plan.run(0, 2)
    with pytest.raises(error) as caught:
        plan.combine([_tampered(part, **fields)])
    assert message in str(caught.value)


def test_a_state_whose_bytes_do_not_hold_it_is_refused(lowpass):
    part = bliv.plan_montecarlo(lowpass, **STUDY).run(0, 2)
    sums = part.__getstate__()[4]
    for damaged in (sums[:-3], sums + b"\0", b""):
        with pytest.raises(ValueError, match="not a Monte Carlo partial's state"):
            _tampered(part, sums=damaged)


def test_without_percentiles_the_partials_hold_sums_alone_and_give_the_same_moments(lowpass):
    study = dict(STUDY, percentiles=[])
    plan = bliv.plan_montecarlo(lowpass, **study)
    parts = [pickle.loads(pickle.dumps(plan.run(a, b))) for a, b in ((150, 400), (0, 150))]
    assert parts[0].gain_db.shape == (0, 61)
    bounded, kept = plan.combine(parts), bliv.montecarlo(lowpass, **STUDY)
    assert bounded.gain.percentiles.shape == (0, 61)
    for curve in ("gain", "phase"):
        for name in ("mean", "std", "minimum", "maximum"):
            np.testing.assert_array_equal(getattr(getattr(bounded, curve), name),
                                          getattr(getattr(kept, curve), name), err_msg=name)
    assert bounded.mask_yield.passed == kept.mask_yield.passed


def test_a_study_that_cannot_fit_is_refused_with_the_memory_it_needs(lowpass):
    with pytest.raises(bliv.MemoryLimitError) as caught:
        bliv.montecarlo(lowpass, **dict(STUDY, samples=10**9, threads=2))
    error = caught.value
    assert isinstance(error, MemoryError) and isinstance(error, bliv.Error)
    assert error.kind == "memory"
    assert error.message.startswith("1000000000 samples at 61 points need 992 GB of memory for "
                                    "their percentiles (16 bytes per sample and point)"), error


EXHAUSTED = """
import resource, sys
import bliv
circuit = bliv.read({netlist!r})
with open("/proc/self/statm") as statm:
    used = int(statm.read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (used + 60 * 2**20, resource.RLIM_INFINITY))
try:
    bliv.montecarlo(circuit, node=6, samples=10, mask={mask!r})
except MemoryError as error:
    print(type(error).__name__, error)
"""


def test_memory_exhausted_is_a_memory_error(tmp_path):
    mask = tmp_path / "huge.mask"
    mask.write_text("0 1 - -\n" * 2000000)
    script = EXHAUSTED.format(netlist=example("si_biquad.net"), mask=str(mask))
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         timeout=120)
    assert out.stdout == "MemoryError not enough memory for the computation\n", out.stderr
