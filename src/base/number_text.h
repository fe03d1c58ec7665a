// Number-to-text conversions of messages, listings, reports and fields, and two numeric helpers.
#pragma once

#include <string>

#include "base/extended.h"

std::string IntToText(long value);
// Fixed notation with `decimals` digits, or scientific with max(width - 8, 2) significant
// digits when decimals < 0; right-aligned in `width`; at most 40 characters.
std::string RealToText(double value, int width, int decimals);
// The display form of reals in fields and listings: the shorter of 15-decimal fixed text
// (trailing zeros dropped) and scientific text.
std::string FormatReal(Extended value);
// RealToText's fixed form for an axis limit or a readout drawn in `width` characters. Where
// that form would show no significant digit of a non-zero value, or would run past the width
// while a shorter form exists, the value is written as d.ddE-n instead (right-aligned), with
// as many significant digits as the width holds and at least three.
std::string FittedRealText(double value, int width, int decimals);
double Power(Extended a, Extended b);  // exp(b ln a); a > 0

struct GainAndPhase {
    double gainDb;
    double phaseDegrees;
};
GainAndPhase GainPhase(double re, double im);
