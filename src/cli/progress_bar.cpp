// The progress bar and the Ctrl+C flag.
#include "cli/progress_bar.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cli {

namespace {

// Draws a one-line progress display on standard error and turns SIGINT into a flag that a long run
// can poll. ProgressBar redraws by returning to the line's start, with ProgressLine and
// DurationText supplying the text. The interrupt state is global to the process: the catchers
// share one flag, one count and one saved handler.
constexpr int BarWidth = 30;

// The handler does nothing but set this; volatile sig_atomic_t is the type the language lets a
// signal handler write.
volatile sig_atomic_t interrupted = 0;
int catchers = 0;  // InterruptCatchers alive
struct sigaction previous;

extern "C" void OnInterrupt(int) {
    interrupted = 1;
}

}  // namespace

std::string DurationText(double seconds) {
    // Negative times count as 0, and rounding comes before the choice of format, so 59.6 gives
    // "1:00" and not "60s".
    const long s = std::lround(std::max(seconds, 0.0));
    char text[32];
    if (s < 60)
        std::snprintf(text, sizeof text, "%lds", s);
    else if (s < 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

std::string ProgressLine(long done, long total, double elapsedSeconds) {
    // A total of 0 counts as complete, which also avoids the division by zero.
    const double fraction = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1;
    // Truncated, not rounded, so the bar fills only at the end: 999 of 1000 gives 29 of 30 marks
    // and 99%.
    const int filled = static_cast<int>(fraction * BarWidth);
    std::string line = "[" + std::string(filled, '#') + std::string(BarWidth - filled, '-') + "]";
    char text[96];
    std::snprintf(text, sizeof text, " %3d%%  %ld/%ld samples", static_cast<int>(fraction * 100),
                  done, total);
    line += text;
    if (done > 0 && elapsedSeconds > 0) {
        const double rate = static_cast<double>(done) / elapsedSeconds;
        std::snprintf(text, sizeof text, "  %.0f/s  %s left", rate,
                      DurationText(static_cast<double>(total - done) / rate).c_str());
        line += text;
    }
    return line;
}

ProgressBar::ProgressBar(bool shown) : shown_(shown), start_(std::chrono::steady_clock::now()) {}

void ProgressBar::Show(long done, long total) {
    if (!shown_) return;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // Padded so that a shorter line covers a longer one before it.
    std::fprintf(stderr, "\r%-78s", ProgressLine(done, total, elapsed).c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::Stage(const std::string& text) {
    if (!shown_) return;
    std::fprintf(stderr, "\r%-78s", text.c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::Finish() {
    // Ends the line only if something was drawn, so a second call writes nothing.
    if (drawn_) std::fputc('\n', stderr);
    drawn_ = false;
}

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

InterruptCatcher::InterruptCatcher() {
    if (catchers++ > 0) return;
    // Cleared before the handler is installed; the other order could wipe out a Ctrl+C that had
    // just arrived.
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // the second Ctrl+C is the default one
    sigaction(SIGINT, &action, &previous);
}

InterruptCatcher::~InterruptCatcher() {
    if (--catchers > 0) return;
    sigaction(SIGINT, &previous, nullptr);
}

bool InterruptCatcher::Interrupted() {
    return interrupted != 0;
}

}  // namespace cli
