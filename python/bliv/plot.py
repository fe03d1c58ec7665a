"""Figures of BLIV results with matplotlib: Bode, pole-zero, transient, spectrum, Monte Carlo
and noise.

Each function returns the matplotlib Figure; ``save="name.png"`` or ``"name.svg"`` also
writes it. Give a TransferFunction (the result is computed with the keyword arguments) or a
result computed before (FrequencyResponse, Transient, Spectrum, Noise).
"""
import os

import numpy as np

from . import _bliv
from .pole_pairs import _clusters

_UNIT_LABEL = {"hz": "Hz", "rad/s": "rad/s"}
_D = _bliv._field_defaults  # the forms' defaults, one row per field


def _figure(rows, figsize):
    import matplotlib.pyplot as plt

    fig, axes = plt.subplots(rows, 1, figsize=figsize, sharex=rows > 1, squeeze=False,
                             layout="constrained")
    return fig, axes[:, 0]


def _finish(fig, save, dpi):
    if save is not None:
        extension = os.path.splitext(os.fspath(save))[1].lower()
        if extension not in (".png", ".svg"):
            raise ValueError(f"save must name a .png or .svg file, not {os.fspath(save)!r}")
        fig.savefig(save, dpi=dpi)
    return fig


def _unwrapped(phase_deg):
    return np.degrees(np.unwrap(np.radians(phase_deg)))


def bode(response, f=None, *, fs=None, sampling=None, unit=_D["unit"], scale="log",
         deviations=False, combination=_D["combination"], variability=_D["variability"],
         title=None, label=None, save=None, figsize=(6.4, 7.0), dpi=200):
    """Gain, unwrapped phase and group delay in three panes over a common frequency axis.

    Parameters
    ----------
    response : TransferFunction or FrequencyResponse
    f : array-like, optional
        Frequencies in `unit` for a TransferFunction (default: 600 points from fs/1000 to
        fs/2 Hz, log or linear after `scale`).
    fs, sampling, unit, deviations, combination, variability
        As TransferFunction.freq (fs and sampling default to the transfer function's).
    scale : {'log', 'linear'}
        The frequency axis (log needs positive frequencies).
    title, label : str, optional
        Figure title; legend label of the curve.
    save : str or os.PathLike, optional
        A .png or .svg file to write.

    Returns
    -------
    matplotlib.figure.Figure

    The deviation band, shaded when the response has deviations, is the gain (dB) and phase
    (degrees) plus and minus the deviation (V times the per-unit deviation).
    """
    if scale not in ("log", "linear"):
        raise ValueError(f"scale must be 'log' or 'linear', not {scale!r}")
    if isinstance(response, _bliv.TransferFunction):
        if f is None:
            clock = response.fs if fs is None else fs
            top = clock / 2 if unit.lower() in ("hz", "hertz") else np.pi * clock
            f = (np.geomspace(top / 500, top, 600) if scale == "log"
                 else np.linspace(0, top, 601))
        if title is None:
            title = f"{response.label} of {os.path.basename(response.analysis.circuit.name)}"
        response = response.freq(f, fs=fs, sampling=sampling, unit=unit, deviations=deviations,
                                 combination=combination, variability=variability)
    elif not isinstance(response, _bliv.FrequencyResponse):
        raise TypeError("bode needs a TransferFunction or a FrequencyResponse")
    freq = np.asarray(response.frequency)
    log = scale == "log" and np.all(freq > 0)
    gain, phase = np.asarray(response.gain_db), _unwrapped(response.phase_deg)
    fig, (ax_gain, ax_phase, ax_delay) = _figure(3, figsize)
    ax_gain.plot(freq, gain, color="C0", label=label)
    ax_phase.plot(freq, phase, color="C0")
    ax_delay.plot(freq[1:], np.asarray(response.delay_s)[1:], color="C0")
    if response.gain_deviation is not None:
        v = response.variability
        band_gain = np.asarray(response.gain_deviation)
        band_phase = np.asarray(response.phase_deviation)
        ax_gain.fill_between(freq, gain - band_gain, gain + band_gain, color="C0", alpha=0.25,
                             linewidth=0, label=f"deviation (V = {v:g})")
        ax_phase.fill_between(freq, phase - band_phase, phase + band_phase, color="C0",
                              alpha=0.25, linewidth=0)
        ax_gain.legend(loc="best", fontsize="small")
    elif label is not None:
        ax_gain.legend(loc="best", fontsize="small")
    ax_gain.set_ylabel("Gain (dB)")
    ax_phase.set_ylabel("Phase (deg)")
    ax_delay.set_ylabel("Group delay (s)")
    ax_delay.set_xlabel(f"Frequency ({_UNIT_LABEL.get(response.unit.lower(), response.unit)})")
    for ax in (ax_gain, ax_phase, ax_delay):
        if log:
            ax.set_xscale("log")
        ax.grid(True, which="both", alpha=0.3)
    ax_delay.set_xlim(freq[0], freq[-1])
    if title:
        fig.suptitle(title)
    return _finish(fig, save, dpi)


