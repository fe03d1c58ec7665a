// The transient response through the real program: a scripted session reads and analyses the
// switched-current integrator, plots its step response and moves the cursor, and the
// screenshots show the staircase where the hand-derived response puts it; a file input is
// drawn as its ramp, and a malformed number in the file ends the program with status 106.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_screen.h"

namespace {

namespace fs = std::filesystem;

struct Session {
    std::string dir;
    int status = -1;
    std::string File(const std::string& name) const { return dir + "/" + name; }
};

// Runs the program on a script in a fresh directory that already holds `files`.
Session RunScript(const std::string& name, const std::string& script,
                  const std::vector<std::pair<std::string, std::string>>& files = {}) {
    Session s;
    const fs::path dir =
        fs::temp_directory_path() / ("bliv_transient_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [file, text] : files) std::ofstream(dir / file) << text;
    std::ofstream(dir / "session.script") << script;
    const std::string command = "cd '" + dir.string() + "' && '" + BLIV_BINARY +
                                "' --headless --script session.script > out.txt 2> err.txt";
    const int raw = std::system(command.c_str());
    s.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    s.dir = dir.string();
    return s;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The canvas of the "Transient Response" window (at 320, 240) starts at screen (326, 263);
// its plot area at the default size reaches x = 307 and y = 201.
constexpr int CanvasX = 326, CanvasY = 263, Right = 307, Bottom = 201;
constexpr int Output = 15, Input = 14;  // c1, c2

// The plot's transforms for 20 steps of 0.5 s from t = 0 and the range vmin..vmax.
struct Axes {
    double vmin, vmax;
    int X(double t) const { return static_cast<int>(std::nearbyint(40 + (Right - 40) * t / 10)); }
    int Y(double v) const {
        const double ys = (Bottom - 18) / (vmin - vmax);
        return static_cast<int>(std::nearbyint(ys * v + Bottom - vmin * ys));
    }
};

// True when a pixel of the colour lies within one pixel of canvas point (x, y).
bool NearColour(const Screen& s, int x, int y, int colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (s.At(CanvasX + x + dx, CanvasY + y + dy) == colour) return true;
    return false;
}

std::string Header(const std::string& output) {
    return "exitlog \"exit.log\"\n"
           "field \"Netlist File\" \"Filename\" \"" +
           std::string(BLIV_SOURCE_DIR) +
           "/examples/si_integrator.net\"\n"
           "press \"Netlist File\" \"Read\"\n"
           "press \"Analysis and Sampling Parameters\" \"Analyze\"\n"
           "field \"Numerator Parameters\" \"Output node\" \"" +
           output +
           "\"\n"
           "menu \"transient response\"\n"
           "field \"Transient Response Parameters\" \"Minimum voltage\" \"-3\"\n"
           "field \"Transient Response Parameters\" \"Maximum voltage\" \"2\"\n"
           "field \"Transient Response Parameters\" \"Phase steps\" \"20\"\n";
}

TEST(TransientSession, StepResponseOfTheIntegratorIsAFallingStaircase) {
    const Session s = RunScript("step", Header("5") +
                                            "press \"Transient Response Parameters\" \"Plot\"\n"
                                            "screenshot \"plot.png\"\n"
                                            "key \"Transient Response\" Right Right Right\n"
                                            "screenshot \"cursor.png\"\n"
                                            "log \"messages.txt\"\n"
                                            "quit\n");
    ASSERT_EQ(s.status, 0) << ReadFile(s.File("err.txt")) << ReadFile(s.File("exit.log"));
    const std::string log = ReadFile(s.File("messages.txt"));
    EXPECT_EQ(log.find("\n* "), std::string::npos) << log;
    Screen plot, cursor;
    ASSERT_TRUE(ReadScreen(s.File("plot.png"), plot));
    ASSERT_TRUE(ReadScreen(s.File("cursor.png"), cursor));

    // Both phases sample the charge of phase 1: -0.25 V more in every clock period, held over
    // each phase step; the step input along 1 V.
    const Axes axes{-3, 2};
    for (int n = 0; n < 20; ++n) {
        SCOPED_TRACE(n);
        const double middle = (n + 0.5) * 0.5;
        EXPECT_TRUE(NearColour(plot, axes.X(middle), axes.Y(-0.25 * (n / 2 + 1)), Output));
        EXPECT_FALSE(NearColour(plot, axes.X(middle), axes.Y(-0.25 * (n / 2 + 1) + 0.2), Output));
        EXPECT_TRUE(NearColour(plot, axes.X(middle), axes.Y(1), Input));
    }
    // The cursor readout replaced the title strip.
    int changed = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 300; ++x)
            changed += plot.At(CanvasX + x, CanvasY + y) != cursor.At(CanvasX + x, CanvasY + y);
    EXPECT_GT(changed, 100);
    if (std::getenv("BLIV_KEEP_SESSION") == nullptr) fs::remove_all(s.dir);
}

TEST(TransientSession, ASavedCurveIsDrawnUnderTheNextRun) {
    const Session s = RunScript(
        "reference", Header("5") +
                         "press \"Transient Response Parameters\" \"Plot\"\n"
                         "popup \"Transient Response\" \"save as reference\"\n"
                         "popup \"Transient Response\" \"parameters\"\n"
                         "field \"Transient Response Parameters\" \"Amplitude (A)\" \"2\"\n"
                         "press \"Transient Response Parameters\" \"Plot\"\n"
                         "screenshot \"plot.png\"\n"
                         "log \"messages.txt\"\n"
                         "quit\n");
    ASSERT_EQ(s.status, 0) << ReadFile(s.File("err.txt")) << ReadFile(s.File("exit.log"));
    const std::string log = ReadFile(s.File("messages.txt"));
    EXPECT_NE(log.find("Transient response reference #1 saved\r\n"), std::string::npos) << log;
    Screen plot;
    ASSERT_TRUE(ReadScreen(s.File("plot.png"), plot));
    // The saved staircase in c6, the new one of twice the amplitude in c1.
    constexpr int FirstReference = 12;
    const Axes axes{-3, 2};
    for (int n = 0; n < 20; ++n) {
        SCOPED_TRACE(n);
        const double middle = (n + 0.5) * 0.5;
        EXPECT_TRUE(NearColour(plot, axes.X(middle), axes.Y(-0.25 * (n / 2 + 1)), FirstReference));
        if (n < 10) {
            EXPECT_TRUE(NearColour(plot, axes.X(middle), axes.Y(-0.5 * (n / 2 + 1)), Output));
        }
    }
    if (std::getenv("BLIV_KEEP_SESSION") == nullptr) fs::remove_all(s.dir);
}

TEST(TransientSession, FileInputIsDrawnAsItsRampAndAMalformedNumberEndsTheProgram) {
    const std::string script = Header("5") +
                               "choose \"Transient Response Parameters\" \"Input\" \"file\"\n"
                               "press \"Transient Response Parameters\" \"Plot\"\n"
                               "screenshot \"plot.png\"\n"
                               "log \"messages.txt\"\n"
                               "quit\n";
    // A ramp to 1 V at 4 s, then 0, sampled and held at the start of every step.
    const Session ramp = RunScript("file", script, {{"signal.dat", "4 1   ramp top\n"}});
    ASSERT_EQ(ramp.status, 0) << ReadFile(ramp.File("err.txt"));
    Screen plot;
    ASSERT_TRUE(ReadScreen(ramp.File("plot.png"), plot));
    const Axes axes{-3, 2};
    for (const double t : {1.0, 2.0, 3.0})
        EXPECT_TRUE(NearColour(plot, axes.X(t + 0.25), axes.Y(t / 4), Input)) << t;
    for (const double t : {5.25, 7.25}) EXPECT_TRUE(NearColour(plot, axes.X(t), axes.Y(0), Input));
    EXPECT_EQ(ReadFile(ramp.File("messages.txt")).find("\n* "), std::string::npos);

    // A missing file is a zero input, without a message: the output stays at 0.
    const Session missing = RunScript("missing", script);
    ASSERT_EQ(missing.status, 0);
    ASSERT_TRUE(ReadScreen(missing.File("plot.png"), plot));
    EXPECT_TRUE(NearColour(plot, axes.X(4.25), axes.Y(0), Output));
    EXPECT_EQ(ReadFile(missing.File("messages.txt")).find("\n* "), std::string::npos);

    // The bad number lies beyond the first pair: the run reaches it after 1 s.
    const Session bad = RunScript("malformed", script, {{"signal.dat", "1 1\n2 1O\n"}});
    EXPECT_EQ(bad.status, 106);
    EXPECT_NE(ReadFile(bad.File("out.txt")).find("Invalid numerical format"), std::string::npos);
    EXPECT_FALSE(fs::exists(bad.File("plot.png")));
    if (std::getenv("BLIV_KEEP_SESSION") == nullptr)
        for (const Session* session : {&ramp, &missing, &bad}) fs::remove_all(session->dir);
}

}  // namespace
