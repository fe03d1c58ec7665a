// freq, sens and spectrum: the responses of a network function on the unit circle.
#include <cmath>

#include "cli/commands.h"
#include "cli/form_fields.h"
#include "cli/pipeline.h"

namespace cli {

namespace {

// A value that does not exist (NaN) is an empty field.
Cell FigureOrEmpty(double value) {
    return std::isnan(value) ? Cell() : Cell(value);
}

// Takes the values from the converted options, not from the arguments, so the head names the
// settings the engine was given.
void DescribeSampling(Document& document, const bliv::SweepOptions& options) {
    document.about.emplace_back("unit", UnitText(options.unit));
    document.about.emplace_back("fs_hz", static_cast<double>(options.samplingFrequencyHz));
    document.about.emplace_back("sampling", SamplingText(options.sampling));
}

void DescribeDeviation(Document& document, const bliv::DeviationSettings& settings) {
    document.about.emplace_back("deviation", settings.combination == Combination::Statistic
                                                 ? "statistic"
                                                 : "deterministic");
    document.about.emplace_back("variability", static_cast<double>(settings.variability));
}

}  // namespace

// Sweeps the network function over a frequency grid and lists one row per point. The selection is
// applied to the circuit before the analysis, because SelectionOf returns the circuit that
// everything after it works on.
Document RunFreq(const Arguments& args) {
    bliv::SweepOptions options = SweepOptionsOf(args);
    const bool deviations = args.Has("deviation");
    const bliv::DeviationSettings settings = DeviationSettingsOf(args);
    // The settings are converted in either case but reach the engine only with --deviation. The
    // same flag later decides on the head entries, the extra columns and the extra cells, so these
    // have to change together.
    if (deviations) options.deviations = settings;
    const bliv::Circuit circuit = SelectionOf(LoadCircuit(args), args);
    const bliv::Analysis analysis = AnalyseCircuit(circuit, args);
    const bliv::TransferFunction transfer = TransferOf(analysis, args);
    const bliv::SweepResult sweep = transfer.Sweep(options);

    Document document;
    Describe(document, circuit, &transfer);
    DescribeSampling(document, options);
    if (deviations) DescribeDeviation(document, settings);
    // The header of the desktop's own sweep table, so that the two compare as they are, and
    // the exact group delay beside its difference quotient.
    Table table{"sweep", {"frequency", "gain_db", "phase_deg", "delay_s", "group_delay_s"}, {}};
    // The two names are appended in the order in which the loop below appends the cells; a row has
    // five cells without deviations and seven with them.
    if (deviations) {
        table.columns.push_back("gain_dev_db");
        table.columns.push_back("phase_dev_deg");
    }
    // The result holds parallel arrays: index i is the same grid point in each, and the length of
    // frequency sets the number of rows.
    for (std::size_t i = 0; i < sweep.frequency.size(); ++i) {
        std::vector<Cell> row{sweep.frequency[i], sweep.gainDb[i], sweep.phaseDegrees[i],
                              sweep.delaySeconds[i], FigureOrEmpty(sweep.exactDelaySeconds[i])};
        // The deviation arrays are read only when deviations were requested from the sweep.
        if (deviations) {
            row.emplace_back(sweep.gainDeviation[i]);
            row.emplace_back(sweep.phaseDeviation[i]);
        }
        table.rows.push_back(std::move(row));
    }
    document.tables.push_back(std::move(table));
    return document;
}

// Computes the sensitivities at the single frequency of --freq, along with the deviations that
// follow from the settings. Rows of three kinds share one table: elements, groups and, where
// defined, the total deviations.
Document RunSens(const Arguments& args) {
    // Checked before the netlist is read, so that a forgotten frequency is reported without
    // waiting for an analysis.
    if (!args.Has("freq")) throw UsageError("sens needs --freq");
    const Extended frequency = RealField(args, "freq", "Frequency", 0);
    bliv::SweepOptions options = SweepOptionsOf(args);
    const bliv::DeviationSettings settings = DeviationSettingsOf(args);
    // Set unconditionally, unlike in RunFreq: here the deviations belong to the result without
    // --deviation being given.
    options.deviations = settings;
    const bliv::Circuit circuit = SelectionOf(LoadCircuit(args), args);
    const bliv::Analysis analysis = AnalyseCircuit(circuit, args);
    const bliv::TransferFunction transfer = TransferOf(analysis, args);
    const bliv::SensitivityResult result = transfer.Sensitivities(frequency, options);

    Document document;
    const bool listingOnly = args.Has("listing") && !args.Has("json");
    document.text = result.listing;
    document.textInCsv = listingOnly;
    // The text is already in place, so a run that wants only the listing ends here without head
    // entries or table; --json keeps both.
    if (listingOnly) return document;
    Describe(document, circuit, &transfer);
    DescribeSampling(document, options);
    DescribeDeviation(document, settings);
    document.about.emplace_back("frequency", result.frequency);
    document.about.emplace_back("defined", result.defined ? "yes" : "no");
    Table table{"sensitivities", {"kind", "name", "group", "re", "im"}, {}};
    // The group is a single character and becomes a one-letter string to fit a cell.
    for (const bliv::ElementSensitivity& e : result.elements)
        table.rows.push_back(
            {"element", e.name, std::string(1, e.group), e.value.real(), e.value.imag()});
    // A group has no name of its own, so its letter fills both the name and the group column, and
    // re and im hold the sum for the group.
    for (const auto& [group, sum] : result.groups)
        table.rows.push_back(
            {"group", std::string(1, group), std::string(1, group), sum.real(), sum.imag()});
    // The deviations are real numbers: the value goes under re, while group and im stay empty.
    // When the result is not defined these two rows are left out, and the "defined" entry in the
    // head says "no"; the element and group rows do not depend on it.
    if (result.defined) {
        table.rows.push_back({"deviation", "gain_db", Cell(), result.gainDeviationDb, Cell()});
        table.rows.push_back(
            {"deviation", "phase_deg", Cell(), result.phaseDeviationDegrees, Cell()});
    }
    document.tables.push_back(std::move(table));
    return document;
}

// Lists the output lines the engine finds for one input frequency. Neither a selection nor
// deviations play a part here, so the circuit is analysed as loaded.
Document RunSpectrum(const Arguments& args) {
    const Extended inputFrequency = RealField(args, fields::InputFrequency);
    const bliv::SweepOptions options = SweepOptionsOf(args);
    const bliv::Circuit circuit = LoadCircuit(args);
    const bliv::Analysis analysis = AnalyseCircuit(circuit, args);
    const bliv::TransferFunction transfer = TransferOf(analysis, args);
    const bliv::SpectrumResult result = transfer.Spectrum(inputFrequency, options);

    Document document;
    const bool listingOnly = args.Has("listing") && !args.Has("json");
    document.text = result.listing;
    document.textInCsv = listingOnly;
    if (listingOnly) return document;
    Describe(document, circuit, &transfer);
    DescribeSampling(document, options);
    document.about.emplace_back("input_frequency", static_cast<double>(inputFrequency));
    Table table{"spectrum", {"harmonic", "sign", "frequency", "gain_db", "phase_deg"}, {}};
    // One row per spectral line, in the order the engine returns them; harmonic and sign together
    // tell which line it is.
    for (const bliv::SpectrumLine& line : result.lines)
        table.rows.push_back(
            {line.harmonic, line.sign, line.frequency, line.gainDb, line.phaseDegrees});
    document.tables.push_back(std::move(table));
    return document;
}

}  // namespace cli
