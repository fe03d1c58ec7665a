// The stationary fluctuation of one phase's network E x' + F x = L xi: the real Schur form of
// K = F^-1 E split into its dynamic part (mu != 0, poles s = -1/mu) and its algebraic part
// (mu = 0). The dynamic part's covariance solves T11 S + S T11^T = B1 Q B1^T; the algebraic
// part is a white term D xi, and a term in the derivative of xi (index above 1) is kept apart
// so that the caller can refuse it where it matters. The groups of unknowns that nothing in
// the phase joins are solved one by one and assembled block-diagonally.
#pragma once

#include <complex>
#include <vector>

#include "responses/noise_dense.h"
#include "responses/noise_network.h"

namespace noise {

enum class PhaseStatus { Ok, Singular, Unsettled };

struct PhaseSolution {
    PhaseStatus status = PhaseStatus::Ok;
    std::complex<double> pole;  // Unsettled: the first mode with Re s >= 0
    Matrix z1;                  // the dynamic subspace: x = z1 y1 + ...
    Matrix t11;                 // its Schur block
    Matrix b1;                  // y1's source matrix, one column per source
    Matrix white;               // D: the white part of x per source
    Matrix derivative;          // the part of x in the derivatives of the sources
    Matrix dc;                  // F^-1 L: the transfer at f = 0
    Vector q;                   // the sources' intensities
    double timeScale = 0;       // |K|: the time constants' scale, of the derivative terms
    // The independent groups' diagonal blocks of t11 (and rows of b1, columns of z1).
    struct Block {
        Eigen::Index offset = 0, size = 0;
    };
    std::vector<Block> blocks;
};

// The groups of unknowns no equation, capacitor or source of the phase joins, each in
// increasing order: E, F and L are block-diagonal over them, and each is a problem of its
// own.
std::vector<std::vector<Eigen::Index>> UnknownGroups(const PhaseNetwork& phase);

PhaseSolution SolvePhase(const PhaseNetwork& phase);

// The covariance of readout x through the dynamic part, for the sources of the mask (all
// when empty): R Z1 S Z1^T R^T.
Matrix ReadoutCovariance(const PhaseSolution& solution, const Matrix& readout,
                         const std::vector<int>& columns = {});

}  // namespace noise
