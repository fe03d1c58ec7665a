// Frequency response, sensitivities and the output spectrum of a transfer function.
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/number_text.h"
#include "engine/analysis_data.h"
#include "engine/fault_check.h"
#include "engine/option_range.h"
#include "responses/output_harmonics.h"
#include "responses/response_problems.h"

namespace bliv {

namespace {

// Points evaluated together by the kernel.
constexpr int PointBatch = 16;

// Runs in the initialiser list of ResponseContext, so a bad sampling frequency is refused before
// any units are derived from it.
SweepUnits UnitsOf(const SweepOptions& options) {
    ThrowProblem(SamplingFrequencyProblem(options.samplingFrequencyHz));
    return SweepUnitsOf(options);
}

SensitivityPoint PointOf(const ResponsePoint& p) {
    return {p.z, p.w, p.n, p.d};
}

// The result under construction. Its arrays get their full length at once because the kernel
// writes through raw pointers into them. The order is Curve, then the points, then Scale, then
// Truncate, after which r is moved out.
struct Arrays {
    explicit Arrays(std::size_t n, bool deviations) {
        r.frequency.assign(n, 0);
        r.gainDb.assign(n, 0);
        r.phaseDegrees.assign(n, 0);
        r.delaySeconds.assign(n, 0);
        // NaN marks an exact delay that was not computed, which a 0 could not be told from.
        r.exactDelaySeconds.assign(n, std::numeric_limits<double>::quiet_NaN());
        if (deviations) {
            r.gainDeviation.assign(n, 0);
            r.phaseDeviation.assign(n, 0);
        }
    }
    // The curve through which the sweep kernels write into these arrays.
    ResponseCurve Curve(ResponseCurve curve) {
        // These pointers hold only while the vectors keep their storage, so nothing may grow them
        // between this call and the last batch. The curve comes in by value, which leaves the
        // context's own curve without output arrays.
        curve.gain = r.gainDb.data();
        curve.phase = r.phaseDegrees.data();
        curve.delay = r.delaySeconds.data();
        return curve;
    }
    // Stores the deviations of point i, per unit until Scale.
    void Store(std::size_t i, const Deviations& d) {
        // Only for arrays constructed with deviations; otherwise both vectors are empty and have
        // no element i.
        r.gainDeviation[i] = d.gainDb;
        r.phaseDeviation[i] = d.phaseDegrees;
    }
    // V times the deviations, as every result gives them. Outside the fault check: a huge V
    // makes an infinite band, not a failed sweep.
    void Scale(double variability) {
        for (double& d : r.gainDeviation) d *= variability;
        for (double& d : r.phaseDeviation) d *= variability;
    }
    void Truncate(std::size_t n) {
        for (auto* v :
             {&r.frequency, &r.gainDb, &r.phaseDegrees, &r.delaySeconds, &r.exactDelaySeconds})
            v->resize(n);
        // Empty means that deviations were not asked for. Resizing regardless would fill them with
        // zeros that look like results.
        if (!r.gainDeviation.empty()) {
            r.gainDeviation.resize(n);
            r.phaseDeviation.resize(n);
        }
    }
    SweepResult r;
};

}  // namespace

// The pieces every response computation shares.
struct ResponseContext {
    // References, not copies: a context serves one call and must not outlive the transfer function
    // whose data it reads.
    const AnalysisData& data;
    const TransferNumerator& transfer;
    const NumeratorOptions& selection;
    SweepUnits units;
    ResponseCurve curve;

    ResponseContext(const AnalysisData& d, const TransferNumerator& t, const NumeratorOptions& s,
                    const SweepOptions& options)
        : data(d), transfer(t), selection(s), units(UnitsOf(options)) {
        curve.numerator = &transfer;
        curve.denominator = &data.store.denominator;
        // A store with P of 0 is treated as having one phase.
        curve.phases = data.store.P > 0 ? data.store.P : 1;
        curve.samplingMode = options.sampling;
        // Finite settling restricts the sampling mode, the network and the use of deviations, and
        // ties the sweep to the sampling frequency the analysis was made with. Both checks sit in
        // the constructor so that each response computation passes through them.
        if (data.settling.finite) {
            ThrowProblem(FiniteSettlingProblem(options.sampling, selection.network,
                                               options.deviations.has_value()));
            ThrowProblem(SettlingFrequencyProblem(data.settling.samplingFrequencyHz,
                                                  options.samplingFrequencyHz));
        }
    }

    // Deviations need the adjoint network of the output node, which the analysis computed
    // for its sensitivity node, and a sampled input.
    void CheckDeviations() const {
        ThrowProblem(DeviationProblem(selection, curve.samplingMode, data.options.sensitivityNode));
    }

    // The node numerators of the deviation steps: one table per computation, so that any
    // number of threads read one analysis at once.
    NumeratorValues Values() const {
        return NumeratorValues(data.circuit.netlist(), data.store, PhaseRangesOf(transfer));
    }

