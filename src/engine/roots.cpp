// Poles and zeros of a transfer function with the root finder of the desktop.
#include <cmath>
#include <span>

#include "base/number_text.h"
#include "engine/analysis_data.h"
#include "engine/fault_check.h"
#include "polynomials/root_finder.h"

namespace bliv {

namespace {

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
        FaultCheck check;
        found = FindRoots(search, sink, roots);
        check.Throw();
    }
    if (found.status == RootStatus::GaveUp)
        throw Error(ErrorKind::Numerical, "The root search of " + name + " did not converge");
    if (found.status == RootStatus::Interrupted) throw Error(ErrorKind::Cancelled, "Interrupted");
    if (text)
        result.listing.push_back(title + " roots in the z^(1/" + IntToText(search.phases) +
                                 ") domain:");
    if (found.status == RootStatus::NothingToCompute) return result;
    // The field, not a tolerance relaxed by a stalled search.
    const double tolerance = static_cast<double>(options.errorTolerance);
    for (int i = 1; i <= roots.count; ++i) {
        result.roots.emplace_back(roots.re[i], roots.im[i]);
        if (!text) continue;
        std::string line = "z(" + IntToText(i) + "):" + RealToText(roots.re[i], 21, -1);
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
    return Run(search, options, progress, "Denominator", "the denominator");
}

RootsResult TransferFunction::Zeros(const RootOptions& options, const Progress& progress) const {
    RootSearch search = SearchOf(options, data_->store.P);
    const auto zero = [](const double* c, int degree) {
        for (int i = 0; i <= degree; ++i)
            if (c[i] != 0) return false;
        return true;
    };
    if (selection_.type == NumeratorType::Global) {
        if (zero(transfer_->a.data(), transfer_->degree))
            throw Error(ErrorKind::Range, "No roots to compute");
        search.coefficients = transfer_->a;
        search.degree = transfer_->degree;
        search.source = RootSource::FractionalPolynomial;
    } else {
        if (partial_ == nullptr || zero(partial_->coefficients, partial_->degree))
            throw Error(ErrorKind::Range, "No roots to compute");
        search.coefficients = std::span<const double>(partial_->coefficients, partial_->degree + 1);
        search.degree = partial_->degree;
        search.shift = partial_->shift;
        search.source = RootSource::StorePolynomial;
    }
    return Run(search, options, progress, label_, label_);
}

}  // namespace bliv
