// Scripted sessions: the actions of a script become pointer and key events, fed one action
// at a time whenever the program waits for input, so they pass through the event loop as a
// user's actions do.
#pragma once

#include <string>

#include "app/script_parse.h"
#include "platform/input.h"

constexpr int ScriptErrorStatus = 3;

struct ScriptOptions {
    std::string name;           // shown in error messages
    std::string baseDirectory;  // relative file names of the script are taken from here
    bool noMouse = false;       // move the pointer with keys, as without a mouse
};

// Attaches the script to the input source; the session lives until the program ends.
void StartScriptSession(ScriptText script, const ScriptOptions& options,
                        platform::ScriptInput& input);