    // Points 0.. of the arrays at the frequencies f, in batches of the kernel: gain, phase,
    // the delay between neighbours, the exact delay when asked and the deviations when the
    // options hold them (V times the per-unit ones). stop() is asked after every batch;
    // returns the points evaluated.
    std::size_t EvaluatePoints(Arrays& arrays, ResponseCurve& curve, const std::vector<Extended>& f,
                               const SweepOptions& options,
                               const std::function<bool()>& stop) const {
        SweepResult& r = arrays.r;
        // Default settings stand in when no deviations were asked for; the scaling at the end then
        // runs over empty arrays and changes nothing.
        const DeviationOptions deviation =
            DeviationOptionsOf(options.deviations.value_or(DeviationSettings{}));
        NumeratorValues values = Values();
        const int count = static_cast<int>(f.size());
        std::vector<ResponsePoint> points(PointBatch);
        // Connected only on request, as Curve leaves it out; otherwise the column keeps the NaN it
        // was filled with.
        if (options.exactDelay) curve.exactDelay = r.exactDelaySeconds.data();
        int done = 0;
        FaultCheck check;
        while (done < count) {
            // The last batch may be short: 40 points go as 16, 16 and 8.
            const int n = std::min(PointBatch, count - done);
            // The frequencies are passed already advanced to this batch, the result array from its
            // start with done beside it. points is reused by each batch, so points[k] belongs to
            // index done + k only until the next call.
            EvaluateCurvePoints(curve, r.frequency.data(), done, f.data() + done, n, units,
                                points.data());
            if (options.deviations)
                for (int k = 0; k < n; ++k)
                    arrays.Store(static_cast<std::size_t>(done + k),
                                 Deviation(values, points[k], deviation, nullptr));
            done += n;
            // No question is asked after the last batch, so a late cancel cannot spoil a finished
            // run. A stop leaves whole batches: after the second of 40 points, 32 are returned.
            if (done < count && stop()) break;
        }
        check.Throw();
        arrays.Scale(deviation.variability);
        return static_cast<std::size_t>(done);
    }

