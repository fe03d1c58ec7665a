// poly and roots: the polynomials of a network function and their roots.
#include <cmath>
#include <cstdio>

#include "cli/commands.h"
#include "cli/pipeline.h"
#include "cli/progress_options.h"
#include "cli/root_rows.h"

namespace cli {

namespace {

void AddLines(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

// A figure that does not exist is an empty field.
Cell FigureCell(double value) {
    return std::isnan(value) ? Cell() : Cell(value);
}

void AddRoots(Table& table, const char* kind, const bliv::RootsResult& result, int phases,
              double samplingFrequencyHz) {
    int index = 0;
    for (const std::complex<double>& w : result.roots) {
        const RootFigures f = FiguresOf(w, phases, samplingFrequencyHz);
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
    const bool listingOnly = args.Has("listing") && !args.Has("json");
    if (!listingOnly) Describe(document, circuit, &transfer);
    AddLines(document.text, analysis.DenominatorListing());
    AddLines(document.text, transfer.Listing());
    document.textInCsv = listingOnly;
    if (listingOnly) return document;

    Table table{"coefficients", {"part", "power_of_w", "coefficient"}, {}};
    const std::vector<double> d = transfer.Denominator();
    for (std::size_t i = 0; i < d.size(); ++i)
        table.rows.push_back({"denominator", static_cast<long>(P * i), d[i]});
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
    const bliv::RootOptions rootOptions = RootOptionsOf(args);
    const ProgressText progress(args);
    const double fs = static_cast<double>(SweepOptionsOf(args).samplingFrequencyHz);
    const bliv::Circuit circuit = LoadCircuit(args);
    const bliv::Analysis analysis = AnalyseCircuit(circuit, args);
    const bliv::TransferFunction transfer = TransferOf(analysis, args);

    const bliv::RootsResult poles = transfer.Poles(rootOptions, progress.progress());
    progress.EndLine();
    // A partial numerator that does not exist has no zeros to look for.
    const bool noNumerator =
        transfer.selection().type == NumeratorType::Partial && !transfer.Partial();
    bliv::RootsResult zeros;
    if (noNumerator) {
        zeros.listing = transfer.Listing();
    } else {
        zeros = transfer.Zeros(rootOptions, progress.progress());
        progress.EndLine();
    }

    Document document;
    const bool listingOnly = args.Has("listing") && !args.Has("json");
    if (!listingOnly) {
        Describe(document, circuit, &transfer);
        document.about.emplace_back("fs_hz", fs);
    }
    AddLines(document.text, poles.listing);
    AddLines(document.text, zeros.listing);
    document.textInCsv = listingOnly;
    if (listingOnly) return document;
    Table table{
        "roots",
        {"kind", "index", "re", "im", "magnitude", "angle_deg", "f0_hz", "q", "unit_distance"},
        {}};
    AddRoots(table, "pole", poles, transfer.phases(), fs);
    AddRoots(table, "zero", zeros, transfer.phases(), fs);
    document.tables.push_back(std::move(table));
    return document;
}

}  // namespace cli
