// The desktop's current sweep written as a table file: the noise of the "Noise" window when
// it is open, otherwise the frequency response, points 0..valid count.
#pragma once

#include <string>

enum class SweepTableWrite { Written, NoSweep, Failed };
// Through the whole-file writer; on failure `error` gives the reason.
SweepTableWrite WriteSweepTable(const std::string& path, std::string& error);
