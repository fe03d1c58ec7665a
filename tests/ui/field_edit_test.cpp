// Editing fields through the event loop: the line editor, number validation, choice clicks.
#include "toolkit_fixture.h"

namespace {

// Edits fields and clicks choices through the event loop, then checks the stored text, number,
// selection and action count. MakeField opens a window with one field and must run before
// EditWith, which clicks into the box, gives the keys and runs the loop. Insert mode and the last
// edited text live in the toolkit state and outlast an edit, so the table tests call Start before
// each case and set what they depend on.
class FieldEdit : public ToolkitTest {
  protected:
    Widget* window = nullptr;
    Widget* field = nullptr;
    int actions = 0;

    // The count starts again at zero because table tests call this once per case within one
    // fixture. Type, text and handler are in place before the window opens.
    void MakeField(ValueType type, const std::string& text) {
        actions = 0;
        window = &MakeWindow("Parameters", 40, 40, 400, 100);
        field = &Make(WidgetKind::Field, "Value", 10, 10);
        field->valueType = type;
        field->text = text;
        field->onAction = [this](Widget&) { ++actions; };
        OpenWindow(*window);
    }
    void EditWith(const std::function<void()>& keys) {
        // The title "Value" takes 8 x 5 + 4 = 44 pixels, so x = 60 falls inside the text box. The
        // click must come first, as it opens the editor that receives the keys.
        Click(ScreenX(*field, 60), ScreenY(*field, 4));
        keys();
        Run();
    }
};

struct TextCase {
    const char* name;
    std::string initial;
    std::function<void(ToolkitTest&)> keys;
    std::string expected;
};

TEST_F(FieldEdit, LineEditorKeys) {
    const std::string sixty(60, 'a');
    // The cursor starts behind the last character: in abc, Left moves it onto the c, which x then
    // overwrites to give abx. A printable first key replaces the whole text, while a movement key,
    // Backspace or Insert keeps the rest for editing.
    const TextCase cases[] = {
        {"first printable key replaces the text", "abc", [](ToolkitTest& t) { t.Type("x\r"); },
         "x"},
        {"Left first keeps the text, overwrite", "abc",
         [](ToolkitTest& t) { t.Key(scan::Left), t.Type("x\r"); }, "abx"},
        {"End first keeps the text, overwrite appends", "abc",
         [](ToolkitTest& t) { t.Key(scan::End), t.Type("d\r"); }, "abcd"},
        {"Home then Delete", "abc",
         [](ToolkitTest& t) { t.Key(scan::Home), t.Key(scan::Delete), t.Type("\r"); }, "bc"},
        {"Backspace removes before the cursor", "abc", [](ToolkitTest& t) { t.Type("\b\r"); },
         "ab"},
        {"Backspace at the start does nothing", "abc",
         [](ToolkitTest& t) { t.Key(scan::Home), t.Type("\b\r"); }, "abc"},
        {"insert mode inserts before the cursor", "abc",
         [](ToolkitTest& t) { t.Key(scan::Insert), t.Key(scan::Home), t.Type("x\r"); }, "xabc"},
        {"insert into 60 characters loses the last", sixty,
         [](ToolkitTest& t) { t.Key(scan::Insert), t.Key(scan::Home), t.Type("b\r"); },
         "b" + std::string(59, 'a')},
        {"Ctrl-R recalls the last edit", "abc", [](ToolkitTest& t) { t.Type("\x12\r"); }, "hello"},
        {"Escape and other control keys are ignored", "abc",
         [](ToolkitTest& t) { t.Type("\x1b\x01\r"); }, "abc"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        g().LastEditText = "hello";
        MakeField(ValueType::Text, c.initial);
        EditWith([&] { c.keys(*this); });
        EXPECT_EQ(field->text, c.expected);
        EXPECT_EQ(g().LastEditText, c.expected);
        EXPECT_EQ(actions, 1);
    }
}

TEST_F(FieldEdit, InsertModeSurvivesBetweenEdits) {
    MakeField(ValueType::Text, "abc");
    EditWith([&] { Key(scan::Insert), Type("\r"); });
    EXPECT_TRUE(g().InsertMode);
    // No Insert key this time: in overwrite mode the x would replace the a and give xbc.
    EditWith([&] { Key(scan::Home), Type("x\r"); });
    EXPECT_EQ(field->text, "xabc");
}

struct NumberCase {
    const char* name;
    ValueType type;
    int minValue, maxValue;
    std::function<void(ToolkitTest&)> keys;
    Extended realValue;
    // Compared for integer fields only; the real cases carry 0.
    int intValue;
    std::string shown;
};

TEST_F(FieldEdit, NumbersAreValidatedUntilAccepted) {
    // A refused entry reopens the editor, and a printable first key again replaces the whole text:
    // after 1e400 is refused, typing 7 leaves 7. Limits of 0 and 0 set no bounds in the real
    // cases, as -2.5 and 12 are accepted.
    const NumberCase cases[] = {
        {"real in scientific form", ValueType::Real, 0, 0, [](ToolkitTest& t) { t.Type("1e-3\r"); },
         0.001L, 0, "0.001"},
        {"leading blanks allowed", ValueType::Real, 0, 0,
         [](ToolkitTest& t) { t.Type("  -2.5\r"); }, -2.5L, 0, "-2.5"},
        // 12x reopens with the cursor on the x: Delete removes exactly it.
        {"wrong character reopens on it", ValueType::Real, 0, 0,
         [](ToolkitTest& t) { t.Type("12x\r"), t.Key(scan::Delete), t.Type("\r"); }, 12, 0, "12"},
        {"empty text is not a number", ValueType::Real, 0, 0,
         [](ToolkitTest& t) { t.Type("\b\r"), t.Type("7\r"); }, 7, 0, "7"},
        // 700 in 0..600 reopens on the first character: Delete leaves 00.
        {"out of bounds reopens at the first character", ValueType::Integer, 0, 600,
         [](ToolkitTest& t) { t.Type("700\r"), t.Key(scan::Delete), t.Type("\r"); }, 0, 0, "0"},
        {"12.6 rounds to 13", ValueType::Integer, 1, 600, [](ToolkitTest& t) { t.Type("12.6\r"); },
         12.6L, 13, "13"},
        {"12.5 rounds to even 12", ValueType::Integer, 1, 600,
         [](ToolkitTest& t) { t.Type("12.5\r"); }, 12.5L, 12, "12"},
        {"13.5 rounds to even 14", ValueType::Integer, 1, 600,
         [](ToolkitTest& t) { t.Type("13.5\r"); }, 13.5L, 14, "14"},
        {"below the minimum is refused", ValueType::Integer, 1, 600,
         [](ToolkitTest& t) { t.Type("0\r"), t.Type("1\r"); }, 1, 1, "1"},
        {"beyond the 64-bit range is refused", ValueType::Real, 0, 0,
         [](ToolkitTest& t) { t.Type("1e400\r"), t.Type("7\r"); }, 7, 0, "7"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        MakeField(c.type, "");
        field->minValue = static_cast<std::int16_t>(c.minValue);
        field->maxValue = static_cast<std::int16_t>(c.maxValue);
        // Typing replaces this 5, while a Backspace as first key empties it, which the empty-text
        // case needs.
        field->text = "5";
        EditWith([&] { c.keys(*this); });
        EXPECT_NEAR(static_cast<double>(field->realValue), static_cast<double>(c.realValue), 1e-12);
        if (c.type == ValueType::Integer) {
            EXPECT_EQ(field->intValue, c.intValue);
        }
        EXPECT_EQ(field->text, c.shown);
        // Refused tries do not run the action: 0 and then 1 in a field from 1 to 600 count once.
        EXPECT_EQ(actions, 1);
    }
}

TEST_F(FieldEdit, ANarrowFieldShowsItsFirstColumnsAndScrollsWhileEditing) {
    // In place before the field is made, whose width depends on it: 44 for the title and 8 x 4 + 4
    // = 36 for the box.
    g().settings.FieldColumns = 4;
    MakeField(ValueType::Text, "abcdefgh");
    // The box is 8 x 4 + 4 wide; nothing is drawn past it.
    const int boxLeft = ScreenX(*field, 8 * 5 + 4);
    EXPECT_EQ(field->width, 8 * 5 + 4 + 36);
    const std::vector<std::uint8_t> screen = Screen();
    auto inkIn = [&](int left, int right) {
        for (int x = left; x <= right; ++x)
            for (int y = ScreenY(*field); y < ScreenY(*field, 8); ++y)
                if (PixelOf(screen, x, y) == field->foreColor) return true;
        return false;
    };
    // Four characters of 8 pixels fill columns 3 to 34 of the box; the e would start at 35, where
    // no ink may appear.
    EXPECT_TRUE(inkIn(boxLeft + 3, boxLeft + 3 + 31));
    EXPECT_FALSE(inkIn(boxLeft + 3 + 32, boxLeft + 3 + 80));
    // Typing past the end scrolls: the edit keeps every character.
    EditWith([&] { Key(scan::End), Type("ij\r"); });
    EXPECT_EQ(field->text, "abcdefghij");
}

struct ChoiceCase {
    const char* name;
    bool single;
    int clickX;  // relative to the choice
    // An index from 1 for a single choice, otherwise a bit set in which the second item is worth
    // 2.
    int selected;
};

TEST_F(FieldEdit, ChoiceClicksSelectOrToggleItems) {
    // Title "Scale" is 8 x 5 + 4 = 44 wide; "lin" and "log" each 8 x 3 + 5 = 29.
    const ChoiceCase cases[] = {
        {"title part changes nothing", true, 44, 0},   {"first item", true, 45, 1},
        {"end of the first item", true, 73, 1},        {"second item", true, 74, 2},
        {"right edge of the last item", true, 102, 2}, {"toggle first bit", false, 50, 1},
        {"toggle second bit", false, 80, 2},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Widget& win = MakeWindow("Form", 40, 40, 400, 100);
        Widget& choice = Make(WidgetKind::Choice, "Scale", 10, 10);
        AddItem("lin");
        AddItem("log");
        choice.singleChoice = c.single;
        int actions = 0;
        choice.onAction = [&](Widget&) { ++actions; };
        OpenWindow(win);
        // Items follow the title without gaps: the title ends at 44, lin covers 45 to 73 and log
        // 74 to 102, the right edge included.
        EXPECT_EQ(choice.width, 44 + 29 + 29);
        Click(ScreenX(choice, c.clickX), ScreenY(choice, 5));
        Run();
        EXPECT_EQ(choice.selected, c.selected);
        // The action runs on a click on the title too, although the selection stays as it was.
        EXPECT_EQ(actions, 1);
    }
}

TEST_F(FieldEdit, SelectedChoiceItemsAreDrawnPressed) {
    Widget& win = MakeWindow("Form", 40, 40, 400, 100);
    Widget& choice = Make(WidgetKind::Choice, "Scale", 10, 10);
    AddItem("lin");
    AddItem("log");
    choice.selected = 2;  // a bit set: the second item
    OpenWindow(win);
    const ToolkitSettings& s = g().settings;
    EXPECT_EQ(Pixel(ScreenX(choice, 44 + 1), ScreenY(choice, 6)), s.FaceColor);
    EXPECT_EQ(Pixel(ScreenX(choice, 44 + 29 + 1), ScreenY(choice, 6)), s.ActiveFaceColor);
    choice.singleChoice = true;  // now an index: the second item still
    // Giving the same title again redraws the choice, so that the pixels read next show the
    // changed mode or selection.
    SetTitle(choice, "Scale");
    EXPECT_EQ(Pixel(ScreenX(choice, 44 + 29 + 1), ScreenY(choice, 6)), s.ActiveFaceColor);
    choice.selected = 1;
    SetTitle(choice, "Scale");
    EXPECT_EQ(Pixel(ScreenX(choice, 44 + 1), ScreenY(choice, 6)), s.ActiveFaceColor);
}

}  // namespace
