// The Newton root finder. Coefficients and the approximation are kept as 64-bit reals; every
// expression is evaluated in extended precision and rounded when it is stored.
#include "polynomials/root_finder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "base/complex_arith.h"
#include "base/extended.h"
#include "base/number_text.h"
#include "polynomials/root_polish.h"

namespace {

constexpr Extended Pi = 3.141592653589793238462643383279502884L;
// Unsuccessful Newton steps before the stall report.
constexpr int StallSteps = 50;
// Next starting points: a complex root is followed by its conjugate, a real one by a point
// just above the real axis; after a multiple root the start moves a little to the left.
constexpr double ConjugateThreshold = 0.01;
constexpr double RealRootRestart = 0.1;
constexpr double MultipleRootShift = 0.01;
// Relative move away from a point where the derivative is exactly zero.
constexpr double FlatPointStep = 1e-3;

using Work = std::array<double, RootWorkLength>;

struct Search {
    Work a{}, b{};            // real and imaginary parts of the current polynomial
    Work savedA{}, savedB{};  // the polynomial before the first derivative step
    int n = 0;                // current degree
    double xr = 0, xi = 0;    // approximation
    double errorTol = 0, magnitudeTol = 0;
    int k = 0;  // derivative steps taken at the current point: multiplicity - 1
    int iterations = 0;
};

void ShiftDown(Search& s) {
    for (int i = 0; i <= s.n; ++i) {
        s.a[i] = s.a[i + 1];
        s.b[i] = s.b[i + 1];
    }
}

// Stores x as roots n + k down to n.
void StoreRoots(const Search& s, RootList& roots, const RootSink& sink) {
    for (int index = s.n + s.k; index >= s.n; --index) {
        roots.re[index] = s.xr;
        roots.im[index] = s.xi;
        sink.append(IntToText(index) + " ");
    }
}

// Divides by z - x and drops the remainder.
void Deflate(Search& s) {
    const Complex x{s.xr, s.xi};
    for (int i = s.n - 1; i >= 1; --i) {
        const Complex t = ComplexMul({s.a[i + 1], s.b[i + 1]}, x);
        s.a[i] = static_cast<double>(t.re + s.a[i]);
        s.b[i] = static_cast<double>(t.im + s.b[i]);
    }
    s.n -= 1;
    ShiftDown(s);
}

// The k-th derivative divided by n(n-1)...: monic again, one degree lower.
void TakeDerivative(Search& s) {
    for (int i = 1; i <= s.n; ++i) {
        s.a[i - 1] = static_cast<double>(Extended(i) * s.a[i] / s.n);
        s.b[i - 1] = static_cast<double>(Extended(i) * s.b[i] / s.n);
    }
    s.n -= 1;
}

struct Evaluation {
    double vr, vi;  // p(x)
    double dr, di;  // p'(x)
};

Evaluation Horner(const Search& s) {
    const Complex x{s.xr, s.xi};
    double vr = s.a[s.n], vi = s.b[s.n];
    double dr = vr, di = vi;
    for (int i = s.n - 1; i >= 0; --i) {
        const Complex t = ComplexMul({vr, vi}, x);
        vr = static_cast<double>(t.re + s.a[i]);
        vi = static_cast<double>(t.im + s.b[i]);
        if (i > 0) {
            const Complex u = ComplexMul({dr, di}, x);
            dr = static_cast<double>(u.re + vr);
            di = static_cast<double>(u.im + vi);
        }
    }
    return {vr, vi, dr, di};
}

// v/d for d != 0; the second form avoids squaring large parts.
void NewtonStep(const Evaluation& v, double& sr, double& si) {
    const Extended vr = v.vr, vi = v.vi, dr = v.dr, di = v.di;
    if (dr == 0 || di == 0) {
        const Extended m = dr * dr + di * di;
        sr = static_cast<double>((vr * dr + vi * di) / m);
        si = static_cast<double>((vi * dr - vr * di) / m);
    } else {
        const Extended m = dr / di + di / dr;
        sr = static_cast<double>((vr / di + vi / dr) / m);
        si = static_cast<double>((vi / di - vr / dr) / m);
    }
}

void ReportStall(Search& s, double e, double vAbs, double dAbs, const RootSink& sink) {
    sink.writeLine("\r\n* Convergence problems.");
    if (s.k > 0) sink.writeLine("* Root of multiplicity " + IntToText(s.k + 1));
    sink.writeLine("  Present error:       " + RealToText(e, 21, -1));
    sink.writeLine("  Polynomial magnitude:" + RealToText(vAbs, 21, -1));
    sink.writeLine("  Derivative magnitude:" + RealToText(dAbs, 21, -1));
    sink.writeLine("  Tol. for magnitudes: " + RealToText(s.magnitudeTol, 21, -1));
    sink.writeLine("  Real approximation:  " + RealToText(s.xr, 21, 15));
    sink.writeLine("  Imag approximation:  " + RealToText(s.xi, 21, 15));
    const double base = s.errorTol > 0 ? s.errorTol : std::numeric_limits<double>::denorm_min();
    s.errorTol = static_cast<double>(Extended(10) * base);
    sink.writeLine("  Tol. for error increased to " + RealToText(s.errorTol, 21, -1));
}

}  // namespace