def _roots_with_counts(roots):
    return _clusters(np.asarray(roots, dtype=complex), 1e-6)


def pole_zero(h, *, title=None, save=None, figsize=(5.6, 5.6), dpi=200, **root_options):
    """Poles (x) and zeros (o) in the w = z^(1/P) plane with the unit circle, equal axes; a
    root found more than once is marked once with its multiplicity.

    Parameters
    ----------
    h : TransferFunction
    title : str, optional
    save : str or os.PathLike, optional
        A .png or .svg file to write.
    **root_options
        Passed to TransferFunction.poles and .zeros.

    Returns
    -------
    matplotlib.figure.Figure
    """
    if not isinstance(h, _bliv.TransferFunction):
        raise TypeError("pole_zero needs a TransferFunction")
    variable = "z" if h.phases == 1 else f"z^(1/{h.phases})"
    fig, (ax,) = _figure(1, figsize)
    theta = np.linspace(0, 2 * np.pi, 721)
    ax.plot(np.cos(theta), np.sin(theta), color="0.5", linewidth=0.8, label="unit circle")
    ax.axhline(0, color="0.8", linewidth=0.6)
    ax.axvline(0, color="0.8", linewidth=0.6)
    extent = 1.0
    try:
        zeros = _roots_with_counts(h.zeros(**root_options))
    except _bliv.Error:  # a numerator without roots to compute
        zeros = []
    poles = _roots_with_counts(h.poles(**root_options))
    for roots, marker, name in ((zeros, "o", "zeros"), (poles, "x", "poles")):
        if not roots:
            continue
        points = np.array([r for r, _ in roots])
        ax.plot(points.real, points.imag, linestyle="none", marker=marker, markersize=8,
                markerfacecolor="none" if marker == "o" else None,
                color="C1" if marker == "o" else "C0", markeredgewidth=1.5, label=name)
        extent = max(extent, float(np.max(np.abs(points))))
        for r, count in roots:
            if count > 1:
                ax.annotate(str(count), (r.real, r.imag), xytext=(6, 6),
                            textcoords="offset points", fontsize="small")
    limit = 1.15 * extent
    ax.set_xlim(-limit, limit)
    ax.set_ylim(-limit, limit)
    ax.set_aspect("equal")
    ax.set_xlabel(f"Re {variable}")
    ax.set_ylabel(f"Im {variable}")
    ax.grid(True, alpha=0.3)
    ax.legend(loc="upper right", fontsize="small")
    ax.set_title(title if title is not None else f"Poles and zeros of {h.label}")
    return _finish(fig, save, dpi)


