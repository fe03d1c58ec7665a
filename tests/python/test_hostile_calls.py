"""Hostile calls: objects made without their constructor, arguments of the wrong type or
value, files that cannot be read, Ctrl+C in a long call. Each is a TypeError, a ValueError or a
bliv.Error with a message naming what is wrong, never a crash, a silent zero or pybind11's
RuntimeError."""
import inspect
import json
import os
import subprocess
import sys

import numpy as np
import pytest

import bliv
from conftest import example

NAN, INF = float("nan"), float("inf")

CLASSES = [c for _, c in inspect.getmembers(bliv._bliv, inspect.isclass)
           if c.__module__ == "bliv._bliv" and not issubclass(c, BaseException)]


@pytest.mark.parametrize("cls", CLASSES, ids=[c.__name__ for c in CLASSES])
def test_no_object_exists_without_its_value(cls):
    # pybind11's own __new__ made an instance whose methods read raw memory.
    with pytest.raises(TypeError):
        cls.__mro__[1].__new__(cls)
    if cls is bliv.Mosfet:  # its __new__ constructs it whole, with the given fields
        assert cls.__new__(cls).cgs_per_gm == 1.0
        assert cls.__new__(cls, cgs_per_gm=2.0).cgs_per_gm == 2.0
        return
    with pytest.raises(TypeError):
        cls.__new__(cls)
    with pytest.raises(TypeError):
        cls()


def test_a_method_of_an_object_made_by_new_alone_raises_instead_of_crashing():
    with pytest.raises(TypeError, match="not made directly"):
        bliv.TransferFunction.__new__(bliv.TransferFunction).freq([1.0])


@pytest.fixture(scope="module")
def h(biquad):
    return biquad.analyze(sens_node=6).transfer(6)


@pytest.fixture(scope="module")
def plan(biquad):
    return bliv.plan_montecarlo(biquad, node=6, samples=4, segments=4)


# (what, call, exception, words of the message)
HOSTILE = [
    ("lone surrogate in netlist text",
     lambda c, h, p: bliv.read("1 x\nR\udc80 1 0 1\n"), ValueError, "lone surrogate"),
    ("group of another type", lambda c, h, p: c.with_selection(groups={"Gm_M12": 5}),
     TypeError, "a group must be a str"),
    ("element name of another type", lambda c, h, p: c.with_selection(groups={12: "a"}),
     TypeError, "element names"),
    ("None among the selected", lambda c, h, p: c.with_selection(select=[None]),
     TypeError, "select's element names must be a str, not NoneType"),
    ("NaN variability", lambda c, h, p: h.freq([0.1], deviations=True, variability=NAN),
     ValueError, "variability"),
    ("negative variability", lambda c, h, p: h.sweep(deviations=True, variability=-0.05),
     ValueError, "at least 0"),
    ("infinite variability", lambda c, h, p: h.sensitivities(0.1, variability=INF),
     ValueError, "variability"),
    ("complex frequencies", lambda c, h, p: h.freq(np.array([0.1 + 0.2j])),
     TypeError, "not complex"),
    ("complex frequency", lambda c, h, p: h.freq(0.1j), TypeError, "not complex"),
    ("NaN sensitivity frequency", lambda c, h, p: h.sensitivities(NAN), ValueError, "finite"),
    ("NaN input frequency", lambda c, h, p: h.spectrum(NAN), ValueError, "f_in"),
    ("NaN sine frequency", lambda c, h, p: h.transient(input="sine", sin_freq=NAN),
     ValueError, "sin_freq must be a finite number, not nan"),
    ("infinite amplitude", lambda c, h, p: h.transient(amplitude=INF), ValueError, "amplitude"),
    ("NaN in the signal", lambda c, h, p: h.transient(input="file", signal=[[0, 1], [1, NAN]]),
     ValueError, "pair 1"),
    ("infinite time in the signal",
     lambda c, h, p: h.transient(input="file", signal=np.array([[INF, 1.0]])), ValueError,
     "pair 0"),
    ("complex signal", lambda c, h, p: h.transient(input="file", signal=[[0, 1j]]),
     TypeError, "not complex"),
    ("NaN sweep limit", lambda c, h, p: h.sweep(fmax=NAN), ValueError, "fmax"),
    ("NaN tolerance", lambda c, h, p: h.poles(tol=NAN), ValueError, "tol"),
    ("infinite radius", lambda c, h, p: c.analyze(radius=INF), ValueError, "radius"),
    ("NaN MOSFET ratio", lambda c, h, p: bliv.Mosfet(cgs_per_gm=NAN), ValueError, "cgs_per_gm"),
    ("NaN value factor", lambda c, h, p: c.with_scaled_values([NAN] * c.counts.elements),
     ValueError, "factors"),
    ("NaN Monte Carlo variability",
     lambda c, h, p: bliv.plan_montecarlo(c, node=6, variability=NAN), ValueError,
     "Variability"),
    ("sample before the study", lambda c, h, p: p.sample_circuit(-1), ValueError,
     "Sample -1 is outside the study's samples 0..3"),
    ("sample after the study", lambda c, h, p: p.sample_circuit(4), ValueError,
     "Sample 4 is outside"),
    ("run beyond the study", lambda c, h, p: p.run(0, 5), ValueError, "outside the study"),
    ("path of another type", lambda c, h, p: bliv.read(5), TypeError, "must be a path"),
    ("NUL in a path", lambda c, h, p: bliv.read("a\0b.net"), ValueError, "NUL"),
    ("mask path of another type", lambda c, h, p: bliv.plan_montecarlo(c, mask=3.5), TypeError,
     "mask"),
    ("pickled state of another kind", lambda c, h, p: bliv.MonteCarloPartial((1, 2)),
     ValueError, "state"),
]


