// The geometry the toolkit exports: client area, canvas interior and the child hit test agree
// with what the event loop and the draw procedures see.
#include "toolkit_fixture.h"
#include "ui/events.h"

namespace {

using ClientGeometry = ToolkitTest;

TEST_F(ClientGeometry, ADrawProcedureDrawsInTheCanvasInterior) {
    Widget& window = MakeWindow("Plot", 50, 40, 300, 200);
    Widget& fixed = Make(WidgetKind::Canvas, "", 10, 8);
    fixed.fillWidth = fixed.fillHeight = false;
    fixed.width = 100, fixed.height = 60;
    Widget& filling = Make(WidgetKind::Canvas, "", 10, 80);
    std::vector<raster::ViewPort> seen;
    const Handler record = [&](Widget&) { seen.push_back(raster::getviewsettings()); };
    fixed.onAction = filling.onAction = record;
    OpenWindow(window);

    ASSERT_EQ(seen.size(), 2u);
    const Widget* canvases[] = {&fixed, &filling};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const raster::ViewPort want = ui::CanvasInterior(*canvases[i]);
        EXPECT_EQ(seen[i].x1, want.x1);
        EXPECT_EQ(seen[i].y1, want.y1);
        EXPECT_EQ(seen[i].x2, want.x2);
        EXPECT_EQ(seen[i].y2, want.y2);
    }
    // One pixel inside the frame; the filling canvas reaches the client area's right edge.
    const raster::ViewPort client = ui::ClientArea(window);
    EXPECT_EQ(seen[0].x1, client.x1 + 11);
    EXPECT_EQ(seen[0].y2, client.y1 + 8 + 60 - 1);
    EXPECT_EQ(seen[1].x2, client.x2 - 1);
    EXPECT_EQ(seen[1].y2, client.y2 - 1);
}

TEST_F(ClientGeometry, APressReachesTheChildThatChildAtNames) {
    Widget& window = MakeWindow("Form", 100, 100, 200, 120);
    Widget& button = Make(WidgetKind::Button, "OK", 0, 0);
    // Reaches past the client area's corner, where the frame takes the press.
    Widget& corner = Make(WidgetKind::Canvas, "", 150, 85);
    corner.fillWidth = corner.fillHeight = false;
    corner.width = 100, corner.height = 50;
    std::vector<const Widget*> pressed;
    button.onAction = [&](Widget& w) { pressed.push_back(&w); };
    corner.onEvent = [&](Widget& w) {
        if (g().EventCode == LeftPress) pressed.push_back(&w);
    };
    OpenWindow(window);
    const int clientWidth = window.width - FrameWidth, clientHeight = window.height - FrameHeight;
    struct Case {
        int x, y;  // client point
        const Widget* reached;
    };
    const Case cases[] = {
        {0, 0, &button},
        {button.width, button.height, &button},  // the rectangle is closed
        {button.width + 1, 0, nullptr},
        {clientWidth, clientHeight, &corner},
        {clientWidth + 1, clientHeight, nullptr},
        {clientWidth, clientHeight + 1, nullptr},
        {-1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(ui::ChildAt(window, c.x, c.y), c.reached);
        pressed.clear();
        const raster::ViewPort client = ui::ClientArea(window);
        Click(client.x1 + c.x, client.y1 + c.y);
        Run();
        // Elsewhere the press goes to the window itself, which a click does not move.
        EXPECT_EQ(pressed,
                  c.reached != nullptr ? std::vector{c.reached} : std::vector<const Widget*>{});
    }
}

}  // namespace
