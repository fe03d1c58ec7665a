// Session scripts: words, quotes, comments and the checks made before a session starts.
#include "app/script_parse.h"

#include <gtest/gtest.h>

#include "app/script_keys.h"

namespace {

TEST(ScriptParse, ActionsWithQuotedArgumentsAndComments) {
    ScriptText script = ParseScript(
        "# a session\n"
        "\n"
        "menu \"frequency response\"   # opens the form\r\n"
        "field \"Netlist File\" Filename \"my filter.net\"\n"
        "choose \"Sensitivity Analysis Parameters\" \"Gain discount\" \"\\\"s\\\"\"\n"
        "key \"BLIV\" a Enter F10 \"#\"\n"
        "click BLIV 10 20 right\n"
        "quit");
    ASSERT_EQ(script.errorLine, 0) << script.error;
    ASSERT_EQ(script.actions.size(), 6u);
    EXPECT_EQ(script.actions[0].line, 3);
    EXPECT_EQ(script.actions[0].verb, "menu");
    EXPECT_EQ(script.actions[0].arguments, std::vector<std::string>{"frequency response"});
    EXPECT_EQ(script.actions[1].arguments,
              (std::vector<std::string>{"Netlist File", "Filename", "my filter.net"}));
    // In the script itself the argument reads "\"s\"": the outer quotes are dropped and each
    // backslashed quote becomes a character, leaving three.
    EXPECT_EQ(script.actions[2].arguments[2], "\"s\"");
    // A "#" inside quotes is an argument, while the bare one after the menu line starts a comment.
    EXPECT_EQ(script.actions[3].arguments,
              (std::vector<std::string>{"BLIV", "a", "Enter", "F10", "#"}));
    EXPECT_EQ(script.actions[4].arguments.back(), "right");
    EXPECT_EQ(script.actions[5].verb, "quit");
    EXPECT_EQ(script.actions[5].line, 8);
}

TEST(ScriptParse, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"menu netlist\nfly away\n", 2},
        {"menu\n", 1},
        {"field \"Netlist File\" Filename\n", 1},
        {"press \"Netlist File\" \"Read\n", 1},
        {"\n\nclick BLIV ten 20\n", 3},
        {"click BLIV 10 20 middle\n", 1},
        {"drag BLIV 1 2 3\n", 1},
        {"key BLIV Enter Shift\n", 1},
        {"quit now\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptText script = ParseScript(c.text);
        EXPECT_EQ(script.errorLine, c.line);
        EXPECT_FALSE(script.error.empty());
    }
}

// The accepted range is symmetric, -32767 to 32767, so -32768 is refused too. 2147483647 still
// fits an int and must fall to the range check, while the longer numbers overflow 32 or even 64
// bits and must give the same error instead of wrapping into range.
TEST(ScriptParse, CoordinatesBeyondAnyScreenAreRefused) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"click BLIV 32767 -32767\n", true},
        {"drag BLIV -32767 0 0 32767\n", true},
        {"click BLIV 32768 1\n", false},
        {"click BLIV 1 -32768\n", false},
        {"click BLIV 99999999999 1\n", false},
        {"click BLIV 2147483647 1\n", false},
        {"click BLIV 1 99999999999999999999999\n", false},
        {"drag BLIV 0 0 0 2147483648\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptText script = ParseScript(c.text);
        EXPECT_EQ(script.errorLine, c.accepted ? 0 : 1);
        if (!c.accepted) {
            EXPECT_NE(script.error.find("out of range"), std::string::npos) << script.error;
        }
    }
}

// The scan code belongs to the key and the character to what is typed: "a" and "A" share scan 30
// and differ in character. Keys that type nothing, such as Up or F1, have character 0.
TEST(ScriptKeys, NamesAndCharacters) {
    struct Case {
        const char* name;
        int scan, character;
    };
    const Case cases[] = {
        {"Enter", 28, 13}, {"Esc", 1, 27},  {"Space", 57, 32}, {"Backspace", 14, 8}, {"Tab", 15, 9},
        {"Up", 72, 0},     {"PgDn", 81, 0}, {"Del", 83, 0},    {"F1", 59, 0},        {"F10", 68, 0},
        {"a", 30, 'a'},    {"A", 30, 'A'},  {"1", 2, '1'},     {"0", 11, '0'},       {".", 52, '.'},
        {"-", 12, '-'},    {"E", 18, 'E'},  {"+", 13, '+'},    {"/", 53, '/'},       {"*", 9, '*'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Key key;
        // An assertion, because the two comparisons below make sense only once the key has been
        // filled in.
        ASSERT_TRUE(KeyByName(c.name, key));
        EXPECT_EQ(key.scan, c.scan);
        EXPECT_EQ(key.character, c.character);
    }
    platform::Key key;
    EXPECT_FALSE(KeyByName("Shift", key));
    EXPECT_FALSE(KeyByName("", key));
}

}  // namespace
