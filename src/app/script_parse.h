// The text of a scripted session: one action per line, arguments separated by blanks,
// double quotes around arguments with blanks (\" and \\ inside quotes), # starts a comment.
#pragma once

#include <string>
#include <vector>

struct ScriptAction {
    int line = 0;
    std::string verb;
    std::vector<std::string> arguments;
};

struct ScriptText {
    std::vector<ScriptAction> actions;
    int errorLine = 0;  // 0: no error
    std::string error;
};

ScriptText ParseScript(const std::string& text);
