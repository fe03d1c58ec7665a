// The inverse transform and the clean-up of the interpolated polynomials.
#include "polynomials/interpolation.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "base/number_text.h"

// Turns the samples of each polynomial into coefficients in place, then scales, trims and
// normalises them. InterpolateStore builds one transform plan and one table of radius powers and
// shares them over the whole store. The denominator has to go first, because its clean-up sets the
// normaliser that divides the numerators after it. The samples are overwritten on the way, so a
// store can't be interpolated twice from the same data.
int ReverseBits(int a, int m) {
    int sum = 0;
    // The weight starts at N/2 and halves while the bit position climbs: a = 3 with m = 3 adds 4,
    // then 2, and gives 6.
    int weight = (1 << m) / 2;
    for (int bit = 0; bit < m; ++bit) {
        if ((a >> bit) & 1) sum += weight;
        weight /= 2;
    }
    return sum;
}

// N must equal 2^m and must not exceed MaxSamplePoints, the fixed length of the tables.
TransformPlan MakeTransformPlan(int N, int m) {
    TransformPlan plan;
    plan.N = N;
    plan.m = m;
    const Extended twoPi = 2 * std::numbers::pi_v<Extended>;
    for (int q = 0; q < N; ++q) {
        const Extended theta = twoPi * q / N;
        plan.twiddleRe[q] = std::cos(theta);
        // The minus sign gives e^(-j theta): for N = 4 the twiddles are 1, -j, -1 and j, up to
        // rounding.
        plan.twiddleIm[q] = -std::sin(theta);
        plan.reversed[q] = ReverseBits(q, m);
    }
    return plan;
}

void InverseTransform(const TransformPlan& plan, double* re, double* im) {
    const int N = plan.N;
    for (int s = plan.m - 1; s >= 0; --s) {
        const int half = 1 << s;
        for (int g = 0; g <= N - 1; g += 2 * half) {
            const int q = plan.reversed[g / half];
            const Extended wRe = plan.twiddleRe[q];
            const Extended wIm = plan.twiddleIm[q];
            for (int l = 0; l < half; ++l) {
                const int a = g + l;
                const int b = a + half;
                const Extended bRe = re[b], bIm = im[b];
                Extended tRe = 0, tIm = 0;
                if (!((wRe == 0 && wIm == 0) || (bRe == 0 && bIm == 0))) {
                    tRe = wRe * bRe - wIm * bIm;
                    tIm = wRe * bIm + wIm * bRe;
                }
                const Extended aRe = re[a] + tRe;
                const Extended aIm = im[a] + tIm;
                re[a] = static_cast<double>(aRe);
                im[a] = static_cast<double>(aIm);
                re[b] = static_cast<double>(aRe - 2 * tRe);
                im[b] = static_cast<double>(aIm - 2 * tIm);
            }
        }
    }
    for (int i = 0; i < N; ++i) {
        const int r = plan.reversed[i];
        if (i < r) {
            std::swap(re[i], re[r]);
            std::swap(im[i], im[r]);
        }
    }
    // Dividing by a power of two is exact, so the quotient rounded once to double is the
    // product with 1 / N, rounded once: the same bits without a division.
    const double reciprocal = 1.0 / N;
    for (int i = 0; i < N; ++i) {
        re[i] *= reciprocal;
        im[i] *= reciprocal;
    }
}

// The radius must be positive for the logarithm. Entries from N upwards stay 0 and must not be
// used as divisors.
std::array<Extended, MaxSamplePoints> RadiusPowers(Extended radius, int N) {
    std::array<Extended, MaxSamplePoints> powers{};
    const Extended logRadius = std::log(radius);
    for (int i = 0; i < N; ++i) powers[i] = std::exp(i * logRadius);
    return powers;
}

// Works on the real parts alone and leaves p.imaginary as the transform left it. The radius comes
// off first, so that the threshold compares true coefficients.
void CleanUpPolynomial(Polynomial& p, int N, const std::array<Extended, MaxSamplePoints>& powers,
                       const CleanUpParameters& parameters, PolynomialRole role,
                       double& normaliser) {
    double* c = p.coefficients;
    int degree = N - 1;
    // On a circle of radius r, coefficient i comes out multiplied by r^i. At radius 1.1, c[2] is
    // divided by 1.21; c[0] has the factor 1 and is skipped.
    for (int i = 1; i <= N - 1; ++i) c[i] = static_cast<double>(c[i] / powers[i]);
    double largest = 0;
    for (int i = 0; i <= N - 1; ++i) largest = std::max(largest, std::fabs(c[i]));
    // The limit is relative to the polynomial's own largest coefficient: 5000 with a dispersion of
    // 1e6 clears those below 0.005.
    const Extended threshold = largest / parameters.dispersion;
    for (int i = 0; i <= N - 1; ++i) {
        if (std::fabs(c[i]) < threshold) c[i] = 0;
    }
    while (degree > 0 && c[degree] == 0) --degree;
    // Read after the trimming, so c[degree] is the highest coefficient that survived. Dividing
    // numerators and denominator by one value leaves their ratio unchanged.
    if (role == PolynomialRole::Denominator) normaliser = c[degree];
    for (int i = 0; i <= degree; ++i) {
        c[i] = static_cast<double>(static_cast<Extended>(c[i]) / normaliser);
    }
    // Tested after the division, so the minimum is measured in units of the normaliser.
    // Coefficients above c[0] may keep their values, but degree 0 puts them out of use.
    if (parameters.minimumNonZero > std::fabs(c[degree])) {
        degree = 0;
        c[0] = 0;
    }
    p.degree = static_cast<std::int16_t>(degree);
}

