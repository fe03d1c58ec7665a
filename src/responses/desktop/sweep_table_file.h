// The desktop's current sweep, points 0..valid count, written as a table file.
#pragma once

#include <string>

enum class SweepTableWrite { Written, NoSweep, Failed };
// Through the whole-file writer; on failure `error` gives the reason.
SweepTableWrite WriteSweepTable(const std::string& path, std::string& error);
