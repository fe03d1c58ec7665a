// The Directory window's listing and picking.
#include "circuit/desktop/directory_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "circuit/desktop/directory_layout.h"
#include "platform/files.h"
#include "platform/raster.h"
#include "shell/forms.h"
#include "ui/events.h"
#include "ui/toolkit.h"

// Lists the names matching the mask on a canvas and turns a left press on one of them into the
// netlist form's file name. DrawDirectory leaves the column count and the last index in one shared
// DirectoryListing, and DirectoryClick uses them to map the press to an index. The names
// themselves are not kept, so each accepted press searches the directory again.
DirectoryListing& CurrentDirectoryListing() {
    static DirectoryListing listing;
    return listing;
}

namespace {}  // namespace

void DrawDirectory(Widget& invoker) {
    Widget& canvas = *Forms().directory.canvas;
    if (&invoker != &canvas) {
        ui::SetCanvasInterior(canvas);
        raster::setfillstyle(raster::SolidFill, canvas.backColor);
        raster::bar(0, 0, canvas.width, canvas.height);
    }
    raster::settextstyle(raster::SmallFont, raster::HorizDir, 4);
    raster::setcolor(canvas.foreColor);
    DirectoryListing& listing = CurrentDirectoryListing();
    // Stored so that a press is resolved with the same column count the names were placed with.
    listing.columns = DirectoryColumns(canvas.width);
    const std::vector<std::string> entries =
        platform::SearchDirectory(Forms().directory.mask->text);
    int n = 0;
    for (const std::string& entry : entries) {
        const DirectoryPosition at = DirectoryNamePosition(n, listing.columns);
        raster::outtextxy(at.x, at.y, entry);
        ++n;
    }
    listing.last = n - 1;
    raster::settextstyle(raster::DefaultFont, raster::HorizDir, 1);
}

void DirectoryClick(Widget& /*canvas*/) {
    const ToolkitState& toolkit = Toolkit();
    if (toolkit.EventCode != LeftPress) return;
    const DirectoryListing& listing = CurrentDirectoryListing();
    const int k = DirectoryNameAt(toolkit.EventX, toolkit.EventY, listing.columns, listing.last);
    if (k < 0) return;
    // The directory is searched again; it may have changed since the listing was drawn.
    const std::string& mask = Forms().directory.mask->text;
    const std::vector<std::string> entries = platform::SearchDirectory(mask);
    if (entries.empty()) return;
    // The index belongs to the drawn listing, so it is held to the new search result: index 9 with
    // only 5 names left takes the name at index 4.
    const std::string& entry = entries[std::min<std::size_t>(k, entries.size() - 1)];
    Widget& filename = *Forms().netlistFile.filename;
    filename.text = PickedFileName(mask, entry);
    SetTitle(filename, filename.title);
}
