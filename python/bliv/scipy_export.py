"""A transfer function as a scipy.signal discrete-time system."""


def to_scipy(self, fs=1.0):
    """The network function H = N(w)/D(z) as a ``scipy.signal.dlti``.

    For P = 1 (w = z) this is the system in z with ``dt = 1/fs``.

    For P > 1 the system is in w = z^(1/P), the phase-rate variable: numerator ``num`` and
    denominator ``den`` (D(z) with z = w^P), both in descending powers of w, and
    ``dt = 1/(P fs)``, the duration of one phase. A frequency of f Hz is then
    w = exp(2j pi f dt) = exp(2j pi f / (P fs)), exactly where BLIV evaluates N(w)/D(z);
    e.g. ``scipy.signal.dfreqresp(system, w=2 * pi * f * system.dt)``. (``freqz`` reads
    its arrays in powers of 1/w: give it num and den padded with leading zeros to one
    length.)

    The result is H itself, without the sampling correction of the input: BLIV's
    ``freq(..., sampling="impulse")`` is H/P; ``sampling="sh"`` also applies the
    hold of one phase.

    Parameters
    ----------
    fs : float
        Sampling frequency of the clock in Hz.

    Returns
    -------
    scipy.signal.dlti
    """
    import scipy.signal

    if not fs > 0:
        raise ValueError("fs must be a positive sampling frequency in Hz")
    return scipy.signal.dlti(self.num, self.den, dt=1.0 / (max(self.phases, 1) * fs))
