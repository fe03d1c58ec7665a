// The inverse transform and the clean-up of the interpolated polynomials.
#include "polynomials/interpolation.h"

#include <cmath>
#include <numbers>

#include "base/number_text.h"

int ReverseBits(int a, int m) {
    int sum = 0;
    int weight = (1 << m) / 2;
    for (int bit = 0; bit < m; ++bit) {
        if ((a >> bit) & 1) sum += weight;
        weight /= 2;
    }
    return sum;
}

TransformPlan MakeTransformPlan(int N, int m) {
    TransformPlan plan;
    plan.N = N;
    plan.m = m;
    const Extended twoPi = 2 * std::numbers::pi_v<Extended>;
    for (int q = 0; q < N; ++q) {
        const Extended theta = twoPi * q / N;
        plan.twiddleRe[q] = std::cos(theta);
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
    for (int i = 0; i < N; ++i) {
        re[i] = static_cast<double>(static_cast<Extended>(re[i]) / N);
        im[i] = static_cast<double>(static_cast<Extended>(im[i]) / N);
    }
}

std::array<Extended, MaxSamplePoints> RadiusPowers(Extended radius, int N) {
    std::array<Extended, MaxSamplePoints> powers{};
    const Extended logRadius = std::log(radius);
    for (int i = 0; i < N; ++i) powers[i] = std::exp(i * logRadius);
    return powers;
}

void CleanUpPolynomial(Polynomial& p, int N, const std::array<Extended, MaxSamplePoints>& powers,
                       const CleanUpParameters& parameters, PolynomialRole role,
                       double& normaliser) {
    double* c = p.coefficients;
    int degree = N - 1;
    for (int i = 1; i <= N - 1; ++i) c[i] = static_cast<double>(c[i] / powers[i]);
    double largest = 0;
    for (int i = 0; i <= N - 1; ++i) largest = std::max(largest, std::fabs(c[i]));
    const Extended threshold = largest / parameters.dispersion;
    for (int i = 0; i <= N - 1; ++i) {
        if (std::fabs(c[i]) < threshold) c[i] = 0;
    }
    while (degree > 0 && c[degree] == 0) --degree;
    if (role == PolynomialRole::Denominator) normaliser = c[degree];
    for (int i = 0; i <= degree; ++i) {
        c[i] = static_cast<double>(static_cast<Extended>(c[i]) / normaliser);
    }
    if (parameters.minimumNonZero > std::fabs(c[degree])) {
        degree = 0;
        c[0] = 0;
    }
    p.degree = static_cast<std::int16_t>(degree);
}

void InterpolateStore(PolynomialStore& store, const CleanUpParameters& parameters,
                      MessageSink& sink) {
    const TransformPlan plan = MakeTransformPlan(store.N, store.m);
    const auto powers = RadiusPowers(parameters.radius, store.N);
    auto interpolate = [&](Polynomial& p, PolynomialRole role) {
        InverseTransform(plan, p.coefficients, p.imaginary);
        CleanUpPolynomial(p, store.N, powers, parameters, role, store.normaliser);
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
