// The numerator selection and the listings as commands: they read the Numerator Parameters
// form and write to the message log.
#pragma once

#include <string>

#include "polynomials/numerator.h"

// The command forms: read the Numerator Parameters form (and "Minimum non zero value").
NumeratorSelection SelectionFromForm();
const Polynomial* SelectPartialNumerator();
void BuildTransferNumerator();
std::string NumeratorLabel();
// The commands: "denominator" (and the end of "Analyze"), and "List" of Numerator
// Parameters.
void ListDenominator();
void ListNumerator();
