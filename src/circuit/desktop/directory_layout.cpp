// Directory listing geometry.
#include "circuit/desktop/directory_layout.h"

#include <algorithm>

#include "circuit/netlist_parse.h"
#include "platform/files.h"

// Maps name numbers to canvas positions and back on a grid filled row by row. Both directions must
// use the same column count; a width of 200 gives 200 / 78 = 2 columns.
int DirectoryColumns(int canvasWidth) {
    return std::max(1, canvasWidth / DirectoryColumnWidth);
}

DirectoryPosition DirectoryNamePosition(int n, int columns) {
    return {DirectoryColumnWidth * (n % columns) + DirectoryTextIndent,
            DirectoryLineHeight * (n / columns)};
}

int DirectoryNameAt(int px, int py, int columns, int last) {
    // Truncating division: the few pixels left of the indent still belong to the first column.
    const int column = (px - DirectoryTextIndent) / DirectoryColumnWidth;
    if (column >= columns || px < 0 || py < 0) return -1;
    // With 2 columns, a press at (85, 20) gives column 82 / 78 = 1 and row 17 / 8 = 2, so k = 1 +
    // 2 * 2 = 5.
    const int k = column + ((py - DirectoryTextIndent) / DirectoryLineHeight) * columns;
    return k > last ? -1 : k;
}

std::string PickedFileName(const std::string& mask, const std::string& entry) {
    std::string directory, name, extension;
    platform::SplitPath(mask, directory, name, extension);
    std::string picked = directory + entry;
    if (picked.size() > MaxFileNameLength) picked.resize(MaxFileNameLength);
    return picked;
}
