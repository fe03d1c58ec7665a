// The message log and the two failure reports that go through it.
#include "shell/message_log.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/display.h"
#include "platform/input.h"
#include "shell/commands.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {

constexpr std::size_t MaxMessageLength = 255;

std::string MessageText(const std::string& text) {
    std::string message = text + "\r\n";
    if (message.size() > MaxMessageLength) message.resize(MaxMessageLength);
    return message;
}

[[noreturn]] void EndAfterFatalError() {
    if (ProgramCommands().closeReport) ProgramCommands().closeReport();
    platform::EnterTextMode();
    // The exit routine's hooks run; it writes no fault message for this status.
    std::exit(FatalErrorStatus);
}

}  // namespace

Widget& MessageLog() {
    Widget* log = Program().MessageLogWidget;
    assert(log != nullptr && "the message log is created at start-up");
    return *log;
}

void WriteMessage(const std::string& text) { AppendText(MessageLog(), MessageText(text)); }

void FatalError(const std::string& text) {
    std::fprintf(stderr, "* Error: %s\n", text.c_str());
    std::fflush(stderr);
    AppendTextOnOnePage(MessageLog(),
                        MessageText("\r\n* Error: " + text + "\r\n\nTouch any key to interrupt..."));
    platform::SetCloseAction(EndAfterFatalError);  // closing the window is the key too
    if (ReadKey() == 0) ReadKey();  // an extended key arrives as 0 and its scan code
    EndAfterFatalError();
}

bool CheckAnalysis() {
    if (!Validity().analysisValid) WriteMessage("* No analysis made");
    return Validity().analysisValid;
}
