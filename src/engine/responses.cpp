// Frequency response, sensitivities and the output spectrum of a transfer function.
#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "engine/analysis_data.h"
#include "engine/fault_check.h"
#include "engine/option_range.h"
#include "responses/output_harmonics.h"

namespace bliv {

namespace {

// Points evaluated together by the kernel.
constexpr int PointBatch = 16;

const char* UnitLabel(const SweepOptions& options) {
    return options.hertz ? "Hz" : "rd/s";
}

SweepUnits UnitsOf(const SweepOptions& options) {
    if (!(options.samplingFrequencyHz > 0))
        throw Error(ErrorKind::Range, "Sampling frequency must be positive");
    SweepUnits units;
    units.samplingFrequencyHz = static_cast<double>(options.samplingFrequencyHz);
    units.hertz = options.hertz;
    return units;
}

DeviationOptions DeviationOptionsOf(const DeviationSettings& settings) {
    DeviationOptions options;
    options.combination = settings.combination;
    options.variability = static_cast<double>(settings.variability);
    return options;
}

SensitivityPoint PointOf(const ResponsePoint& p) {
    return {p.z, p.w, p.n, p.d};
}

struct Arrays {
    explicit Arrays(std::size_t n, bool deviations) {
        r.frequency.assign(n, 0);
        r.gainDb.assign(n, 0);
        r.phaseDegrees.assign(n, 0);
        r.delaySeconds.assign(n, 0);
        if (deviations) {
            r.gainDeviation.assign(n, 0);
            r.phaseDeviation.assign(n, 0);
        }
    }
    // The curve through which the sweep kernels write into these arrays.
    ResponseCurve Curve(ResponseCurve curve) {
        curve.gain = r.gainDb.data();
        curve.phase = r.phaseDegrees.data();
        curve.delay = r.delaySeconds.data();
        return curve;
    }
    // Stores the deviations of point i.
    void Store(std::size_t i, const Deviations& d) {
        r.gainDeviation[i] = d.gainDb;
        r.phaseDeviation[i] = d.phaseDegrees;
    }
    void Truncate(std::size_t n) {
        for (auto* v : {&r.frequency, &r.gainDb, &r.phaseDegrees, &r.delaySeconds}) v->resize(n);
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
        curve.phases = data.store.P > 0 ? data.store.P : 1;
        curve.samplingMode = options.sampling;
    }

    // Deviation bands need the adjoint network of the output node and a sampled input.
    void CheckDeviations() const {
        if (selection.network == Network::Adjoint || curve.samplingMode == SamplingMode::None ||
            data.options.sensitivityNode != selection.outputNode)
            throw Error(ErrorKind::Range,
                        "Deviations need the normal network, a sampled input and \"Output node "
                        "for sensitivity\" equal to \"Output node\"");
    }

    // The node numerators of the deviation steps: one table per computation, so that any
    // number of threads read one analysis at once.
    NumeratorValues Values() const {
        return NumeratorValues(data.circuit.netlist(), data.store, PhaseRangesOf(transfer));
    }

