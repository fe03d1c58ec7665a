// Creating widgets: defaults, child lists and items.
#include "toolkit_fixture.h"

namespace {

using WidgetModel = ToolkitTest;

// Checks what CreateWidget sets up on its own, with no window opened and no event loop run.
// Creating a window makes it the current container, and later children are linked to it in order.
// SetFocusWidget and AddItem name no target and act on the widget created last.
TEST_F(WidgetModel, DefaultsFollowTheKindAndTheSettingsAtCreation) {
    Widget& win = *CreateWidget(WidgetKind::Window);
    EXPECT_EQ(win.owner, &win);
    EXPECT_EQ(g().CurrentContainer, &win);
    EXPECT_EQ(win.width, 99);
    EXPECT_EQ(win.height, 99);
    EXPECT_FALSE(win.isOpen);
    EXPECT_TRUE(win.closable);

    Widget& early = *CreateWidget(WidgetKind::Field);
    g().settings.FieldColumns = 5;
    g().settings.TextLogCapacity = 50;
    Widget& late = *CreateWidget(WidgetKind::Field);
    Widget& log = *CreateWidget(WidgetKind::TextLog);
    // Settings are copied at creation: early keeps 16 columns although the setting became 5 before
    // late was made.
    EXPECT_EQ(early.columns, 16);
    EXPECT_EQ(late.columns, 5);
    EXPECT_EQ(log.capacity, 50);
    EXPECT_EQ(log.buffer.size(), 51u);
    EXPECT_EQ(early.width, 99);
    EXPECT_EQ(early.height, 12);
    EXPECT_EQ(early.owner, &win);
    EXPECT_EQ(early.foreColor, g().settings.InkColor);
    EXPECT_EQ(early.backColor, g().settings.PaperColor);

    // Children in creation order; a menu belongs to no child list.
    Widget& menu = *CreateWidget(WidgetKind::Menu);
    EXPECT_EQ(win.nextChild, &early);
    EXPECT_EQ(early.nextChild, &late);
    EXPECT_EQ(late.nextChild, &log);
    EXPECT_EQ(log.nextChild, nullptr);
    EXPECT_EQ(g().LastCreated, &menu);

    SetFocusWidget();
    EXPECT_EQ(win.focusWidget, &menu);
}

TEST_F(WidgetModel, ItemsAreCutTo60AndTheTwentyFirstIsIgnored) {
    CreateWidget(WidgetKind::Window);
    Widget& choice = *CreateWidget(WidgetKind::Choice);
    AddItem(std::string(70, 'x'));
    // With the long item this makes 21 calls; "item21" is dropped, and "item20" stays last at
    // index 19.
    for (int i = 2; i <= 21; ++i) AddItem("item" + std::to_string(i));
    EXPECT_EQ(choice.itemCount, 20);
    ASSERT_EQ(choice.items.size(), 20u);
    EXPECT_EQ(choice.items[0], std::string(60, 'x'));
    EXPECT_EQ(choice.items[19], "item20");
}

}  // namespace