    // Gives per-unit deviations of one point; the callers multiply by the variability. An empty
    // write is passed where no listing is wanted.
    Deviations Deviation(NumeratorValues& values, const ResponsePoint& point,
                         const DeviationOptions& options,
                         const std::function<void(const std::string&)>& write) const {
        bool unknownKind = false;
        const Deviations d = DeviationStep(data.circuit.netlist(), values, PointOf(point), options,
                                           write, unknownKind);
        // The step reports an unknown element kind through a flag, which becomes an error here so
        // that its numbers are not used.
        if (unknownKind) throw Error(ErrorKind::Fatal, UnknownElementKindText);
        return d;
    }
};

SweepResult TransferFunction::Sweep(const SweepOptions& options, const Progress& progress) const {
    ThrowProblem(SweepProblem(options));
    ResponseContext context(*data_, *transfer_, selection_, options);
    const bool deviations = options.deviations.has_value();
    if (deviations) context.CheckDeviations();
    const SweepGrid grid = SweepGridOf(options);

    // Segments have one more end than their number, so 200 segments take 201 points. This length
    // must agree with that of f, whose indices the batches write to.
    Arrays arrays(static_cast<std::size_t>(options.segments) + 1, deviations);
    ResponseCurve curve = arrays.Curve(context.curve);
    // The points go in batches of the kernel (the desktop's RunSweep gives the same
    // frequencies); a cancel request is heard after every batch.
    const std::vector<Extended> f = SweepFrequencies(grid);
    // progress.cancelled may be an empty function, and calling that would throw, hence the test
    // before the call.
    const std::size_t done = context.EvaluatePoints(
        arrays, curve, f, options, [&] { return progress.cancelled && progress.cancelled(); });
    // A cancelled sweep is not an error: the caller gets the points done so far with complete set
    // to false, and Truncate removes the unwritten tail.
    arrays.r.complete = done == f.size();
    arrays.Truncate(done);
    return std::move(arrays.r);
}

SweepResult TransferFunction::ResponseAt(const std::vector<double>& frequencies,
                                         const SweepOptions& options,
                                         const Progress& progress) const {
    // SweepProblem is not consulted here, since the frequencies come from the caller and not from
    // the options' grid.
    ResponseContext context(*data_, *transfer_, selection_, options);
    if (options.deviations) context.CheckDeviations();
    Arrays arrays(frequencies.size(), options.deviations.has_value());
    ResponseCurve curve = arrays.Curve(context.curve);
    const std::vector<Extended> f(frequencies.begin(), frequencies.end());
    // Polled every 64 points: a call of millions of points stops within a fraction of a second.
    int batches = 0;
    const std::size_t done = context.EvaluatePoints(arrays, curve, f, options, [&] {
        // Four batches of 16 make the 64 points, so the 4 depends on PointBatch. The increment
        // must stay first in the condition, or batches would go uncounted.
        return ++batches % 4 == 0 && progress.cancelled && progress.cancelled();
    });
    arrays.r.complete = done == f.size();
    arrays.Truncate(done);
    return std::move(arrays.r);
}

std::vector<std::complex<double>> TransferFunction::Response(const std::vector<double>& frequencies,
                                                             const SweepOptions& options) const {
    const ResponseContext context(*data_, *transfer_, selection_, options);
    const ResponseCurve& curve = context.curve;
    // The feed-through does not vary with the frequency, so it is computed once before the loop,
    // and only when there is no sampling; the other modes are given 0.
    const Extended feedThrough = curve.samplingMode == SamplingMode::None ? FeedThrough(curve) : 0;
    std::vector<std::complex<double>> response;
    response.reserve(frequencies.size());
    FaultCheck check;
    for (const double f : frequencies) {
        const ResponsePoint point = ComputeResponsePoint(curve, f, context.units);
        // point.h is the value before the sampling mode is accounted for; the correction takes the
        // frequency in normalised form.
        const ComplexValue g =
            CorrectSampling(point.h, curve.samplingMode, NormalisedFrequency(f, context.units),
                            curve.phases, feedThrough);
        response.emplace_back(static_cast<double>(g.re), static_cast<double>(g.im));
    }
    check.Throw();
    return response;
}

SensitivityResult TransferFunction::Sensitivities(Extended frequency,
                                                  const SweepOptions& options) const {
    // The context checks finite settling against the deviations in the options, which may be
    // absent here. Sensitivities need them in any case, so this check passes true.
    if (data_->settling.finite)
        ThrowProblem(FiniteSettlingProblem(options.sampling, selection_.network, true));
    ResponseContext context(*data_, *transfer_, selection_, options);
    context.CheckDeviations();
    const DeviationSettings settings = options.deviations.value_or(DeviationSettings{});
    SensitivityResult result;
    result.frequency = static_cast<double>(frequency);
    result.listing = SensitivityListingHead(result.frequency, options.unit);
    const Netlist& netlist = data_->circuit.netlist();
    NumeratorValues values = context.Values();
    FaultCheck check;
    const ResponsePoint point = ComputeResponsePoint(context.curve, frequency, context.units);
    DeviationOptions deviation = DeviationOptionsOf(settings);
    deviation.list = true;
    // The lambda appends each line the step writes after the listing head, so the head must
    // already be in place.
    const Deviations d =
        context.Deviation(values, point, deviation,
                          std::function<void(const std::string&)>(
                              [&](const std::string& line) { result.listing.push_back(line); }));
    result.defined = d.defined;
    // Arrays::Scale takes no part here, so the variability is applied by hand: 0.01 times 50 dB
    // per unit gives 0.5 dB. The elements' own values below stay unscaled.
    result.gainDeviationDb = deviation.variability * d.gainDb;
    result.phaseDeviationDegrees = deviation.variability * d.phaseDegrees;
    if (!d.defined) {
        result.listing.push_back("* Sensitivities undefined: zero N or D");
    } else {
        // One slot per letter a to z. used is kept apart from the sum because complex values can
        // cancel: 0.3 and -0.3 add to 0, yet their group is still reported.
        std::array<std::complex<double>, 26> groups{};
        std::array<bool, 26> used{};
        for (const ElementValue& listed : d.listed) {
            const Element& element = netlist.elements[listed.element];
            const ComplexValue& s = listed.s;
            const std::complex<double> value(static_cast<double>(s.re), static_cast<double>(s.im));
            result.elements.push_back({element.name, element.group, value});
            // Elements with any other group character appear in the element list only. The test
            // also keeps the index within the 26 slots, 'c' giving 2.
            if (element.group >= 'a' && element.group <= 'z') {
                groups[element.group - 'a'] += value;
                used[element.group - 'a'] = true;
            }
        }
        // Walking the slots gives the groups in alphabetical order, whatever the order of the
        // elements.
        for (int g = 0; g < 26; ++g)
            if (used[g]) result.groups.emplace_back(static_cast<char>('a' + g), groups[g]);
    }
    check.Throw();
    return result;
}

SpectrumResult TransferFunction::Spectrum(Extended inputFrequency,
                                          const SweepOptions& options) const {
    ThrowProblem(SpectrumProblem(selection_));
    ResponseContext context(*data_, *transfer_, selection_, options);
    // The inputs point into this object's analysis and are used only within this call.
    HarmonicsInputs inputs;
    inputs.circuit = &data_->circuit.netlist();
    inputs.store = &data_->store;
    inputs.outputNode = selection_.outputNode;
    inputs.ranges = PhaseRangesOf(*transfer_);
    inputs.samplingMode = options.sampling;
    inputs.units = context.units;
    SpectrumResult result;
    const char* unit = FrequencyUnitLabel(options.unit);
    result.listing = SpectrumListingHead(label_, static_cast<double>(inputFrequency), options.unit);
    FaultCheck check;
    for (const HarmonicLine& line :
         OutputHarmonics(inputs, inputFrequency, options.fmin, options.fmax)) {
        // Each harmonic goes into lines as numbers and into listing as text, in the same order;
        // the listing has its head in front, so the indices of the two do not match.
        result.lines.push_back({line.harmonic, line.sign, static_cast<double>(line.frequency),
                                line.gainDb, line.phaseDegrees});
        result.listing.push_back(HarmonicListingLine(line, unit));
    }
    check.Throw();
    return result;
}

}  // namespace bliv
