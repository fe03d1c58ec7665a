// The pointer over a frequency-axis plot.
#include "responses/desktop/plot_pointer.h"

#include "base/nearest_pixel.h"
#include "platform/raster.h"
#include "ui/events.h"
#include "ui/toolkit.h"

// Maps the pointer to sweep points and follows a zoom drag. PointAtX measures from column 40, the
// left edge of the plot: with right at 440 and 100 segments a point takes 4 pixels, so x = 48
// gives point 2. FollowZoomDrag keeps its state in the caller's rectangle.
int PointAtX(const PlotTransforms& t, int x, int last) {
    int index = NearestPixel((x - 40) / (static_cast<Extended>(t.right - 40) / t.segments));
    if (index > last) index = last;
    if (index < 0) index = 0;
    return index;
}

void XorZoomRectangle(const ZoomRectangle& zoom) {
    raster::setwritemode(raster::XorPut);
    raster::setcolor(Toolkit().settings.ActiveFaceColor);
    raster::rectangle(zoom.x1, zoom.y1, zoom.x2, zoom.y2);
    raster::setwritemode(raster::CopyPut);
}

ZoomDrag FollowZoomDrag(ZoomRectangle& zoom, int eventCode, int eventButtons, int x, int y) {
    if (zoom.dragging) {
        if (eventCode == PointerDragged) {
            // Erases at the old corner; once x2 and y2 have changed, the old outline could no
            // longer be removed.
            XorZoomRectangle(zoom);
            zoom.x2 = x;
            zoom.y2 = y;
            XorZoomRectangle(zoom);
            return ZoomDrag::Moved;
        }
        if (eventButtons == 0) {
            zoom.dragging = false;
            XorZoomRectangle(zoom);
            // A click without movement has equal corners and so counts as Released.
            return zoom.x1 < zoom.x2 && zoom.y1 < zoom.y2 ? ZoomDrag::Zoomed : ZoomDrag::Released;
        }
        return ZoomDrag::Interrupted;
    }
    if (eventCode != LeftPress) return ZoomDrag::None;
    zoom.dragging = true;
    zoom.x1 = zoom.x2 = x;
    zoom.y1 = zoom.y2 = y;
    XorZoomRectangle(zoom);
    return ZoomDrag::Started;
}