namespace {

// Most numerators of a large circuit are sampled as exactly zero, and all of them with the
// same bits. The transform and the clean-up of such samples give one result, kept here the
// first time and copied for the others.
class ZeroNumerators {
  public:
    explicit ZeroNumerators(int N) : N_(N) {}

    // The samples are all zeros with the bits of the kept ones: p receives the kept result.
    bool CopyKept(Polynomial& p) const {
        // The comparison is by bits because == takes -0 and +0 as equal, while the transform may
        // give results of different sign for them.
        if (!kept_ || !SameBits(p.coefficients, inputRe_) || !SameBits(p.imaginary, inputIm_)) {
            return false;
        }
        std::memcpy(p.coefficients, outputRe_.data(), Bytes());
        std::memcpy(p.imaginary, outputIm_.data(), Bytes());
        p.degree = degree_;
        return true;
    }
    // Before a transform: whether these samples are all zeros, and so worth keeping.
    bool AllZero(const Polynomial& p) const {
        for (int i = 0; i < N_; ++i) {
            if (p.coefficients[i] != 0 || p.imaginary[i] != 0) return false;
        }
        return true;
    }
    // Has to run before the transform, which overwrites the samples.
    void KeepInput(const Polynomial& p) {
        std::memcpy(inputRe_.data(), p.coefficients, Bytes());
        std::memcpy(inputIm_.data(), p.imaginary, Bytes());
    }
    void KeepOutput(const Polynomial& p) {
        std::memcpy(outputRe_.data(), p.coefficients, Bytes());
        std::memcpy(outputIm_.data(), p.imaginary, Bytes());
        degree_ = p.degree;
        // Raised once input and output are both stored; until then CopyKept finds no match.
        kept_ = true;
    }

  private:
    std::size_t Bytes() const { return sizeof(double) * static_cast<std::size_t>(N_); }
    bool SameBits(const double* a, const std::array<double, MaxSamplePoints>& b) const {
        return std::memcmp(a, b.data(), Bytes()) == 0;
    }

    int N_;
    bool kept_ = false;
    std::array<double, MaxSamplePoints> inputRe_{}, inputIm_{}, outputRe_{}, outputIm_{};
    std::int16_t degree_ = 0;
};

}  // namespace

void InterpolateStore(PolynomialStore& store, const CleanUpParameters& parameters,
                      MessageSink& sink) {
    const TransformPlan plan = MakeTransformPlan(store.N, store.m);
    const auto powers = RadiusPowers(parameters.radius, store.N);
    auto transform = [&](Polynomial& p, PolynomialRole role) {
        InverseTransform(plan, p.coefficients, p.imaginary);
        CleanUpPolynomial(p, store.N, powers, parameters, role, store.normaliser);
    };
    // Set up after the denominator: the kept result depends on its normaliser.
    ZeroNumerators zeros(store.N);
    auto interpolate = [&](Polynomial& p, PolynomialRole role) {
        // The denominator bypasses the kept result, since its clean-up must run to set the
        // normaliser.
        if (role == PolynomialRole::Denominator) return transform(p, role);
        if (zeros.CopyKept(p)) return;
        const bool zero = zeros.AllZero(p);
        // Zeros with other sign bits than the kept ones replace the kept pair, so one pattern is
        // held at a time.
        if (zero) zeros.KeepInput(p);
        transform(p, role);
        if (zero) zeros.KeepOutput(p);
    };
    sink.writeLine("Interpolating the denominator");
    interpolate(store.denominator, PolynomialRole::Denominator);
    sink.writeLine("Condition number: " + RealToText(store.normaliser, 10, -1));
    const int count = store.E * store.P;
    for (int network = 0; network < 2; ++network) {
        std::vector<Polynomial>& table = network == 0 ? store.normal : store.adjoint;
        sink.append("Interpolating the " + IntToText(count) + " numerators of the " +
                    (network == 0 ? "normal" : "adjoint") + " network");
        // A dot before each numerator: the log shows how far the interpolation has got.
        for (Polynomial& p : table) {
            sink.append(".");
            interpolate(p, PolynomialRole::Numerator);
        }
        sink.append("\r\n");
    }
}
