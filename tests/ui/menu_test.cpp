// Pop-up menus: geometry, tracking, sub-menus, highlight memory and the memory check.
#include "toolkit_fixture.h"

namespace {

// A desk window with one three-entry menu. The menu's handler only records the entry chosen, so a
// test queues its input, runs the event loop and then compares the record.
class Menus : public ToolkitTest {
  protected:
    Widget* window = nullptr;
    Widget* menu = nullptr;
    std::vector<int> chosen;

    // AddItem takes no menu argument, so the entries are added straight after the menu is created.
    // Entries count from 1: selected = 1 highlights "frequency response".
    void MakeDesk() {
        window = &MakeWindow("Desk", 0, 0, 639, 479);
        menu = CreateWidget(WidgetKind::Menu);
        menu->title = "Main menu:";
        for (const char* item : {"frequency response", "poles", "quit"}) AddItem(item);
        menu->selected = 1;
        menu->onAction = [this](Widget& m) { chosen.push_back(m.selected); };
        window->popupMenu = menu;
        OpenWindow(*window);
    }
    // Screen row of entry i of the open menu.
    int EntryY(int i) const { return g_().OpenMenuY + 8 * i + 7 + 3; }
    const ToolkitState& g_() const { return Toolkit(); }
};

// The width follows the longest entry, "frequency response" with 18 characters: 8 * 18 + 4 = 148
// pixels. Three entries give a height of 8 * 3 + 16 = 40.
TEST_F(Menus, RightPressOpensAtThePointerAndALeftClickRunsTheHighlight) {
    MakeDesk();
    const std::vector<std::uint8_t> before = Screen();
    Press(100, 100, platform::RightButton);
    Release();
    // Then holds its step back until Run has handled the input queued before it. The same checks
    // made directly in the test body would come before the menu opens.
    Then([&] {
        EXPECT_EQ(g().OpenMenu, menu);
        EXPECT_EQ(g().OpenMenuX, 100);
        EXPECT_EQ(g().OpenMenuY, 100);
        EXPECT_EQ(g().OpenMenuWidth, 8 * 18 + 4);
        EXPECT_EQ(g().OpenMenuHeight, 8 * 3 + 16);
        // The highlighted entry is drawn in the paper colour over the raised face.
        EXPECT_EQ(Pixel(100 + 1, 100 + 1), g().settings.FaceColor);
        Click(100, 100);  // without moving onto another entry
    });
    Run();
    EXPECT_EQ(chosen, (std::vector<int>{1}));
    EXPECT_EQ(g().OpenMenu, nullptr);
    EXPECT_EQ(Differences(Screen(), before), 0) << "the area under the menu is restored";
}

TEST_F(Menus, TheHighlightFollowsThePointerAndIsRemembered) {
    MakeDesk();
    Click(100, 100, platform::RightButton);
    Then([&] {
        // EntryY depends on where the menu opened, so it is called inside the step. With the menu
        // at row 100, entry 3 is met at 100 + 24 + 10 = 134.
        MoveTo(120, EntryY(3));
        Click(400, 400);  // anywhere: chooses the highlighted entry
    });
    Run();
    EXPECT_EQ(chosen, (std::vector<int>{3}));
    EXPECT_EQ(menu->selected, 3);
}

TEST_F(Menus, BothButtonsDismissWithoutChoosing) {
    MakeDesk();
    Click(100, 100, platform::RightButton);
    // The click lands inside the menu, beside the row of entry 1 (118), so an empty record shows
    // that the button pair decides and not the place.
    Then([&] { Click(120, 120, platform::LeftButton | platform::RightButton); });
    Run();
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(g().OpenMenu, nullptr);
}

// Opened at (630, 470), a menu of 148 by 40 would end at (778, 510). It is shifted until its far
// edges lie on 639 and 479, which puts its corner at (491, 439).
TEST_F(Menus, AMenuNearTheLowerRightCornerIsMovedToFit) {
    MakeDesk();
    Click(630, 470, platform::RightButton);
    Then([&] {
        EXPECT_EQ(g().OpenMenuX + g().OpenMenuWidth, raster::getmaxx());
        EXPECT_EQ(g().OpenMenuY + g().OpenMenuHeight, raster::getmaxy());
        Click(0, 0, platform::LeftButton | platform::RightButton);
    });
    Run();
}

TEST_F(Menus, ARightPressOnAnEntryOpensItsSubMenu) {
    MakeDesk();
    Widget& sub = *CreateWidget(WidgetKind::Menu);
    sub.title = "Plot:";
    AddItem("gain");
    AddItem("phase");
    int subChosen = 0;
    sub.onAction = [&](Widget& m) { subChosen = m.selected; };
    // subMenus counts from 0 while entries count from 1, so index 1 belongs to entry 2, "poles".
    menu->subMenus[1] = &sub;
    Click(100, 100, platform::RightButton);
    Then([&] {
        EXPECT_EQ(g().OpenMenuWidth, 8 * 18 + 4 + 16) << "room for the sub-menu marks";
        MoveTo(120, EntryY(2));
        Click(120, EntryY(2), platform::RightButton);
    });
    Then([&] {
        EXPECT_EQ(g().OpenMenu, &sub);
        // The sub-menu is now the open menu, so EntryY measures from its top and entry 2 means
        // "phase".
        MoveTo(g().OpenMenuX + 10, EntryY(2));
        Click(g().OpenMenuX + 10, EntryY(2));
    });
    Run();
    EXPECT_EQ(subChosen, 2);
    EXPECT_TRUE(chosen.empty()) << "only the chosen menu's handler runs";
    EXPECT_EQ(g().RootMenu, nullptr);
}

TEST_F(Menus, WithoutMemoryForTheSavedAreaTheMenuBeepsAndDoesNotOpen) {
    MakeDesk();
    // The budget is cut only after the desk is open, so the allocation that fails is the one for
    // the menu.
    platform::SetMemoryBudget(100);
    int tones = platform::ToneCount();
    Click(100, 100, platform::RightButton);
    Then([&] { EXPECT_EQ(g().OpenMenu, nullptr); });
    Run();
    EXPECT_EQ(platform::ToneCount(), tones + 1);
    EXPECT_FALSE(g().MemoryOk);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(Menus, RightPressOnAWidgetWithAMenuOpensIt) {
    window = &MakeWindow("Plot", 20, 20, 400, 300);
    Widget& canvas = *CreateWidget(WidgetKind::Canvas);
    menu = CreateWidget(WidgetKind::Menu);
    menu->title = "Plot menu:";
    AddItem("save");
    canvas.popupMenu = menu;
    int events = 0;
    canvas.onEvent = [&](Widget&) { ++events; };
    OpenWindow(*window);
    MoveTo(100, 100);
    Click(100, 100, platform::RightButton);
    Then([&] {
        EXPECT_EQ(g().OpenMenu, menu);
        Click(0, 0, platform::LeftButton | platform::RightButton);
    });
    Run();
    EXPECT_EQ(events, 1) << "the move reaches the canvas; the press opens the menu";
}

}  // namespace
