"""A transfer function as a scipy.signal discrete-time system."""


def to_scipy(self, fs=None):
    """BLIV's own frequency response as a ``scipy.signal.dlti``: N(w)/(P D(z)).

    The system is in w = z^(1/P), the phase-rate variable: numerator ``num / P`` and
    denominator ``den`` (D(z) with z = w^P), both in descending powers of w, and
    ``dt = 1/(P fs)``, the duration of one phase step (for P = 1, the system in z with
    ``dt = 1/fs``). A frequency of f Hz is w = exp(2j pi f dt), exactly where BLIV evaluates
    the response: ``scipy.signal.dfreqresp(system, w=2 * pi * f * system.dt)`` and
    ``freqz`` equal ``response(f, fs=fs, sampling="impulse")``, the function divided by P as
    the frequency response defines it. (``freqz`` reads its arrays in powers of 1/w: give it
    ``system.num`` and ``system.den`` padded with leading zeros to one length.) Its DC gain
    is the value a held output of ``transient()`` settles to after a step. ``sampling="sh"``
    also applies the hold of one phase, which the system leaves out.

    ``transient()`` steps the circuit phase by phase, and each phase has its own numerators,
    so no time-invariant system reproduces it sample for sample. For an input held over each
    clock period (the step, the one-period impulse, a signal constant within each period),
    ``scipy.signal.dlsim`` of the system at phase step n is the mean of ``transient()``'s
    output over the P phase steps n - P + 1 .. n, both taken once per phase step
    (``t.output[::2]`` for ``sampling="sh"``). For a held output (the same in every phase of
    a clock period) that is the output itself at the end of each period.

    Parameters
    ----------
    fs : float, optional
        Sampling frequency of the clock in Hz; default: the transfer function's `fs`.

    Returns
    -------
    scipy.signal.dlti
    """
    import scipy.signal

    if fs is None:
        fs = self.fs
    if not fs > 0:
        raise ValueError("fs must be a positive sampling frequency in Hz")
    P = max(self.phases, 1)
    return scipy.signal.dlti(self.num / P, self.den, dt=1.0 / (P * fs))
