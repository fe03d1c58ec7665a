// LAPACK's ordered real Schur form and Sylvester solver on Eigen matrices.
#pragma once

#include <Eigen/Dense>
#include <complex>
#include <functional>
#include <vector>

// M = Q T Q^T, T quasi-upper triangular, with the eigenvalues for which keep(value, largest
// magnitude of all) holds first.
struct OrderedSchur {
    Eigen::MatrixXd Q, T;
    int leading = 0;                                // how many eigenvalues keep() selected
    std::vector<std::complex<double>> eigenvalues;  // in T's order
    bool ok = true;                                 // false: LAPACK could not reorder
};
OrderedSchur OrderedRealSchur(const Eigen::MatrixXd& M,
                              const std::function<bool(std::complex<double>, double)>& keep);

// X of A X - X B = C, A and B quasi-upper triangular (blocks of Schur forms); false when the
// spectra of A and B are too close for a solution.
bool SolveSylvester(const Eigen::MatrixXd& A, const Eigen::MatrixXd& B, const Eigen::MatrixXd& C,
                    Eigen::MatrixXd& X);
