"""Failures as Python exceptions: the engine's as bliv.Error with its message, file and line;
bad arguments as ValueError and TypeError."""
import pytest

import bliv
from conftest import example

MALFORMED = """2 A divider with a malformed value
I1 0 1 1
R1 1 2 1x5
R2 2 0 1
"""

# Two switches of one phase joining the same pair of nodes: one merge too many.
FORBIDDEN = """2 Two switches across the same nodes
I1 0 1 1
R1 1 0 1
S1 1 2 1
S2 1 2 1
R2 2 0 1
"""

ENGINE_ERRORS = [
    ("missing file", lambda: bliv.read("no/such/circuit.net"),
     "File no/such/circuit.net not found", "no/such/circuit.net", None, "input"),
    ("malformed number", lambda: bliv.read(MALFORMED, name="divider.net"),
     "Invalid numerical format", "divider.net", 3, "input"),
    ("forbidden circuit", lambda: bliv.read(FORBIDDEN, name="switches.net"),
     "S2: 1(a),2(b),1: Forbidden circuit", "switches.net", 5, "fatal"),
    ("unknown element", lambda: bliv.read(example("si_biquad.net")).with_selection(["GM_X"]),
     "Unknown element GM_X", example("si_biquad.net"), None, "range"),
]


@pytest.mark.parametrize("name,call,message,path,line,kind", ENGINE_ERRORS,
                         ids=[e[0] for e in ENGINE_ERRORS])
def test_engine_errors_carry_message_file_and_line(name, call, message, path, line, kind):
    with pytest.raises(bliv.Error) as caught:
        call()
    error = caught.value
    assert (error.message, error.path, error.line, error.kind) == (message, path, line, kind)
    where = path if line is None else f"{path}:{line}"
    assert str(error) == f"{where}: {message}"


@pytest.fixture(scope="module")
def h(biquad):
    return biquad.analyze().transfer(6)


BAD_ARGUMENTS = [
    ("unknown keyword", lambda h: h.freq([0.1], sampel="sh"), TypeError),
    ("positional option", lambda h: h.freq([0.1], 1.0), TypeError),
    ("text frequencies", lambda h: h.freq(["low", "high"]), TypeError),
    ("2-D frequencies", lambda h: h.freq([[0.1, 0.2]]), ValueError),
    ("unknown sampling", lambda h: h.freq([0.1], sampling="hold"), ValueError),
    ("unknown plane", lambda h: h.poles(plane="s"), ValueError),
    ("response at text frequencies", lambda h: h.response(["low"]), TypeError),
    ("unknown unit", lambda h: h.freq([0.1], unit="khz"), ValueError),
    ("negative fs", lambda h: h.freq([0.1], fs=-1), ValueError),
    ("unknown type", lambda h: h.analysis.transfer(6, type="total"), ValueError),
    ("segments out of range", lambda h: h.sweep(segments=0), ValueError),
    ("node out of range", lambda h: h.analysis.transfer(99), ValueError),
    ("phases out of range", lambda h: bliv.read(example("si_biquad.net"), phases=17),
     ValueError),
    ("mosfet of another type", lambda h: bliv.read(example("si_biquad.net"), mosfet=3),
     TypeError),
    ("unknown input", lambda h: h.transient(input="ramp"), ValueError),
    ("signal of one column", lambda h: h.transient(input="file", signal=[1, 2, 3]), ValueError),
    ("bad save extension", lambda h: bliv.plot.transient(h, save="figure.jpg"), ValueError),
]


@pytest.mark.parametrize("name,call,expected", BAD_ARGUMENTS, ids=[b[0] for b in BAD_ARGUMENTS])
def test_bad_arguments_raise_value_or_type_errors(h, name, call, expected):
    with pytest.raises(expected):
        call(h)


def test_option_errors_are_also_bliv_errors(h):
    with pytest.raises(bliv.OptionError) as caught:
        h.sweep(segments=1000001)
    assert isinstance(caught.value, bliv.Error) and isinstance(caught.value, ValueError)
    assert caught.value.message == '"Segments" must be within 1..1000000, not 1000001'
