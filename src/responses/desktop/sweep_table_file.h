// The desktop's current sweep, points 0..valid count, written as a table file.
#pragma once

#include <string>

// False when no sweep has been made or the file cannot be written.
bool WriteSweepTable(const std::string& path);
