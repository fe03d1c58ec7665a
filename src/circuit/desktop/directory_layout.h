// Where the Directory window puts each name, which name a press hits, and the file name a
// picked entry gives. Plain arithmetic on canvas pixels, shared by drawing and picking.
#pragma once

#include <string>

constexpr int DirectoryColumnWidth = 78;
constexpr int DirectoryLineHeight = 8;
constexpr int DirectoryTextIndent = 3;

// Names side by side in a canvas of that width; at least one.
int DirectoryColumns(int canvasWidth);

struct DirectoryPosition {
    int x, y;
};
// Top-left corner of name n (from 0), relative to the canvas interior.
DirectoryPosition DirectoryNamePosition(int n, int columns);

// The number of the name under canvas pixel (px, py), or -1 when the press is right of the
// last column or below the last name (last: the number of the last name drawn, -1 if none).
int DirectoryNameAt(int px, int py, int columns, int last);

// The mask's directory part followed by the entry's name, cut to 60 characters.
std::string PickedFileName(const std::string& mask, const std::string& entry);
