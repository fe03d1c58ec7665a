"""Circuit.with_scaled_values: element values multiplied by factors given by name (any case,
the others unchanged) or as one factor per element; a name that is not an element's is the
engine's error."""
import pytest

import bliv
from conftest import example


@pytest.fixture(scope="module")
def circuit():
    return bliv.read(example("si_biquad.net"))


def values(circuit):
    return {e.name: e.value for e in circuit.elements}


SCALINGS = [
    ("one by name", {"Gm_M12": 1.01}, {"Gm_M12": 1.01}),
    ("any case", {"gm_m12": 0.5, "CGSM12": 2.0}, {"Gm_M12": 0.5, "CgsM12": 2.0}),
    ("none", {}, {}),
]


@pytest.mark.parametrize("name,factors,scaled", SCALINGS, ids=[s[0] for s in SCALINGS])
def test_values_scaled_by_name_match_the_list_form(circuit, name, factors, scaled):
    by_name = circuit.with_scaled_values(factors)
    as_list = circuit.with_scaled_values([scaled.get(e.name, 1.0) for e in circuit.elements])
    assert values(by_name) == values(as_list)
    for element, value in values(circuit).items():
        assert values(by_name)[element] == value * scaled.get(element, 1.0)


BAD = [
    ("unknown element", {"GM_X": 1.1}, bliv.OptionError, "Unknown element GM_X"),
    ("one element twice", {"Gm_M12": 1.1, "GM_M12": 1.2}, ValueError, "Gm_M12 twice"),
    ("not a name", {12: 1.1}, TypeError, "element names"),
    ("not a number", {"Gm_M12": "big"}, TypeError, "real numbers"),
    ("list of another length", [1.0, 2.0], bliv.OptionError, "value factors, got 2"),
]


@pytest.mark.parametrize("name,factors,error,text", BAD, ids=[b[0] for b in BAD])
def test_bad_factors_are_refused(circuit, name, factors, error, text):
    with pytest.raises(error, match=text):
        circuit.with_scaled_values(factors)
