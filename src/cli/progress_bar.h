// The progress bar of a long run on standard error, and Ctrl+C caught as a request to stop.
#pragma once

#include <chrono>
#include <string>

namespace cli {

// One line of the bar: "[#####-----]  50%  500/1000 samples  812/s  1s left", the rate and
// the time left from the samples done in elapsedSeconds (none before the first one).
std::string ProgressLine(long done, long total, double elapsedSeconds);
// "7s", "2:05", "1:02:03".
std::string DurationText(double seconds);

// Redraws the bar in place on standard error; Stage puts a text in its place (what the run
// does once the bar is full); Finish ends its line.
class ProgressBar {
  public:
    explicit ProgressBar(bool shown);
    void Show(long done, long total);
    void Stage(const std::string& text);
    void Finish();

  private:
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
};

// Whether standard error is a terminal.
bool StandardErrorIsTerminal();

// While one lives, SIGINT (Ctrl+C) only raises the flag Interrupted() reads; a second Ctrl+C
// ends the program as usual. The destructor puts the previous handling back. Catchers nest:
// only the outermost installs the handler and clears the flag, so a command that catches
// Ctrl+C itself can run inside a caller that catches it for longer.
class InterruptCatcher {
  public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;
    static bool Interrupted();
};

}  // namespace cli
