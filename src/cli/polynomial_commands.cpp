// poly and roots: the polynomials of a network function and their roots.
#include <cmath>
#include <cstdio>

#include "cli/commands.h"
#include "cli/form_fields.h"
#include "cli/pipeline.h"
#include "cli/progress_options.h"
#include "cli/root_rows.h"

namespace cli {

namespace {

// Builds the result documents of two subcommands from the same chain of circuit, analysis and
// transfer function. RunPoly tabulates the coefficients of denominator and numerator, while
// RunRoots finds poles and zeros and lets AddRoots turn them into rows with derived figures. Both
// fill the document's text with the engine's listings first and return before building a table
// when only the listing is wanted. In RunRoots the chosen plane steers the search, the check for
// zeros and the figures alike, so it is settled before the others.
void AddLines(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

// A figure that does not exist is an empty field.
Cell FigureCell(double value) {
    return std::isnan(value) ? Cell() : Cell(value);
}

// Appends one row per root, in the order of the result. The index starts again at 1 on each call,
// so poles and zeros are numbered separately, and a result without roots adds nothing.
void AddRoots(Table& table, const char* kind, const bliv::RootsResult& result, int phases,
              double samplingFrequencyHz, double tolerance) {
    int index = 0;
    for (const std::complex<double>& w : result.roots) {
        const RootFigures f = FiguresOf(w, phases, samplingFrequencyHz, tolerance);
        table.rows.push_back({kind, ++index, w.real(), w.imag(), f.magnitude, f.angleDegrees,
                              FigureCell(f.f0Hz), FigureCell(f.q), f.unitDistance});
    }
}

}  // namespace

Document RunPoly(const Arguments& args) {
    const bliv::Circuit circuit = LoadCircuit(args);
    const bliv::Analysis analysis = AnalyseCircuit(circuit, args);
    const bliv::TransferFunction transfer = TransferOf(analysis, args);
    const int P = transfer.phases();

    Document document;
    // --json outranks --listing: with both given, the head entries and the table are still built.
    const bool listingOnly = args.Has("listing") && !args.Has("json");
    if (!listingOnly) Describe(document, circuit, &transfer);
    if (!listingOnly && analysis.settling().finite)
        document.about.emplace_back("settling_degree", analysis.settling().degree);
    AddLines(document.text, analysis.DenominatorListing());
    AddLines(document.text, transfer.Listing());
    document.textInCsv = listingOnly;
    if (listingOnly) return document;

    Table table{"coefficients", {"part", "power_of_w", "coefficient"}, {}};
    const std::vector<double> d = transfer.Denominator();
    // The denominator has only powers of w that are multiples of P, so d[i] belongs to power P *
    // i: with P = 2, the entries 0, 1, 2 are listed as powers 0, 2, 4.
    for (std::size_t i = 0; i < d.size(); ++i)
        table.rows.push_back({"denominator", static_cast<long>(P * i), d[i]});
    // A global numerator has a coefficient for each power of w, so the index is the power itself.
    // A partial one steps by P like the denominator but starts at its shift: with P = 2 and shift
    // 1 the powers are 1, 3, 5. When Partial() yields no value, the table has denominator rows
    // only.
    if (transfer.selection().type == NumeratorType::Global) {
        const std::vector<double> a = transfer.Numerator();
        for (std::size_t k = 0; k < a.size(); ++k)
            table.rows.push_back({"numerator", static_cast<long>(k), a[k]});
    } else if (const std::optional<bliv::PartialNumerator> partial = transfer.Partial()) {
        for (std::size_t i = 0; i < partial->coefficients.size(); ++i)
            table.rows.push_back(
                {"numerator", static_cast<long>(P * i + partial->shift), partial->coefficients[i]});
    }
    document.tables.push_back(std::move(table));
    return document;
}

Document RunRoots(const Arguments& args) {
    bliv::RootOptions rootOptions = RootOptionsOf(args);
    rootOptions.plane = ChoiceField<bliv::RootPlane>(
        args, "plane", {{"w", bliv::RootPlane::W}, {"z", bliv::RootPlane::Z}}, bliv::RootPlane::W);
    const ProgressText progress(args);
    // Only the sampling frequency is taken from the sweep options; AddRoots needs it for the
    // figures.
    const double fs = static_cast<double>(SweepOptionsOf(args).samplingFrequencyHz);
    const bliv::Circuit circuit = LoadCircuit(args);
    const bliv::Analysis analysis = AnalyseCircuit(circuit, args);
    const bliv::TransferFunction transfer = TransferOf(analysis, args);

    const bliv::RootsResult poles = transfer.Poles(rootOptions, progress.progress());
    progress.EndLine();
    // A zero numerator (or, in z, one that is no polynomial of z) has no zeros to look for:
    // the poles are listed all the same, and the reason is noted.
    const std::string noZeros = transfer.ZerosProblem(rootOptions.plane);
    // Stays without roots when there are no zeros to look for, so the later AddRoots call adds no
    // zero rows and the listing holds just the note.
    bliv::RootsResult zeros;
    if (noZeros.empty()) {
        zeros = transfer.Zeros(rootOptions, progress.progress());
        progress.EndLine();
    } else {
        // Written directly rather than through the progress object, so --quiet does not silence
        // the reason.
        std::fprintf(stderr, "* %s\n", noZeros.c_str());
        zeros.listing.push_back("* " + noZeros);
    }

    Document document;
    const bool listingOnly = args.Has("listing") && !args.Has("json");
    if (!listingOnly) {
        Describe(document, circuit, &transfer);
        document.about.emplace_back("fs_hz", fs);
        document.about.emplace_back("plane", rootOptions.plane == bliv::RootPlane::Z ? "z" : "w");
        if (!noZeros.empty()) document.about.emplace_back("zeros", noZeros);
    }
    AddLines(document.text, poles.listing);
    AddLines(document.text, zeros.listing);
    document.textInCsv = listingOnly;
    if (listingOnly) return document;
    Table table{
        "roots",
        {"kind", "index", "re", "im", "magnitude", "angle_deg", "f0_hz", "q", "unit_distance"},
        {}};
    // In z the roots are those of z itself.
    const int phases = rootOptions.plane == bliv::RootPlane::Z ? 1 : transfer.phases();
    const double tolerance = static_cast<double>(rootOptions.errorTolerance);
    AddRoots(table, "pole", poles, phases, fs, tolerance);
    AddRoots(table, "zero", zeros, phases, fs, tolerance);
    document.tables.push_back(std::move(table));
    return document;
}

}  // namespace cli