def transient(response, *, title=None, save=None, figsize=(6.4, 4.2), dpi=200, **kwargs):
    """Input and output of a transient response over time. The points are drawn as the
    engine gives them: a held value is a flat segment and a new phase step a vertical edge.

    Parameters
    ----------
    response : TransferFunction or Transient
        A TransferFunction is simulated with ``transient(**kwargs)``.
    title : str, optional
    save : str or os.PathLike, optional
        A .png or .svg file to write.

    Returns
    -------
    matplotlib.figure.Figure
    """
    if isinstance(response, _bliv.TransferFunction):
        if title is None:
            title = f"Transient response of {response.label}"
        response = response.transient(**kwargs)
    elif not isinstance(response, _bliv.Transient):
        raise TypeError("transient needs a TransferFunction or a Transient")
    fig, (ax,) = _figure(1, figsize)
    ax.plot(response.time, response.input, color="0.45", linewidth=1.0, label="input")
    ax.plot(response.time, response.output, color="C0", linewidth=1.4, label="output")
    ax.set_xlabel("Time (s)")
    ax.set_ylabel("Amplitude")
    ax.set_xlim(response.time[0], response.time[-1])
    ax.grid(True, alpha=0.3)
    ax.legend(loc="best", fontsize="small")
    if title:
        ax.set_title(title)
    return _finish(fig, save, dpi)


def spectrum(response, f_in=None, *, title=None, save=None, figsize=(6.4, 4.2), dpi=200,
             **kwargs):
    """The output spectrum as stems: one line per harmonic, its gain in dB.

    Parameters
    ----------
    response : TransferFunction or Spectrum
        A TransferFunction is evaluated with ``spectrum(f_in, **kwargs)``.
    f_in : float
        Input frequency, for a TransferFunction.
    title : str, optional
    save : str or os.PathLike, optional
        A .png or .svg file to write.

    Returns
    -------
    matplotlib.figure.Figure
    """
    if isinstance(response, _bliv.TransferFunction):
        if f_in is None:
            raise TypeError("spectrum of a TransferFunction needs f_in")
        if title is None:
            title = f"Output spectrum of {response.label}"
        response = response.spectrum(f_in, **kwargs)
    elif not isinstance(response, _bliv.Spectrum):
        raise TypeError("spectrum needs a TransferFunction or a Spectrum")
    freq, gain = np.asarray(response.frequency), np.asarray(response.gain_db)
    fig, (ax,) = _figure(1, figsize)
    if len(freq):
        bottom = np.floor(gain.min() / 10) * 10 - 10
        markers, _, base = ax.stem(freq, gain, bottom=bottom)
        markers.set_markersize(5)
        base.set_color("0.6")
        for f, g, i, s in zip(freq, gain, response.harmonic, response.sign):
            ax.annotate(f"({i},{s:+d})", (f, g), xytext=(0, 5), textcoords="offset points",
                        ha="center", fontsize="x-small")
        ax.set_ylim(bottom, gain.max() + 0.12 * (gain.max() - bottom) + 1)
    ax.set_xlabel(f"Frequency ({_UNIT_LABEL.get(response.unit.lower(), response.unit)})")
    ax.set_ylabel("Gain (dB)")
    ax.grid(True, alpha=0.3)
    if title:
        ax.set_title(title)
    return _finish(fig, save, dpi)


def _central_pairs(levels):
    """Index pairs (low, high) of percentile levels symmetric about 50, widest first."""
    levels = list(levels)
    pairs = []
    for i, low in enumerate(levels):
        for j, high in enumerate(levels):
            if low < 50 and abs(low + high - 100) < 1e-9:
                pairs.append((i, j))
    return sorted(pairs, key=lambda p: levels[p[0]])


def _mask_limits(mask, freq, nominal):
    """Each limit of a gain mask over the part of its range that the sweep covers:
    (frequencies, limit, is_lower), the range's ends included, nominal interpolated there."""
    limits = []
    for fmin, fmax, lower, upper in mask:
        lo, hi = max(fmin, freq[0]), min(fmax, freq[-1])
        if lo > hi:
            continue
        inside = freq[(freq > lo) & (freq < hi)]
        f = np.concatenate(([lo], inside, [hi]))
        for limit, is_lower in ((lower, True), (upper, False)):
            if limit is not None:
                limits.append((f, np.full(f.shape, float(limit)) - np.interp(f, freq, nominal),
                               is_lower))
    return limits


