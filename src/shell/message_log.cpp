// The message log and the two failure reports that go through it.
#include "shell/commands.h"
#include "shell/message_log.h"

#include <cassert>
#include <cstdlib>

#include "platform/display.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {
constexpr std::size_t MaxMessageLength = 255;
}

Widget& MessageLog() {
    Widget* log = Program().MessageLogWidget;
    assert(log != nullptr && "the message log is created at start-up");
    return *log;
}

void WriteMessage(const std::string& text) {
    std::string message = text + "\r\n";
    if (message.size() > MaxMessageLength) message.resize(MaxMessageLength);
    AppendText(MessageLog(), message);
}

void FatalError(const std::string& text) {
    WriteMessage("\r\n* Error: " + text + "\r\n\nTouch any key to interrupt...");
    if (ReadKey() == 0) ReadKey();  // an extended key arrives as 0 and its scan code
    if (ProgramCommands().closeReport) ProgramCommands().closeReport();
    platform::EnterTextMode();
    std::exit(0);
}

bool CheckAnalysis() {
    if (!Validity().analysisValid) WriteMessage("* No analysis made");
    return Validity().analysisValid;
}
