/*
 * Checks a noise request before any analysis: the text functions return the first broken rule's
 * message, and the last function decides only whether noise can be referred to the input.
 */
#include "responses/noise_problems.h"

std::string NoiseSelectionProblem(const NumeratorSelection& selection, int sensitivityNode) {
    if (selection.network == Network::Adjoint) return "The noise analysis needs the normal network";
    if (selection.outputNode != sensitivityNode)
        return "The noise analysis needs \"Output node for sensitivity\" equal to \"Output node\"";
    return {};
}

std::string NoiseParameterProblem(Extended temperature, Extended kT, Extended gamma) {
    // kT != kT is true only for NaN.
    if (kT < 0 || kT != kT) return "kT must not be negative";
    if (kT == 0 && !(temperature > 0)) return "\"Temperature (K)\" must be positive";
    // The negated comparisons here and below reject NaN too.
    if (!(gamma >= 0)) return "\"gamma\" must not be negative";
    return {};
}

bool InputReferable(const NumeratorSelection& selection) {
    return selection.type == NumeratorType::Global || selection.inputPhase == selection.outputPhase;
}
