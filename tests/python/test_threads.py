"""Analyses and sweeps release the GIL: circuits analysed in threads at once give exactly the
numbers of the same work done one after the other."""
import threading
from concurrent.futures import ThreadPoolExecutor

import numpy as np

import bliv
from conftest import example

WORK = [("si_lowpass3.net", 2, 10), ("three_phase.net", 3, 6)]


def evaluate(name, phases, node, start=None):
    if start is not None:
        start.wait()
    results = []
    for _ in range(20):
        h = bliv.read(example(name), phases=phases).analyze().transfer(node)
        r = h.sweep(segments=600, unit="hz", scale="log", fmin=0.001, fmax=0.5)
        results.append((h.num, h.den, h.poles(), r.gain_db, r.phase_deg, r.delay_s,
                        h.transient(steps=600).output))
    return results


def test_two_circuits_in_two_threads_match_one_after_the_other():
    alone = [evaluate(*w) for w in WORK]
    start = threading.Barrier(len(WORK))
    with ThreadPoolExecutor(max_workers=len(WORK)) as pool:
        together = list(pool.map(lambda w: evaluate(*w, start=start), WORK))
    for serial, parallel in zip(alone, together):
        for a, b in zip(serial, parallel):
            for x, y in zip(a, b):
                np.testing.assert_array_equal(x, y)


def test_one_transfer_function_shared_by_threads_gives_its_deviations_unchanged(biquad):
    h = biquad.analyze(sens_node=6).transfer(6)
    f = np.linspace(0.001, 0.5, 2000)
    expected = h.freq(f, deviations=True)
    with ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda _: h.freq(f, deviations=True), range(8)))
    for r in results:
        np.testing.assert_array_equal(r.gain_db, expected.gain_db)
        np.testing.assert_array_equal(r.gain_deviation, expected.gain_deviation)
