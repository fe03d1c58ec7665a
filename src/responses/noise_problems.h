// The rules of the noise analysis that every interface shares, as the texts the engine raises
// (empty: no problem) and the notices it gives.
#pragma once

#include <string>

#include "base/extended.h"
#include "polynomials/numerator_selection.h"

// The noise reaches the output through the adjoint network of the output node: the normal
// network, and the adjoint network that the analysis computed for that node.
std::string NoiseSelectionProblem(const NumeratorSelection& selection, int sensitivityNode);
// A positive temperature (or a kT override), a gamma not below 0.
std::string NoiseParameterProblem(Extended temperature, Extended kT, Extended gamma);
// Input-referred noise needs an input waveform: Global, or Partial with j = k.
bool InputReferable(const NumeratorSelection& selection);
inline constexpr char InputReferredNotice[] =
    "input-referred noise needs Global or equal input and output phases";
