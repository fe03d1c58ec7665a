// Poles and zeros of a transfer function with the root finder of the desktop.
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "base/number_text.h"
#include "engine/analysis_data.h"
#include "engine/fault_check.h"
#include "polynomials/root_finder.h"

namespace bliv {

namespace {

// Finds the roots of a transfer function's denominator or selected numerator and lists them. Poles
// and Zeros each fill a RootSearch from the options, point it at a coefficient array and hand it
// to Run, which calls the root finder, turns its status into an exception or a result and formats
// the listing. For the z plane SearchInZ overwrites fields set for the w plane, so it must be
// called after them. The search refers to its coefficients through a span, so the array has to
// outlive Run.
RootSearch SearchOf(const RootOptions& options, int phases) {
    RootSearch search;
    search.phases = phases;
    search.errorTolerance = static_cast<double>(options.errorTolerance);
    search.magnitudeTolerance = static_cast<double>(options.magnitudeTolerance);
    search.realApprox = static_cast<double>(options.realApprox);
    search.imagApprox = static_cast<double>(options.imagApprox);
    search.maxRelaxations = options.maxRelaxations;
    search.polish = options.polish;
    return search;
}

// The numerator as c(z) z^(s/P), c_i of z^i, when all its powers of w = z^(1/P) are s
// modulo P; nothing when it mixes them (or is zero).
std::optional<std::vector<double>> NumeratorInZ(const TransferNumerator& t, int phases) {
    // -1 means no nonzero coefficient has been seen yet. With P = 2, a = {0, 3, 0, 5} has the
    // powers 1 and 3, both of residue 1, and gives c = {3, 5}; a = {1, 1} has residues 0 and 1 and
    // gives nothing. phases is a divisor here and must be at least 1.
    int residue = -1;
    for (int k = 0; k <= t.degree; ++k) {
        if (t.a[k] == 0) continue;
        if (residue < 0) residue = k % phases;
        if (k % phases != residue) return std::nullopt;
    }
    if (residue < 0) return std::nullopt;
    std::vector<double> c;
    // Zeros between the kept powers are copied too, so that the index in c stays the power of z.
    for (int k = residue; k <= t.degree; k += phases) c.push_back(t.a[k]);
    return c;
}

// The comparison with 0 is exact, without a tolerance.
bool IsZeroPolynomial(const double* c, int degree) {
    for (int i = 0; i <= degree; ++i)
        if (c[i] != 0) return false;
    return true;
}

// A polynomial in z searched and listed in z itself.
void SearchInZ(RootSearch& search, std::span<const double> coefficients) {
    // One phase and no shift make a coefficient's index the power of z itself. The tolerances and
    // the monic flag keep what the caller set.
    search.coefficients = coefficients;
    search.degree = static_cast<int>(coefficients.size()) - 1;
    search.shift = 0;
    search.phases = 1;
    search.source = RootSource::FractionalPolynomial;
}

// A search that gave up or was interrupted throws, which discards the roots found until then.
RootsResult Run(const RootSearch& search, const RootOptions& options, const Progress& progress,
                const std::string& title, const std::string& name) {
    RootsResult result;
    RootList roots;
    const bool text = options.listing;
    const RootSink sink{
        [&](const std::string& piece) {
            if (text) result.reports += piece;
            if (progress.append) progress.append(piece);
        },
        [&](const std::string& line) {
            if (text) result.reports += line + "\r\n";
            if (progress.writeLine) progress.writeLine(line);
        },
        [&] { return progress.cancelled && progress.cancelled(); },
        nullptr,
    };
    RootSearchResult found;
    {
        // The check encloses the search alone, and the status is examined only after Throw() has
        // returned; found is declared outside the block to survive it.
        FaultCheck check;
        found = FindRoots(search, sink, roots);
        check.Throw();
    }
    if (found.status == RootStatus::GaveUp)
        throw Error(ErrorKind::Numerical, "The root search of " + name + " did not converge");
    if (found.status == RootStatus::Interrupted) throw Error(ErrorKind::Cancelled, "Interrupted");
    if (text)
        result.listing.push_back(
            title + (options.plane == RootPlane::Z
                         ? std::string(" roots in the z domain:")
                         : " roots in the z^(1/" + IntToText(search.phases) + ") domain:"));
    // The title is already in the listing, so a polynomial without roots to compute still gets its
    // heading.
    if (found.status == RootStatus::NothingToCompute) return result;
    // The field, not a tolerance relaxed by a stalled search.
    const double tolerance = static_cast<double>(options.errorTolerance);
    // The finder's list is read from index 1 to count, so the line "z(1):" belongs to
    // result.roots[0].
    for (int i = 1; i <= roots.count; ++i) {
        result.roots.emplace_back(roots.re[i], roots.im[i]);
        if (!text) continue;
        std::string line = "z(" + IntToText(i) + "):" + RealToText(roots.re[i], 21, -1);
        // Only the text drops a small imaginary part: at a tolerance of 1e-6 a root with imaginary
        // part 1e-9 is printed as real, while result.roots keeps the value.
        if (std::fabs(roots.im[i]) > tolerance) line += " " + RealToText(roots.im[i], 21, -1) + "j";
        result.listing.push_back(std::move(line));
    }
    return result;
}

}  // namespace

RootsResult TransferFunction::Poles(const RootOptions& options, const Progress& progress) const {
    const Polynomial& d = data_->store.denominator;
    RootSearch search = SearchOf(options, data_->store.P);
    search.coefficients = std::span<const double>(d.coefficients, d.degree + 1);
    search.degree = d.degree;
    search.shift = 0;
    search.source = RootSource::StorePolynomial;
    search.monic = true;
    // The span is passed by value, so the field can be both the argument and the target.
    if (options.plane == RootPlane::Z) SearchInZ(search, search.coefficients);
    return Run(search, options, progress, "Denominator", "the denominator");
}

// Returns an empty text when the zeros can be computed.
std::string TransferFunction::ZerosProblem(RootPlane plane) const {
    const bool zero =
        selection_.type == NumeratorType::Global
            ? IsZeroPolynomial(transfer_->a.data(), transfer_->degree)
            : partial_ == nullptr || IsZeroPolynomial(partial_->coefficients, partial_->degree);
    // Tested before the mixing of powers, because NumeratorInZ also returns nothing for a zero
    // numerator, which would then be reported as mixed.
    if (zero) return "No roots to compute";
    const int P = std::max(data_->store.P, 1);
    if (plane == RootPlane::Z && selection_.type == NumeratorType::Global &&
        !NumeratorInZ(*transfer_, P)) {
        const std::string root = "z^(1/" + IntToText(P) + ")";
        return label_ + " mixes the powers of " + root + ": its zeros are in the " + root +
               " plane only";
    }
    return {};
}

RootsResult TransferFunction::Zeros(const RootOptions& options, const Progress& progress) const {
    // This test also establishes what the code below relies on: partial_ is not null in the
    // partial case, and NumeratorInZ yields a value in the z plane.
    const std::string problem = ZerosProblem(options.plane);
    if (!problem.empty()) throw Error(ErrorKind::Range, problem);
    RootSearch search = SearchOf(options, data_->store.P);
    // Declared at function scope because the search keeps a span into it until Run has finished.
    std::optional<std::vector<double>> inZ;
    if (selection_.type == NumeratorType::Global) {
        search.coefficients = transfer_->a;
        search.degree = transfer_->degree;
        search.source = RootSource::FractionalPolynomial;
        if (options.plane == RootPlane::Z) {
            inZ = NumeratorInZ(*transfer_, std::max(data_->store.P, 1));
            SearchInZ(search, *inZ);
        }
    } else {
        search.coefficients = std::span<const double>(partial_->coefficients, partial_->degree + 1);
        search.degree = partial_->degree;
        search.shift = partial_->shift;
        search.source = RootSource::StorePolynomial;
        // The factor z^(shift/P) is a delay of whole phases, no zero of z.
        if (options.plane == RootPlane::Z) SearchInZ(search, search.coefficients);
    }
    return Run(search, options, progress, label_, label_);
}

}  // namespace bliv
