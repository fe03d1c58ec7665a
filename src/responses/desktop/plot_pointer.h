// The pointer over a frequency-axis plot (the frequency response, the noise): the sweep point
// under a column and the zoom rectangle dragged down and to the right.
#pragma once

#include "polynomials/desktop/plot_frame.h"
#include "responses/desktop/frequency_transforms.h"

// The sweep point nearest to pixel column x, within 0..last.
int PointAtX(const PlotTransforms& t, int x, int last);

// The rectangle drawn in exclusive-or: drawn twice it is gone.
void XorZoomRectangle(const ZoomRectangle& zoom);

// What an event did to the zoom rectangle.
enum class ZoomDrag {
    None,         // no drag going on, and the event starts none
    Started,      // a left press: the rectangle follows the pointer from here
    Moved,        // the rectangle follows the pointer
    Released,     // the buttons released over no rectangle drawn down and to the right
    Zoomed,       // the buttons released over one: zoom to x1..x2, y1..y2
    Interrupted,  // another event ended the drag: the plot is drawn again
};
ZoomDrag FollowZoomDrag(ZoomRectangle& zoom, int eventCode, int eventButtons, int x, int y);
