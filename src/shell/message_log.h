// Everything the program tells the user goes to the message log.
#pragma once

#include <string>

#include "ui/widget.h"

// A fatal error's exit status: apart from the run-time faults' and the script runner's.
constexpr int FatalErrorStatus = 4;

Widget& MessageLog();
void WriteMessage(const std::string& text);  // appends text + CR LF, 255 characters at most
// Writes the error to the log, whole on the page shown, and to standard error; waits for a
// key, closes the report and ends with FatalErrorStatus.
[[noreturn]] void FatalError(const std::string& text);
bool CheckAnalysis();  // false with "* No analysis made"

// The progress text of a long computation (a dot per numerator, a count-down): the pieces
// reach the log in the order written, but the log is drawn at most every 20 ms and at every
// whole line, not once per piece. Flush before anything else writes to the log.
class ProgressText {
  public:
    ProgressText() = default;
    ProgressText(const ProgressText&) = delete;
    ProgressText& operator=(const ProgressText&) = delete;
    ~ProgressText() { Flush(); }

    void Append(const std::string& text);
    void WriteLine(const std::string& text);  // the pending pieces, then the line
    void Flush();

  private:
    std::string pending_;
    double lastDrawn_ = 0;
    int sinceClock_ = 0;
};
