// The choices of the Numerator Parameters form as plain data, with the form's defaults.
#pragma once

#include "base/form_fields.h"
#include "base/vocabulary.h"

struct NumeratorSelection {
    int outputNode = static_cast<int>(fields::OutputNode.Integer());    // "Output node"
    NumeratorType type = DefaultValue<NumeratorType>(fields::Type);     // "Type"
    int inputPhase = static_cast<int>(fields::InputPhase.Integer());    // j
    int outputPhase = static_cast<int>(fields::OutputPhase.Integer());  // k
    Network network = DefaultValue<Network>(fields::NetworkChoice);     // "Network"
};
