"""Monte Carlo tolerance analysis: the selected elements' values drawn around their nominal
values, every sample a full analysis and sweep, on every core of this machine or spread over
a dask.distributed cluster."""
import math

from . import _bliv

_D = _bliv._field_defaults  # the forms' defaults, one row per field


def montecarlo(source, *, node=None, select=None, groups=None, samples=1000, seed=1,
               threads=None, spread=None, distribution="normal",
               combination=_D["combination"], variability=_D["variability"], percentiles=None,
               mask=None, worst=10, fmin=_D["fmin"], fmax=_D["fmax"], segments=_D["segments"],
               scale=_D["scale"], unit=_D["unit"], fs=None, sampling=None, client=None,
               chunk=None, progress=None):
    """A Monte Carlo tolerance study of a network function's frequency response.

    Each selected element's value is multiplied by (1 + delta). Statistic: delta = sigma u,
    u a standard normal variate (or uniform on [-sqrt 3, sqrt 3], the same standard
    deviation); the elements of one lettered group share one u per sample, '*' elements draw
    their own; sigma is `variability` or the element's own `spread`. Deterministic: one
    sample with every selected element at +sigma (the signed sum). Every sample is a full
    analysis and sweep of the perturbed circuit. Sample i of a seed draws the same numbers
    wherever and in whatever order it is computed, so the result does not depend on
    `threads`, on a cluster or on `chunk`: it is the same bit for bit.

    Parameters
    ----------
    source : Circuit or TransferFunction
        A Circuit is analysed with the form's defaults for output node `node` (default 1);
        a TransferFunction keeps its analysis options and numerator. Either way the analysis
        is made for sensitivities of the output node (the first-order band needs them).
    node : int, optional
        "Output node", for a Circuit only.
    select, groups
        The elements varied and their groups, as TransferFunction.sensitivities takes them
        (default: the circuit's selection, its transconductors).
    samples : int
        The study's size (default 1000; deterministic: 1).
    seed : int
        0..2**64 - 1 (default 1).
    threads : int, optional
        Worker threads on this machine (default: every core). With `client`: the threads of
        each chunk on its worker (default 1, the worker's own threads running chunks side by
        side).
    spread : dict, optional
        Element name -> its own sigma (relative), instead of `variability`.
    distribution : {'normal', 'uniform'}
    combination : {'statistic', 'deterministic'}
    variability : float, optional
        V, the relative sigma of every element without its own spread (default 0.05).
    percentiles : array-like, optional
        In percent (default 0.135, 2.275, 50, 97.725, 99.865: the median and +-2, +-3 sigma
        of a normal). They need every sample's values, 16 bytes per sample and point; an
        empty list keeps none (mean, std, minimum and maximum come from exact sums).
    mask : path or sequence, optional
        A gain mask: a mask file (lines "fmin fmax lower_db upper_db", '-' for an absent
        limit) or rows (fmin, fmax, lower_db, upper_db) with None for an absent limit; the
        frequencies in `unit`. Gives the yield.
    worst : int
        How many of the samples of least margin the yield lists (default 10).
    fmin, fmax, segments, scale, unit, fs, sampling
        The sweep, as TransferFunction.sweep (default 151 points from 0.01 to 3 Hz); fs and
        sampling default to a TransferFunction's own, and to 1 Hz and 'sh' for a Circuit.
    client : distributed.Client, optional
        Runs the samples on the cluster's workers in chunks. Each worker builds the plan
        again from the netlist's text and the options (the plan is pickled), computes its
        chunks and sends back their exact sums (and, with percentiles, their gains and
        phases), which are combined here.
    chunk : int, optional
        Samples per chunk with `client` (default: about four chunks per worker thread).
    progress : callable, optional
        progress(done, total): on this machine about ten times a second, with `client` once
        per finished chunk; always on the calling thread.

    Returns
    -------
    MonteCarloResult
        Per frequency point: `gain` and `phase` statistics (nominal, mean, std, percentiles
        of shape (levels, points), minimum, maximum, first_order, ratio) as numpy arrays, and
        `mask_yield` with a mask.

    Raises
    ------
    KeyboardInterrupt
        Ctrl+C stops the study cleanly: the workers stop (a cluster's pending chunks are
        cancelled) and KeyboardInterrupt is raised with the statistics of the samples
        finished so far as its ``.result`` (``result.complete`` is False,
        ``result.samples`` the prefix held; a Ctrl+C once every sample is done, while
        they are combined, carries the complete statistics)::

            try:
                r = bliv.montecarlo(h, samples=100000)
            except KeyboardInterrupt as stop:
                r = stop.result

        An exception of `progress` stops it alike and carries the same ``.result``.
    bliv.Error
        An unknown element or a negative spread (bliv.OptionError, also a ValueError), no
        selected element, a malformed mask file (with .path and .line), a failing sample
        ("Sample i: ...").
    bliv.MemoryLimitError
        Also a MemoryError: the samples' values that percentiles need (16 bytes per sample
        and point, held by this process) would not fit in its memory; the message says how
        much they need. With ``percentiles=[]`` a study of any size keeps only a bounded
        summary per point. Memory exhausted otherwise raises MemoryError.
    """
    plan = _bliv.plan_montecarlo(
        source, node=node, select=select, groups=groups, samples=samples, seed=seed,
        spread=spread, distribution=distribution, combination=combination,
        variability=variability, percentiles=percentiles, mask=mask, worst=worst, fmin=fmin,
        fmax=fmax, segments=segments, scale=scale, unit=unit, fs=fs, sampling=sampling)
    if client is None:
        try:
            partial = plan.run(threads=threads, progress=progress)
        except BaseException as stop:
            if not hasattr(stop, "partial"):
                raise
            stop.result = plan.combine([stop.partial])
            raise
        return _combined(plan, [partial])
    return _on_cluster(plan, client, chunk, 1 if threads is None else threads, progress)


def _combined(plan, partials):
    # A Ctrl+C while the statistics are being combined is raised once they are: it then
    # carries them as .result, as one during the samples does.
    try:
        return plan.combine(partials)
    except KeyboardInterrupt as stop:
        stop.result = plan.combine(partials)
        raise


def _run_chunk(plan, first, last, threads):
    return plan.run(first, last, threads=threads)


def _chunks(samples, size):
    return [(first, min(first + size, samples)) for first in range(0, samples, size)]


def _on_cluster(plan, client, chunk, threads, progress):
    from distributed import as_completed

    if chunk is None:
        slots = max(1, sum(client.nthreads().values()))
        chunk = max(1, math.ceil(plan.samples / (4 * slots)))
    if not isinstance(chunk, int) or isinstance(chunk, bool) or chunk < 1:
        raise ValueError(f"chunk must be a positive number of samples, not {chunk!r}")
    # This process receives and holds every chunk: a study that cannot fit here stops now.
    plan.check_memory()
    # Sent once to every worker, which unpickles it: the plan built again from its text.
    shared = client.scatter(plan, broadcast=True)
    futures = [client.submit(_run_chunk, shared, first, last, threads, pure=False)
               for first, last in _chunks(plan.samples, chunk)]
    partials, done = [], 0
    try:
        for future in as_completed(futures):
            partial = future.result()
            partials.append(partial)
            done += partial.count
            if progress is not None:
                progress(done, plan.samples)
    except BaseException as stop:
        client.cancel(futures)
        stop.result = plan.combine(partials)
        raise
    return _combined(plan, partials)
