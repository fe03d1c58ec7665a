// The demo desktop on the headless display; its screenshot shows the toolkit's look.
#include "ui/toolkit_demo.h"

#include "toolkit_fixture.h"

namespace {

using ToolkitDemo = ToolkitTest;

// Writes toolkit_demo.png into the working directory (the build directory under ctest).
TEST_F(ToolkitDemo, OpensEveryWindowAndWritesAScreenshot) {
    Widget& form = OpenToolkitDemo();
    OpenWindow(form);
    ASSERT_TRUE(g().MemoryOk);
    EXPECT_EQ(g().TopWindow, &form);
    int open = 0;
    const Widget* w = g().TopWindow;
    do ++open, w = w->below;
    while (w != g().TopWindow);
    EXPECT_EQ(open, 4);
    // Pressing Apply writes the form's values into the log.
    Widget* apply = nullptr;
    for (Widget* c = form.nextChild; c != nullptr; c = c->nextChild)
        if (c->title == "Apply") apply = c;
    ASSERT_NE(apply, nullptr);
    Click(ScreenX(*apply, 4), ScreenY(*apply, 4));
    Run();
    EXPECT_TRUE(platform::SaveScreenshot("toolkit_demo.png"));
    Widget* log = nullptr;
    for (Widget& x : g().widgets)
        if (x.kind == WidgetKind::TextLog) log = &x;
    ASSERT_NE(log, nullptr);
    EXPECT_NE(TextLogContents(*log).find("Gain: 2.5E-7"), std::string::npos)
        << TextLogContents(*log);
}

}  // namespace
