// The message log and the two failure reports that go through it.
#include "shell/message_log.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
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

void WriteMessage(const std::string& text) {
    AppendText(MessageLog(), MessageText(text));
}

void FatalError(const std::string& text) {
    std::fprintf(stderr, "* Error: %s\n", text.c_str());
    std::fflush(stderr);
    AppendTextOnOnePage(
        MessageLog(), MessageText("\r\n* Error: " + text + "\r\n\nTouch any key to interrupt..."));
    platform::SetCloseAction(EndAfterFatalError);  // closing the window is the key too
    if (ReadKey() == 0) ReadKey();                 // an extended key arrives as 0 and its scan code
    EndAfterFatalError();
}

namespace {
constexpr double ProgressDrawInterval = 0.02;  // seconds
}

void ProgressText::Append(const std::string& text) {
    pending_ += text;
    // Text longer than the log holds would be drawn from a different place than the same
    // text appended piece by piece: at half of it, the text is drawn.
    if (pending_.size() * 2 >= static_cast<std::size_t>(MessageLog().capacity)) return Flush();
    // The clock is read every few pieces only: a piece is often a single dot.
    if (++sinceClock_ < 32) return;
    sinceClock_ = 0;
    if (platform::Seconds() - lastDrawn_ >= ProgressDrawInterval) Flush();
}

void ProgressText::WriteLine(const std::string& text) {
    Flush();
    WriteMessage(text);
}

void ProgressText::Flush() {
    lastDrawn_ = platform::Seconds();
    if (pending_.empty()) return;
    AppendText(MessageLog(), pending_);
    pending_.clear();
}

bool CheckAnalysis() {
    if (!Validity().analysisValid) WriteMessage("* No analysis made");
    return Validity().analysisValid;
}
