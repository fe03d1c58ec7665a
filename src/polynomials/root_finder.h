// The Newton root finder over plain coefficient arrays: deflation, multiple roots through the
// derivative, relaxation of a stalled search, and the mapping into the z^(1/P) plane.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Roots of one polynomial, always in the z^(1/P) plane; indices 1..count, index 0 unused.
constexpr int RootCapacity = 511;
struct RootList {
    std::array<double, RootCapacity + 1> re{};
    std::array<double, RootCapacity + 1> im{};
    std::int16_t count = 0;
};

// What is searched.
// - StorePolynomial: z^(shift/P) * sum c_i z^i; the search runs in z and the roots are mapped
//   to the z^(1/P) plane at the end, with `shift` roots at the origin in front.
// - FractionalPolynomial: sum c_k (z^(1/P))^k; the roots are already in that plane.
enum class RootSource : std::uint8_t { StorePolynomial, FractionalPolynomial };

// Working arrays of the search: coefficients 0..511.
constexpr int RootWorkLength = 512;

struct RootSearch {
    std::span<const double> coefficients;  // c_0..c_degree at least
    int degree = 0;
    int shift = 0;   // StorePolynomial only
    int phases = 1;  // P
    RootSource source = RootSource::StorePolynomial;
    bool monic = false;  // the leading coefficient is 1 already (the denominator)
    double errorTolerance = 1e-11;
    double magnitudeTolerance = 1e-11;
    double realApprox = 0.9;  // first starting point
    double imagApprox = 0.1;
    // Stall reports (each relaxing the error tolerance tenfold) before the search gives up;
    // 0: it never gives up, as the desktop's search does (a key interrupts it).
    int maxRelaxations = 0;
    // Newton steps on the undeflated polynomial for every root found (in z for a store
    // polynomial, before the mapping). The desktop's search deflates without them.
    bool polish = false;
};

// Where the search reports: `append` continues the progress line, `writeLine` writes a whole
// line (the text without its line end), `keyWaiting` polls the keyboard without reading.
struct RootSink {
    std::function<void(const std::string&)> append;
    std::function<void(const std::string&)> writeLine;
    std::function<bool()> keyWaiting;
    std::function<void(double re, double im)> nextStart;  // optional: each restart point
};

enum class RootStatus : std::uint8_t {
    Found,             // `roots` holds the complete list
    NothingToCompute,  // a constant without shift, or the zero polynomial: `roots` untouched
    Interrupted,       // a key was waiting: `roots` partly filled, not to be used
    GaveUp,            // maxRelaxations reached: `roots` partly filled, not to be used
};

struct RootSearchResult {
    RootStatus status = RootStatus::NothingToCompute;
    double errorTolerance = 0;  // the tolerance in force at the end (raised by stalls)
    int stallReports = 0;
};

// Roots are stored from the highest index down: the first root found takes index n of the
// full degree. Exact zero leading coefficients are dropped before the polynomial is made monic.
// An error tolerance of 0 (or below) is relaxed from the smallest positive double, so a stalled
// search still ends once the tolerance has grown past its steps.
// The key that interrupts a search is left waiting for the caller.
[[nodiscard]] RootSearchResult FindRoots(const RootSearch& search, const RootSink& sink,
                                         RootList& roots);

// Replaces z_1..z_count (roots in z) by their P-th roots, with `shift` roots at the origin in
// front: count becomes count * P + shift.
void MapToFractionalPlane(RootList& roots, int phases, int shift);