def montecarlo(result, *, relative=False, scale="log", mask=True, title=None, save=None,
               figsize=(6.4, 6.0), dpi=200):
    """Gain and phase of a Monte Carlo study over frequency: the nominal curve, the sampled
    percentile bands (each pair of levels symmetric about 50 %, shaded, the widest lightest)
    and the first-order band (dashed) at the coverage of the widest pair: nominal +/- k times
    the first-order standard deviation, k the normal quantile of that pair (3 for the
    default 0.135 % .. 99.865 %). A deterministic study's first-order band is the signed
    shift, drawn as nominal + shift.

    The phase is unwrapped along the nominal curve, the bands moved with it.

    Parameters
    ----------
    result : MonteCarloResult
    relative : bool
        Draw everything less the nominal curve (dB and degrees of deviation), where bands a
        fraction of a dB wide can be seen.
    mask : bool
        Draw the study's gain mask, when it had one, on the gain axes: each lower and upper
        limit over its range (less the nominal curve when `relative`).
    scale : {'log', 'linear'}
        The frequency axis (log needs positive frequencies).
    title : str, optional
    save : str or os.PathLike, optional
        A .png or .svg file to write.

    Returns
    -------
    matplotlib.figure.Figure
    """
    from statistics import NormalDist

    if not isinstance(result, _bliv.MonteCarloResult):
        raise TypeError("montecarlo needs a MonteCarloResult")
    if scale not in ("log", "linear"):
        raise ValueError(f"scale must be 'log' or 'linear', not {scale!r}")
    freq = np.asarray(result.frequency)
    levels = np.asarray(result.percentiles)
    pairs = _central_pairs(levels)
    statistic = result.combination == "statistic"
    fig, axes = _figure(2, figsize)
    for ax, curve, ylabel, unit in ((axes[0], result.gain, "Gain", "dB"),
                                    (axes[1], result.phase, "Phase", "deg")):
        nominal = np.asarray(curve.nominal)
        shift = _unwrapped(nominal) - nominal if unit == "deg" else 0 * nominal
        if relative:
            shift = -nominal
        nominal = nominal + shift
        percentiles = np.asarray(curve.percentiles) + shift
        for n, (low, high) in enumerate(pairs):
            ax.fill_between(freq, percentiles[low], percentiles[high], color="C0",
                            alpha=0.15 + 0.2 * n / max(len(pairs), 1), linewidth=0,
                            label=f"{levels[low]:g} .. {levels[high]:g} %")
        band = np.asarray(curve.first_order)
        if statistic and pairs:
            k = NormalDist().inv_cdf(levels[pairs[0][1]] / 100)
            ax.plot(freq, nominal - k * band, color="C3", linestyle="--", linewidth=1.0,
                    label=f"first order, +/-{k:.3g} sigma")
            ax.plot(freq, nominal + k * band, color="C3", linestyle="--", linewidth=1.0)
        elif not statistic:
            ax.plot(freq, nominal + band, color="C3", linestyle="--", linewidth=1.0,
                    label="first order, shifted")
        ax.plot(freq, nominal, color="black", linewidth=1.2, label="nominal")
        if unit == "dB" and mask and result.mask is not None:
            for n, (f, limit, is_lower) in enumerate(_mask_limits(result.mask, freq, -shift)):
                ax.plot(f, limit, color="C1", linewidth=1.6, linestyle="-",
                        marker=6 if is_lower else 7, markevery=[0, len(f) - 1],
                        label="gain mask" if n == 0 else None)
        ax.set_ylabel(f"{ylabel} - nominal ({unit})" if relative else f"{ylabel} ({unit})")
        if scale == "log" and np.all(freq > 0):
            ax.set_xscale("log")
        ax.grid(True, which="both", alpha=0.3)
    axes[0].legend(loc="lower left", fontsize="small")
    axes[1].set_xlabel(f"Frequency ({_UNIT_LABEL.get(result.unit.lower(), result.unit)})")
    axes[1].set_xlim(freq[0], freq[-1])
    if title is None:
        title = f"Monte Carlo: {result.samples} samples"
        if result.mask_yield is not None:
            y = result.mask_yield
            title += f", yield {100 * y.fraction:.1f} % ({100 * y.lower95:.1f} .. " \
                     f"{100 * y.upper95:.1f} %)"
    if title:
        fig.suptitle(title)
    return _finish(fig, save, dpi)