RootSearchResult FindRoots(const RootSearch& search, const RootSink& sink, RootList& roots) {
    assert(search.degree >= 0 && search.degree < RootWorkLength && "degree beyond the work arrays");
    Search s;  // about 16 KB: no allocation
    const int loaded = std::min<int>(static_cast<int>(search.coefficients.size()), RootWorkLength);
    std::copy_n(search.coefficients.begin(), loaded, s.a.begin());
    s.n = std::min(search.degree, loaded - 1);
    // A leading coefficient of exactly zero cannot be made 1: such terms are not there.
    while (s.n > 0 && s.a[s.n] == 0) s.n -= 1;

    RootSearchResult result;
    s.errorTol = search.errorTolerance;
    s.magnitudeTol = search.magnitudeTolerance;
    s.xr = search.realApprox;
    s.xi = search.imagApprox;
    result.errorTolerance = s.errorTol;
    roots.count = static_cast<std::int16_t>(s.n);

    const bool inZ = search.source == RootSource::StorePolynomial;
    if (s.n < 1) {
        if (!(inZ && search.shift > 0 && s.a[0] != 0)) {
            sink.writeLine("* No roots to compute");
            return result;
        }
        sink.writeLine(IntToText(search.shift) + " roots at z^(1/" + IntToText(search.phases) +
                       ")=0");
        MapToFractionalPlane(roots, search.phases, search.shift);
        result.status = RootStatus::Found;
        return result;
    }

    const int fullDegree = s.n;
    if (!search.monic) {
        const Extended lead = s.a[s.n];
        for (int i = 0; i <= s.n; ++i) s.a[i] = static_cast<double>(s.a[i] / lead);
    }
    s.b.fill(0);
    sink.append("Computing...");

    // Roots at the origin, taken off together: one shift of the coefficients by their count.
    int origin = 0;
    while (s.n - origin > 1 && s.a[origin] == 0) {
        roots.re[s.n - origin] = 0;
        roots.im[s.n - origin] = 0;
        sink.append(IntToText(s.n - origin) + " ");
        origin += 1;
    }
    if (origin > 0) {
        s.n -= origin;
        std::copy(s.a.begin() + origin, s.a.begin() + origin + s.n + 1, s.a.begin());
        std::copy(s.b.begin() + origin, s.b.begin() + origin + s.n + 1, s.b.begin());
    }

    double e = 0;
    for (;;) {
        if (sink.keyWaiting()) {
            sink.writeLine("\r\n* Interrupted");
            result.status = RootStatus::Interrupted;
            result.errorTolerance = s.errorTol;
            return result;
        }
        if (s.n <= 1) {
            const Extended a0 = s.a[0], b0 = s.b[0], a1 = s.a[1], b1 = s.b[1];
            const Extended m = a1 * a1 + b1 * b1;
            // + 0 turns the -0 of a zero root into 0.
            s.xr = static_cast<double>(-(a0 * a1 + b0 * b1) / m + 0);
            s.xi = static_cast<double>(-(b0 * a1 - a0 * b1) / m + 0);
            StoreRoots(s, roots, sink);
            break;
        }

        const Evaluation v = Horner(s);
        const double dAbs = std::fabs(v.dr) + std::fabs(v.di);
        const double vAbs = std::fabs(v.vr) + std::fabs(v.vi);

        if (dAbs < s.magnitudeTol && vAbs < s.magnitudeTol) {
            // Value and slope both vanish: a multiple root; go on with the derivative.
            if (s.k == 0) {
                s.savedA = s.a;
                s.savedB = s.b;
            }
            TakeDerivative(s);
            s.k += 1;
            sink.append("+");
            continue;
        }

        if (v.dr == 0 && v.di == 0) {
            // A flat point that is no root: the Newton step is undefined, so move off it.
            const double step = FlatPointStep * (1 + std::fabs(s.xr) + std::fabs(s.xi));
            s.xr += step;
            s.xi += step;
        } else {
            double sr = 0, si = 0;
            NewtonStep(v, sr, si);
            s.xr = static_cast<double>(Extended(s.xr) - sr);
            s.xi = static_cast<double>(Extended(s.xi) - si);
            e = static_cast<double>(Extended(std::fabs(sr)) + std::fabs(si));

            if (e < s.errorTol) {
                StoreRoots(s, roots, sink);
                if (s.k > 0) {
                    s.a = s.savedA;
                    s.b = s.savedB;
                    s.n += s.k;
                }
                for (int i = 0; i <= s.k; ++i) Deflate(s);
                s.xi = std::fabs(s.xi) > ConjugateThreshold ? -s.xi : RealRootRestart;
                if (s.k > 0) s.xr = static_cast<double>(Extended(s.xr) - MultipleRootShift);
                if (sink.nextStart) sink.nextStart(s.xr, s.xi);
                s.k = 0;
                s.iterations = 0;
                continue;
            }
        }

        s.iterations += 1;
        if (s.iterations > StallSteps) {
            ReportStall(s, e, vAbs, dAbs, sink);
            result.stallReports += 1;
            s.iterations = 0;
            if (search.maxRelaxations > 0 && result.stallReports >= search.maxRelaxations) {
                result.status = RootStatus::GaveUp;
                result.errorTolerance = s.errorTol;
                return result;
            }
        }
    }

    sink.writeLine("");
    if (search.polish) PolishRoots(search.coefficients.first(loaded), fullDegree, roots);
    if (inZ) MapToFractionalPlane(roots, search.phases, search.shift);
    result.status = RootStatus::Found;
    result.errorTolerance = s.errorTol;
    return result;
}

