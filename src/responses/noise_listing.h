// The noise result as text: the command line's CSV columns, the message-log listing and the
// report's table, in the fixed columns of the other listings.
#pragma once

#include <string>
#include <vector>

#include "responses/noise_result.h"

// frequency,psd_seq,psd_out,asd_out,gain,psd_in,rms_to_f with every digit of the doubles;
// psd_in empty where it is undefined.
std::string NoiseTableText(const NoiseResult& result);

// "Variance of phase k: ... V^2" per phase position when they are finite.
std::vector<std::string> NoiseVarianceLines(const NoiseResult& result);
// "Integrated rms noise: ... V".
std::string IntegratedRmsLine(const NoiseResult& result);
// The title line and one line per element, largest first: name, rms (V) and share (%).
std::vector<std::string> ContributionLines(const NoiseResult& result);

// The report's rows, one per point: frequency (21, 15), the output density, the
// input-referred density (blank where undefined) and the rms to the frequency, each with
// width 20 in scientific notation after a blank. CR LF ends every line.
std::string NoiseReportTitles(const char* unitLabel);
std::string NoiseReportRows(const NoiseResult& result);