def _band_rms(freq_hz, psd):
    """The rms over the points where psd is defined, by the trapezoid rule over Hz."""
    keep = np.isfinite(psd)
    f, p = freq_hz[keep], psd[keep]
    return float(np.sqrt(abs(np.sum(np.diff(f) * (p[1:] + p[:-1]) / 2)))) if len(f) > 1 else 0.0


def noise(result, f=None, *, title=None, save=None, figsize=None, dpi=200, **kwargs):
    """The output noise density over frequency (V/sqrt(Hz), log axes) and, when the result
    has one, the input-referred density (in the input's unit per sqrt(Hz)), each with its
    rms over the band in the legend; below, the elements' contributions as bars of their
    share of the output's mean square, largest on top, when the result has them.

    Parameters
    ----------
    result : TransferFunction or Noise
        A TransferFunction is evaluated with ``noise(f, contributions=True, **kwargs)``.
    f : array-like, optional
        Frequencies for a TransferFunction, as TransferFunction.noise.
    title : str, optional
    save : str or os.PathLike, optional
        A .png or .svg file to write.

    Returns
    -------
    matplotlib.figure.Figure

    Points at f = 0 or with a zero density are left out of the log axes; the rms values are
    those of the whole band, as the result integrates it.
    """
    if isinstance(result, _bliv.TransferFunction):
        if title is None:
            title = f"Noise of {result.label}"
        kwargs.setdefault("contributions", True)
        result = result.noise(f, **kwargs)
    elif not isinstance(result, _bliv.Noise):
        raise TypeError("noise needs a TransferFunction or a Noise")
    elif f is not None or kwargs:
        raise TypeError("noise of a Noise result takes no frequencies or analysis keywords")
    freq = np.asarray(result.f)
    freq_hz = freq if result.unit == "Hz" else freq / (2 * np.pi)
    contributions = result.contributions
    rows = 2 if contributions else 1
    if figsize is None:
        figsize = (6.4, 4.2 + (1.0 + 0.28 * min(len(contributions), 12) if contributions else 0))
    import matplotlib.pyplot as plt

    fig = plt.figure(figsize=figsize, layout="constrained")
    heights = [3, 0.6 + 0.25 * min(len(contributions), 12)] if contributions else [1]
    grid = fig.add_gridspec(rows, 1, height_ratios=heights)
    ax = fig.add_subplot(grid[0])
    shown = freq > 0
    asd = np.asarray(result.asd)
    keep = shown & (asd > 0)
    ax.plot(freq[keep], asd[keep], color="C0", linewidth=1.4,
            label=f"output, {result.integrated_rms:.4g} V rms")
    if result.psd_in is not None:
        psd_in = np.asarray(result.psd_in)
        keep_in = shown & np.isfinite(psd_in) & (psd_in > 0)
        if keep_in.any():
            ax.plot(freq[keep_in], np.sqrt(psd_in[keep_in]), color="C1", linewidth=1.2,
                    linestyle="--",
                    label=f"input-referred, {_band_rms(freq_hz, psd_in):.4g} rms")
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xlabel(f"Frequency ({_UNIT_LABEL.get(result.unit.lower(), result.unit)})")
    ax.set_ylabel("Noise density (V/\u221aHz)")
    ax.grid(True, which="both", alpha=0.3)
    ax.legend(loc="best", fontsize="small")
    if shown.any():
        ax.set_xlim(freq[shown][0], freq[shown][-1])
    if title:
        ax.set_title(title)
    if contributions:
        bars = fig.add_subplot(grid[1])
        top = contributions[:12]
        names = [c.element for c in top][::-1]
        shares = [100 * c.share for c in top][::-1]
        bars.barh(names, shares, color="C0")
        for y, (share, c) in enumerate(zip(shares, top[::-1])):
            bars.annotate(f"{c.rms:.3g} V", (share, y), xytext=(3, 0),
                          textcoords="offset points", va="center", fontsize="x-small")
        bars.set_xlabel("Share of the output's mean square (%)")
        bars.set_xlim(0, max(shares + [1]) * 1.18)
        bars.grid(True, axis="x", alpha=0.3)
        if len(contributions) > len(top):
            bars.set_title(f"largest {len(top)} of {len(contributions)} elements",
                           fontsize="small")
    return _finish(fig, save, dpi)