void MapToFractionalPlane(RootList& roots, int phases, int shift) {
    assert(roots.count * phases + shift <= RootCapacity && "more roots than a root list holds");
    RootList mapped;
    int next = 1;
    auto add = [&](double re, double im) {
        if (next > RootCapacity) return;
        mapped.re[next] = re;
        mapped.im[next] = im;
        next += 1;
    };
    for (int i = 0; i < shift; ++i) add(0, 0);
    for (int i = 1; i <= roots.count; ++i) {
        const Extended re = roots.re[i], im = roots.im[i];
        Extended theta;
        if (re == 0) {
            theta = im >= 0 ? Pi / 2 : -Pi / 2;
        } else {
            theta = std::atan(im / re);
            if (re < 0 && im > 0) theta += Pi;
            if (re < 0 && im <= 0) theta -= Pi;
        }
        const bool origin = re == 0 && im == 0;
        const Extended rho = origin ? 0 : std::exp(std::log(std::sqrt(re * re + im * im)) / phases);
        for (int q = 1; q <= phases; ++q) {
            if (origin) {
                add(0, 0);
                continue;
            }
            const Extended phi = (2 * (q - 1) * Pi + theta) / phases;
            add(static_cast<double>(rho * std::cos(phi)), static_cast<double>(rho * std::sin(phi)));
        }
    }
    mapped.count = static_cast<std::int16_t>(next - 1);
    roots = mapped;
}
