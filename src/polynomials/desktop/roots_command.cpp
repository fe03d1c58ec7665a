// The root-finder commands: read the Poles and Zeros Parameters form, run the search and write
// the message log.
#include "polynomials/desktop/roots_command.h"

#include <cmath>
#include <span>

#include "base/number_text.h"
#include "circuit/desktop/circuit_state.h"
#include "circuit/netlist.h"
#include "polynomials/desktop/numerator_command.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/numerator.h"
#include "shell/form_builder.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {

// Fills the pole and zero lists on demand and prints them to the message log. ListPolesAndZeros
// makes its checks, then ComputeRoots searches just the lists whose validity flag is down. Both
// FindRoots overloads start from the form's settings, add their polynomial and hand over to Run,
// which raises the target's flag when the search reports Found. Those shared flags thus decide
// both what is computed and what is printed.
RootSink MessageLogSink() {
    return {
        [](const std::string& text) { AppendText(MessageLog(), text); },
        [](const std::string& text) { WriteMessage(text); },
        [] { return KeyAvailable(); },
        nullptr,
    };
}

RootSearch FormSettings() {
    const PolesZerosForm& form = Forms().polesZeros;
    RootSearch search;
    search.phases = Circuit().phaseCount;
    search.errorTolerance = static_cast<double>(form.errorTolerance->realValue);
    search.magnitudeTolerance = static_cast<double>(form.magnitudeTolerance->realValue);
    search.realApprox = static_cast<double>(form.realApprox->realValue);
    search.imagApprox = static_cast<double>(form.imagApprox->realValue);
    return search;
}

// The list is recognised by its address, not its contents: a copy of the poles passed here would
// select the zeros' flag.
bool& FlagOf(const RootList& target) {
    return &target == &Poles() ? Validity().polesValid : Validity().zerosValid;
}

// Without Found the flag keeps its previous value; it is not lowered here, so callers rely on it
// being down beforehand.
bool Run(const RootSearch& search, RootList& target) {
    const RootSearchResult result = FindRoots(search, MessageLogSink(), target);
    if (result.status != RootStatus::Found) return false;
    FlagOf(target) = true;
    return true;
}

}  // namespace

bool FindRoots(const Polynomial& source, RootList& target, PolynomialRole role) {
    const bool isDenominator = role == PolynomialRole::Denominator;
    RootSearch search = FormSettings();
    // A polynomial of degree n has n + 1 coefficients, hence the extra element.
    search.coefficients = std::span<const double>(source.coefficients, source.degree + 1);
    search.degree = source.degree;
    search.shift = isDenominator ? 0 : source.shift;
    search.source = RootSource::StorePolynomial;
    search.monic = isDenominator;
    return Run(search, target);
}

bool FindRoots(const TransferNumerator& source, RootList& target) {
    RootSearch search = FormSettings();
    search.coefficients = source.a;
    search.degree = source.degree;
    search.source = RootSource::FractionalPolynomial;
    return Run(search, target);
}

void ComputeRoots() {
    ValidityFlags& flags = Validity();
    if (!flags.polesValid) {
        WriteMessage("Computing roots of denominator");
        FindRoots(Store().denominator, Poles(), PolynomialRole::Denominator);
    }
    // Valid zeros end the work here, before the transfer numerator is rebuilt.
    if (flags.zerosValid) return;
    WriteMessage("Computing roots of " + NumeratorLabel());
    const bool global =
        Chosen<NumeratorType>(*Forms().numerator.type, fields::Type) == NumeratorType::Global;
    if (global) {
        // Must precede the search, which reads the numerator this call leaves in Transfer().
        BuildTransferNumerator();
        FindRoots(Transfer(), Zeros());
        return;
    }
    const Polynomial* partial = SelectPartialNumerator();
    if (partial != nullptr) {
        FindRoots(*partial, Zeros(), PolynomialRole::Numerator);
    } else {
        WriteMessage("* No roots to compute");
    }
}

void ListRoots(const RootList& roots, const std::string& title) {
    WriteMessage(title + " roots in the z^(1/" + IntToText(Circuit().phaseCount) + ") domain:");
    // The field, not a tolerance relaxed by a stalled search.
    const double tolerance = static_cast<double>(Forms().polesZeros.errorTolerance->realValue);
    for (int i = 1; i <= roots.count; ++i) {
        std::string line = "z(" + IntToText(i) + "):" + RealToText(roots.re[i], 21, -1);
        // An imaginary part no larger than the tolerance is left out: at 1e-6, a root with 5e-7
        // prints as real.
        if (std::fabs(roots.im[i]) > tolerance) line += " " + RealToText(roots.im[i], 21, -1) + "j";
        WriteMessage(line);
    }
}

void ListPolesAndZeros(Widget&) {
    if (!CheckAnalysis()) return;
    if (FiniteSettlingRefuses(NetworkIsAdjoint())) return;
    ComputeRoots();
    // The flags are read again after the search, so failed poles do not keep valid zeros from
    // being listed.
    if (Validity().polesValid) ListRoots(Poles(), "Denominator");
    if (Validity().zerosValid) ListRoots(Zeros(), NumeratorLabel());
}
