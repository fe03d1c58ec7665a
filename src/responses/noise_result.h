// What a noise analysis gives, as plain values: per point the densities and the rms
// integrated so far, per phase the variances and the covariance each phase leaves, the
// notices and, when asked, each noisy element's share.
#pragma once

#include <optional>
#include <string>
#include <vector>

// One noisy element's part of the integrated noise.
struct NoiseContribution {
    std::string element;
    double meanSquare = 0;  // V^2 over the band
    double rms = 0;         // V
    double share = 0;       // of the total mean square
};

// Lambda_k: the covariance of what phase k's fluctuation leaves behind, over the charges of
// the charge rows of phase k + 1 (C^2) and last the output's own fluctuation (V^2).
struct NoisePhase {
    std::vector<int> chargeRows;
    std::vector<double> covariance;  // (rows + 1)^2, row by row
};

// Every PSD is one-sided in V^2/Hz whatever the frequency unit; the integrals are over Hz.
struct NoiseResult {
    double kT = 0;                    // J, as used
    std::vector<double> frequency;    // in the sweep's unit
    std::vector<double> psdSequence;  // of the sampled sequence, 2 S_seq
    std::vector<double> psd;          // of the output in the sampling mode
    std::vector<double> asd;          // sqrt(psd), V/sqrt(Hz)
    std::vector<double> gain;         // |G| of the frequency response in the same mode
    // Input-referred psd/|G|^2; empty when the numerator has no input (notice), none at a
    // point where G is 0.
    std::vector<std::optional<double>> psdInput;
    std::vector<double> rms;                       // integrated from the first point to this one, V
    std::vector<std::optional<double>> variances;  // per phase position, V^2; none: infinite
    std::vector<NoisePhase> phases;
    double integratedRms = 0;  // V over the whole band
    double whiteFloor = 0;     // S_w, one-sided ("none" mode)
    std::vector<std::string> notices;
    std::vector<NoiseContribution> contributions;  // largest first, with contributions
};
