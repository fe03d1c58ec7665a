// Canvases: a framed rectangle whose inside the program's draw procedure paints.
#include "ui/toolkit_internal.h"

namespace ui {

gr::ViewPort CanvasInterior(const Widget& canvas) {
    const gr::ViewPort client = ClientArea(*canvas.owner);
    return {client.x1 + canvas.x + 1, client.y1 + canvas.y + 1,
            client.x1 + canvas.x + canvas.width - 1, client.y1 + canvas.y + canvas.height - 1,
            true};
}

void SetCanvasInterior(const Widget& canvas) {
    SetViewport(CanvasInterior(canvas));
}

void DrawCanvas(Widget& canvas) {
    Widget& owner = *canvas.owner;
    gr::setcolor(canvas.foreColor);
    gr::setfillstyle(gr::SolidFill, canvas.backColor);
    if (canvas.fillWidth)
        canvas.width = static_cast<std::int16_t>(owner.width - canvas.x - FrameWidth);
    if (canvas.fillHeight)
        canvas.height = static_cast<std::int16_t>(owner.height - canvas.y - FrameHeight);
    gr::bar(canvas.x, canvas.y, canvas.x + canvas.width, canvas.y + canvas.height);
    gr::rectangle(canvas.x, canvas.y, canvas.x + canvas.width, canvas.y + canvas.height);
    // Later handlers of the window draw inside the canvas frame.
    StoreClientViewport(owner, CanvasInterior(canvas));
    CallHandler(canvas.onAction, canvas);
}

}  // namespace ui