@pytest.mark.parametrize("what,call,expected,words", HOSTILE, ids=[x[0] for x in HOSTILE])
def test_hostile_arguments_raise_type_value_or_bliv_errors(biquad, h, plan, what, call, expected,
                                                           words):
    with pytest.raises(expected) as caught:
        call(biquad, h, plan)
    assert type(caught.value) is not RuntimeError
    assert words in str(caught.value)


def test_a_path_the_file_system_spells_in_bytes_is_read_as_spelt(tmp_path):
    name = os.fsdecode(os.fsencode(str(tmp_path)) + b"/caf\xe9.net")
    with open(os.fsencode(name), "wb") as f, open(example("si_biquad.net"), "rb") as source:
        f.write(source.read())
    assert bliv.read(name).counts.nodes == 8
    missing = name[:-4] + "-missing.net"
    with pytest.raises(bliv.Error) as caught:
        bliv.read(missing)
    assert caught.value.path == missing
    assert caught.value.message == f"File {missing} not found"


@pytest.fixture(scope="module")
def unreadable(tmp_path_factory):
    """Files that cannot be read, by what the message says of them."""
    d = tmp_path_factory.mktemp("unreadable")
    (d / "folder").mkdir()
    huge = d / "huge.dat"
    huge.write_text("0 1\n")
    os.truncate(huge, (16 << 20) + 1)
    os.mkfifo(d / "pipe")
    return [(str(d / "absent.dat"), "not found"), (str(d / "folder"), "is a directory"),
            ("/dev/zero", "is too large"), (str(huge), "is too large"),
            (str(d / "pipe"), "is a pipe without a writer")]


READERS = [
    ("signal file", lambda c, h, path: h.transient(input="file", signal=path)),
    ("netlist", lambda c, h, path: bliv.read(path)),
    ("group file", lambda c, h, path: c.with_selection(groups=path)),
    ("mask", lambda c, h, path: bliv.plan_montecarlo(c, node=6, samples=2, mask=path)),
]


@pytest.mark.parametrize("what,call", READERS, ids=[r[0] for r in READERS])
def test_a_file_that_cannot_be_read_is_an_error_saying_what_is_wrong(biquad, h, unreadable, what,
                                                                     call):
    for path, failure in unreadable:
        with pytest.raises(bliv.Error) as caught:
            call(biquad, h, path)
        assert (caught.value.message, caught.value.path) == (f"File {path} {failure}", path)


# The child sends itself SIGINT from a second thread once that thread, released by the main
# thread just before the call, gets the GIL: the main thread gives it up only inside the
# computation (a switch interval of 1000 s takes it from no one). The call would run for
# seconds: its poll must stop it, and the KeyboardInterrupt carries the points done.
INTERRUPTED = """
import json, os, signal, sys, threading, time
import numpy as np
import bliv
h = bliv.read(sys.argv[1]).analyze(sens_node=6).transfer(6)
f = np.linspace(0.001, 0.5, int(sys.argv[3]))
deviations = sys.argv[2] == "freq with deviations"
go, sent = threading.Event(), []
def interrupt():
    go.wait()
    sent.append(time.monotonic())
    os.kill(os.getpid(), signal.SIGINT)
threading.Thread(target=interrupt).start()
sys.setswitchinterval(1000)
try:
    go.set()
    h.freq(f, deviations=deviations)
except KeyboardInterrupt as e:
    latency = time.monotonic() - sent[0]
    p = e.partial
    print(json.dumps({"complete": p.complete, "points": len(p.frequency),
                      "same": bool((p.frequency == f[:len(p.frequency)]).all()),
                      "latency_s": latency}))
"""


@pytest.mark.parametrize("call,points", [("freq", 4_000_000), ("freq with deviations", 1_000_000)])
def test_ctrl_c_stops_a_long_call_and_keeps_the_points_done(call, points):
    done = subprocess.run([sys.executable, "-c", INTERRUPTED, example("si_biquad.net"), call,
                           str(points)], capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    report = json.loads(done.stdout)
    assert not report["complete"] and 0 < report["points"] < points, report
    assert report["same"]
    print(f"{call}: stopped {report['latency_s'] * 1000:.1f} ms after SIGINT, "
          f"{report['points']} of {points} points done")
