"""BLIV from Python: exact z-domain network functions of switched-current and
switched-capacitor circuits, with numpy arrays in and out.

    >>> import bliv
    >>> circuit = bliv.read("examples/si_biquad.net", phases=2)
    >>> h = circuit.analyze().transfer(6)
    >>> gain_db, phase_deg, delay_s = h.freq(numpy.linspace(0.001, 0.5, 500), unit="Hz")

Polynomial coefficients are given in descending powers, as numpy and scipy.signal
take them. Every default is the desktop form's: frequencies are in rad/s unless
``unit="Hz"``, a sweep runs from 0.01 to 3; ``fs`` is the clock's sampling frequency in
Hz (one clock period holds all P phases), given once on ``Analysis.transfer(node,
fs=...)`` or on each call. Choice words are read in any case: "rad/s" or "rad", "Hz";
"linear" or "lin", "log"; "sine" or "sin"; "sample/hold" or "sh", "impulse", "none". A
deviation is V times the per-unit deviation of the selected elements: the half-width of
the band, in dB and degrees. Errors of the engine raise :class:`bliv.Error`; bad options
also raise ``ValueError``, a file that cannot be read also ``OSError``
(``FileNotFoundError`` for a missing one), and a computation that would not fit in memory
:class:`bliv.MemoryLimitError`, also a ``MemoryError``.
"""
from ._bliv import (Analysis, Circuit, Counts, CurveStatistics, Element, Error, FileError,
                    FrequencyResponse, MaskYield, MemoryLimitError, MissingFileError,
                    MonteCarloPartial, MonteCarloPlan, MonteCarloResult, Mosfet, Noise,
                    NoiseContribution, OptionError, Sensitivities,
                    Spectrum, Transient, TransferFunction, WorstSample, plan_montecarlo, read)
from .montecarlo import montecarlo
from .pole_pairs import PolePair, pole_pairs
from .scipy_export import to_scipy
from . import plot

TransferFunction.pole_pairs = pole_pairs
TransferFunction.to_scipy = to_scipy

__all__ = ["Analysis", "Circuit", "Counts", "CurveStatistics", "Element", "Error", "FileError",
           "FrequencyResponse", "MaskYield", "MemoryLimitError", "MissingFileError",
           "MonteCarloPartial", "MonteCarloPlan", "MonteCarloResult", "Mosfet", "Noise",
           "NoiseContribution", "OptionError", "PolePair",
           "Sensitivities", "Spectrum", "Transient", "TransferFunction", "WorstSample",
           "montecarlo", "plan_montecarlo", "read"]
