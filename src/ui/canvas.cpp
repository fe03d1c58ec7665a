// Canvases: a framed rectangle whose inside the program's draw procedure paints.
#include "ui/toolkit_internal.h"

namespace ui {

void DrawCanvas(Widget& canvas) {
    Widget& owner = *canvas.owner;
    gr::setcolor(canvas.foreColor);
    gr::setfillstyle(gr::SolidFill, canvas.backColor);
    if (canvas.fillWidth) canvas.width = static_cast<std::int16_t>(owner.width - canvas.x - 10);
    if (canvas.fillHeight) canvas.height = static_cast<std::int16_t>(owner.height - canvas.y - 27);
    gr::bar(canvas.x, canvas.y, canvas.x + canvas.width, canvas.y + canvas.height);
    gr::rectangle(canvas.x, canvas.y, canvas.x + canvas.width, canvas.y + canvas.height);
    // Later handlers of the window draw inside the canvas frame.
    StoreClientViewport(owner, {owner.x + canvas.x + 6, owner.y + canvas.y + 23, owner.x + canvas.x + canvas.width + 4,
                                owner.y + canvas.y + canvas.height + 21, true});
    CallHandler(canvas.onAction, canvas);
}

}  // namespace ui
