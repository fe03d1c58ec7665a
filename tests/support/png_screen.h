// A screenshot written by the program, read back as the colour numbers it was drawn with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct Screen {
    int width = 0, height = 0;
    std::vector<unsigned char> index;  // colour number per pixel, row-major
    int At(int x, int y) const { return index[static_cast<std::size_t>(y) * width + x]; }
};

// False when the file is missing, damaged or not a palette image.
bool ReadScreen(const std::string& path, Screen& screen);