    Deviations Deviation(NumeratorValues& values, const ResponsePoint& point,
                         const DeviationOptions& options,
                         const std::function<void(const std::string&)>& write) const {
        bool unknownKind = false;
        const Deviations d = DeviationStep(data.circuit.netlist(), values, PointOf(point), options,
                                           write, unknownKind);
        if (unknownKind) throw Error(ErrorKind::Fatal, "?\?!!");
        return d;
    }
};

SweepResult TransferFunction::Sweep(const SweepOptions& options, bool deviations,
                                    const DeviationSettings& settings,
                                    const Progress& progress) const {
    CheckRange("Segments", options.segments, 1, 600);
    ResponseContext context(*data_, *transfer_, selection_, options);
    if (deviations) context.CheckDeviations();
    SweepGrid grid;
    grid.fmin = options.fmin;
    grid.fmax = options.fmax;
    grid.segments = options.segments;
    // No log scale through 0, nor below it: the sweep is then linear, as the form makes it.
    grid.logScale = options.logScale && options.fmin > 0 && options.fmax > 0;

    Arrays arrays(static_cast<std::size_t>(options.segments) + 1, deviations);
    SweepResult& r = arrays.r;
    ResponseCurve curve = arrays.Curve(context.curve);
    const DeviationOptions deviation = DeviationOptionsOf(settings);
    NumeratorValues values = context.Values();

    // The points go in batches of the kernel (the desktop's RunSweep gives the same
    // frequencies); a cancel request is heard after every batch.
    const std::vector<Extended> f = SweepFrequencies(grid);
    const int count = static_cast<int>(f.size());
    std::vector<ResponsePoint> points(PointBatch);
    int done = 0;
    FaultCheck check;
    while (done < count) {
        const int n = std::min(PointBatch, count - done);
        EvaluateCurvePoints(curve, r.frequency.data(), done, f.data() + done, n, context.units,
                            points.data());
        if (deviations) {
            for (int k = 0; k < n; ++k)
                arrays.Store(static_cast<std::size_t>(done + k),
                             context.Deviation(values, points[k], deviation, nullptr));
        }
        done += n;
        if (progress.cancelled && progress.cancelled()) break;
    }
    check.Throw();
    r.complete = done == count;
    arrays.Truncate(static_cast<std::size_t>(done));
    return std::move(arrays.r);
}

SweepResult TransferFunction::ResponseAt(const std::vector<double>& frequencies,
                                         const SweepOptions& options, bool deviations,
                                         const DeviationSettings& settings) const {
    ResponseContext context(*data_, *transfer_, selection_, options);
    if (deviations) context.CheckDeviations();
    Arrays arrays(frequencies.size(), deviations);
    SweepResult& r = arrays.r;
    ResponseCurve curve = arrays.Curve(context.curve);
    const DeviationOptions deviation = DeviationOptionsOf(settings);
    NumeratorValues values = context.Values();
    const int count = static_cast<int>(frequencies.size());
    std::vector<ResponsePoint> points(PointBatch);
    std::vector<Extended> f(PointBatch);
    FaultCheck check;
    for (int done = 0; done < count;) {
        const int n = std::min(PointBatch, count - done);
        std::copy_n(frequencies.begin() + done, n, f.begin());
        EvaluateCurvePoints(curve, r.frequency.data(), done, f.data(), n, context.units,
                            points.data());
        if (deviations) {
            for (int k = 0; k < n; ++k)
                arrays.Store(static_cast<std::size_t>(done + k),
                             context.Deviation(values, points[k], deviation, nullptr));
        }
        done += n;
    }
    check.Throw();
    return std::move(arrays.r);
}

SensitivityResult TransferFunction::Sensitivities(Extended frequency, const SweepOptions& options,
                                                  const DeviationSettings& settings) const {
    ResponseContext context(*data_, *transfer_, selection_, options);
    context.CheckDeviations();
    SensitivityResult result;
    result.frequency = static_cast<double>(frequency);
    result.listing.push_back("Selected sensitivities dLnT(jw)/dLn(x):");
    result.listing.push_back("Frequency:" + RealToText(result.frequency, 13, 6) + " " +
                             UnitLabel(options));
    const Netlist& netlist = data_->circuit.netlist();
    NumeratorValues values = context.Values();
    FaultCheck check;
    const ResponsePoint point = ComputeResponsePoint(context.curve, frequency, context.units);
    DeviationOptions deviation = DeviationOptionsOf(settings);
    deviation.list = true;
    const Deviations d =
        context.Deviation(values, point, deviation,
                          std::function<void(const std::string&)>(
                              [&](const std::string& line) { result.listing.push_back(line); }));
    result.defined = d.defined;
    result.gainDeviationDb = deviation.variability * d.gainDb;
    result.phaseDeviationDegrees = deviation.variability * d.phaseDegrees;
    if (!d.defined) {
        result.listing.push_back("* Sensitivities undefined: zero N or D");
    } else {
        std::array<std::complex<double>, 26> groups{};
        std::array<bool, 26> used{};
        for (const ElementValue& listed : d.listed) {
            const Element& element = netlist.elements[listed.element];
            const ComplexValue& s = listed.s;
            const std::complex<double> value(static_cast<double>(s.re), static_cast<double>(s.im));
            result.elements.push_back({element.name, element.group, value});
            if (element.group >= 'a' && element.group <= 'z') {
                groups[element.group - 'a'] += value;
                used[element.group - 'a'] = true;
            }
        }
        for (int g = 0; g < 26; ++g)
            if (used[g]) result.groups.emplace_back(static_cast<char>('a' + g), groups[g]);
    }
    check.Throw();
    return result;
}

SpectrumResult TransferFunction::Spectrum(Extended inputFrequency,
                                          const SweepOptions& options) const {
    if (selection_.network == Network::Adjoint)
        throw Error(ErrorKind::Range, "The output spectrum needs the normal network");
    ResponseContext context(*data_, *transfer_, selection_, options);
    HarmonicsInputs inputs;
    inputs.circuit = &data_->circuit.netlist();
    inputs.store = &data_->store;
    inputs.outputNode = selection_.outputNode;
    inputs.ranges = PhaseRangesOf(*transfer_);
    inputs.samplingMode = options.sampling;
    inputs.units = context.units;
    SpectrumResult result;
    const char* unit = UnitLabel(options);
    result.listing.push_back("Output spectrum for " + label_);
    result.listing.push_back(
        "Input frequency:" + RealToText(static_cast<double>(inputFrequency), 21, 15) + " " + unit);
    FaultCheck check;
    for (const HarmonicLine& line :
         OutputHarmonics(inputs, inputFrequency, options.fmin, options.fmax)) {
        result.lines.push_back({line.harmonic, line.sign, static_cast<double>(line.frequency),
                                line.gainDb, line.phaseDegrees});
        result.listing.push_back(HarmonicListingLine(line, unit));
    }
    check.Throw();
    return result;
}

}  // namespace bliv
