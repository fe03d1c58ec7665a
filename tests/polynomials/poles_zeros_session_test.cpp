// Poles and zeros through the real program: the examples' roots against the ones derived by
// hand, and a session that plots, zooms, drags and reads a pole back from the screen.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "platform/raster.h"
#include "support/png_screen.h"

namespace {

namespace fs = std::filesystem;
using Cx = std::complex<double>;

// Runs the program on a script in a fresh directory; returns that directory.
std::string RunScript(const std::string& name, const std::string& script, int& status) {
    const fs::path dir =
        fs::temp_directory_path() / ("bliv_roots_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "session.script") << script;
    const std::string command = "cd '" + dir.string() + "' && '" + BLIV_BINARY +
                                "' --headless --script session.script > out.txt 2> err.txt";
    const int raw = std::system(command.c_str());
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return dir.string();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Example(const std::string& file) {
    return std::string(BLIV_SOURCE_DIR) + "/examples/" + file;
}

// The roots listed under a title line "... roots in the z^(1/P) domain:".
std::vector<Cx> ListedRoots(const std::string& log, const std::string& title) {
    std::vector<Cx> roots;
    const size_t at = log.find(title + " roots in the z^(1/");
    if (at == std::string::npos) return roots;
    std::istringstream lines(log.substr(log.find('\n', at) + 1));
    std::string line;
    while (std::getline(lines, line) && line.rfind("z(", 0) == 0) {
        const std::string values = line.substr(line.find("):") + 2);
        double re = 0, im = 0;
        const int n = std::sscanf(values.c_str(), "%lf %lfj", &re, &im);
        roots.emplace_back(re, n == 2 ? im : 0.0);
    }
    return roots;
}

void ExpectSameRoots(std::vector<Cx> found, const std::vector<Cx>& expected) {
    ASSERT_EQ(found.size(), expected.size());
    for (const Cx& e : expected) {
        size_t best = 0;
        for (size_t i = 1; i < found.size(); ++i)
            if (std::abs(found[i] - e) < std::abs(found[best] - e)) best = i;
        EXPECT_LT(std::abs(found[best] - e), 1e-9) << "expected " << e;
        found.erase(found.begin() + static_cast<long>(best));
    }
}

std::vector<Cx> RootsOfUnity(int count, double radius = 1, double angle = 0) {
    std::vector<Cx> r;
    for (int q = 0; q < count; ++q) r.push_back(std::polar(radius, (2 * M_PI * q + angle) / count));
    return r;
}

TEST(PolesZerosSession, ExamplesHaveTheirHandDerivedRoots) {
    const Cx biquadPole(0.8, 0.4);  // D(z) = 1.25 z^2 - 2 z + 1
    std::vector<Cx> biquadPoles =
        RootsOfUnity(2, std::sqrt(std::abs(biquadPole)), std::arg(biquadPole));
    for (const Cx& p : RootsOfUnity(2, std::sqrt(std::abs(biquadPole)), -std::arg(biquadPole)))
        biquadPoles.push_back(p);
    struct Case {
        const char* file;
        int phases, node, inputPhase, outputPhase;
        const char* label;
        std::vector<Cx> poles, zeros;
    };
    const Case cases[] = {
        // z/(z - 1) in phase 1, z^(1/2)/(z - 1) in phase 2.
        {"si_integrator.net", 2, 5, 1, 1, "N(5,1,1)", {1, -1}, {0, 0}},
        {"si_integrator.net", 2, 5, 1, 2, "N(5,1,2)", {1, -1}, {0}},
        {"sc_integrator.net", 2, 5, 1, 2, "N(5,1,2)", {1, -1}, {0}},
        // Two extra roots at zero in z^(1/3): the denominator z (z - 1).
        {"three_phase.net",
         3,
         6,
         1,
         3,
         "N(6,1,3)",
         {RootsOfUnity(3)[0], RootsOfUnity(3)[1], RootsOfUnity(3)[2], 0, 0, 0},
         {0, 0, 0, 0}},
        // Band-pass z (z - 1) and low-pass z^2 over the damped loop.
        {"si_biquad.net", 2, 2, 1, 1, "N(2,1,1)", biquadPoles, {1, -1, 0, 0}},
        {"si_biquad.net", 2, 6, 1, 1, "N(6,1,1)", biquadPoles, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.label);
        std::ostringstream script;
        script << "field \"Netlist File\" \"Filename\" \"" << Example(c.file) << "\"\n"
               << "field \"Netlist File\" \"Number of phases\" \"" << c.phases << "\"\n"
               << "press \"Netlist File\" \"Read\"\n"
               << "press \"Analysis and Sampling Parameters\" \"Analyze\"\n"
               << "field \"Numerator Parameters\" \"Output node\" \"" << c.node << "\"\n"
               << "choose \"Numerator Parameters\" \"Type\" \"Partial\"\n"
               << "field \"Numerator Parameters\" \"Partial numerator input phase \" \""
               << c.inputPhase << "\"\n"
               << "field \"Numerator Parameters\" \"Partial numerator output phase\" \""
               << c.outputPhase << "\"\n"
               << "menu \"poles and zeros\"\n"
               << "press \"Poles and Zeros Parameters\" \"List\"\n"
               << "log \"log.txt\"\n";
        int status = 0;
        const std::string dir = RunScript("examples", script.str(), status);
        ASSERT_EQ(status, 0) << ReadFile(dir + "/err.txt");
        const std::string log = ReadFile(dir + "/log.txt");
        ExpectSameRoots(ListedRoots(log, "Denominator"), c.poles);
        ExpectSameRoots(ListedRoots(log, c.label), c.zeros);
        fs::remove_all(dir);
    }
}

// The canvas of the "Poles and Zeros" window (at 0, 240) starts at screen (6, 263); its plot
// area at the default size reaches x = 307 and y = 201.
constexpr int CanvasX = 6, CanvasY = 263, Right = 307, Bottom = 201;
constexpr int UnitCircleColor = 14;  // c2

struct View {
    double kx, cx, ky, cy;
};
View ViewOf(double realMin, double imagMin, double height) {
    const double ky = (Bottom - 18) / (imagMin - (imagMin + height));
    const double kx = -ky;  // square pixels at 640 x 480
    return {kx, 40 - kx * realMin, ky, Bottom - ky * imagMin};
}

// Whether the unit circle passes within a pixel of the point at angle a.
bool CircleNear(const Screen& s, const View& v, double a) {
    const int x = static_cast<int>(std::lround(v.cx + v.kx * std::cos(a)));
    const int y = static_cast<int>(std::lround(v.cy + v.ky * std::sin(a)));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (s.At(CanvasX + x + dx, CanvasY + y + dy) == UnitCircleColor) return true;
    return false;
}

// Canvas pixels that differ, outside the boxes where the pointer's arrow may lie.
int CanvasDifferences(const Screen& a, const Screen& b, std::vector<std::pair<int, int>> pointers) {
    int n = 0;
    for (int y = 0; y <= 210; ++y)
        for (int x = 0; x <= Right; ++x) {
            bool underPointer = false;
            for (auto [px, py] : pointers)
                underPointer |= x >= px - 2 && x <= px + 12 && y >= py - 2 && y <= py + 18;
            if (!underPointer)
                n += a.At(CanvasX + x, CanvasY + y) != b.At(CanvasX + x, CanvasY + y);
        }
    return n;
}

// The readout strip drawn by the raster alone, for comparison with the program's.
Screen ExpectedStrip(const std::string& text) {
    raster::ResetRaster();
    int driver = raster::VGA, mode = 2;
    raster::initgraph(driver, mode, "");
    raster::setcolor(15);
    raster::outtextxy(CanvasX + 1, CanvasY + 1, text);
    Screen s;
    const raster::Frame frame = raster::CurrentFrame();
    s.width = frame.width;
    s.height = frame.height;
    s.index.assign(frame.pixels, frame.pixels + static_cast<size_t>(frame.width) * frame.height);
    raster::ResetRaster();
    return s;
}

TEST(PolesZerosSession, PlotZoomDragAndReadout) {
    // Default view: kx 45.75, origin at (131.5, 109.5). The pole 0.920 + 0.217j lies at about
    // (173.6, 99.6); the drag from the origin down to y = 156 selects the lower right quarter.
    const std::string script =
        "exitlog \"exit.log\"\n"
        "field \"Netlist File\" \"Filename\" \"" +
        Example("si_biquad.net") +
        "\"\n"
        "press \"Netlist File\" \"Read\"\n"
        "press \"Analysis and Sampling Parameters\" \"Analyze\"\n"
        "field \"Numerator Parameters\" \"Output node\" \"2\"\n"
        "menu \"poles and zeros\"\n"
        "press \"Poles and Zeros Parameters\" \"List\"\n"
        "menu \"poles and zeros\"\n"
        "press \"Poles and Zeros Parameters\" \"Plot\"\n"
        "screenshot \"default.png\"\n"
        "key \"Poles and Zeros\" +\n"
        "screenshot \"plus.png\"\n"
        "key \"Poles and Zeros\" -\n"
        "screenshot \"back.png\"\n"
        "click \"Poles and Zeros\" 174 100 shift\n"
        "screenshot \"readout.png\"\n"
        "drag \"Poles and Zeros\" 132 110 200 156\n"
        "screenshot \"zoom.png\"\n"
        "drag \"Poles and Zeros\" 200 156 150 120\n"
        "screenshot \"upwards.png\"\n"
        "log \"log.txt\"\n"
        "quit\n";
    int status = 0;
    const std::string dir = RunScript("plot", script, status);
    ASSERT_EQ(status, 0) << ReadFile(dir + "/err.txt");
    Screen base, plus, back, readout, zoom, upwards;
    ASSERT_TRUE(ReadScreen(dir + "/default.png", base));
    ASSERT_TRUE(ReadScreen(dir + "/plus.png", plus));
    ASSERT_TRUE(ReadScreen(dir + "/back.png", back));
    ASSERT_TRUE(ReadScreen(dir + "/readout.png", readout));
    ASSERT_TRUE(ReadScreen(dir + "/zoom.png", zoom));
    ASSERT_TRUE(ReadScreen(dir + "/upwards.png", upwards));
    const std::string log = ReadFile(dir + "/log.txt");
    EXPECT_EQ(log.find("* No roots computed"), std::string::npos) << log;

    // The unit circle where each view puts it.
    for (double a : {0.3, 1.2, 2.5, 4.0, 5.5}) {
        EXPECT_TRUE(CircleNear(base, ViewOf(-2, -2, 4), a)) << a;
        EXPECT_TRUE(CircleNear(plus, ViewOf(-1, -1, 2), a)) << a;
    }
    // "-" after "+" gives the default view again, pixel for pixel (but for the arrow, which the
    // key actions leave in the middle of the canvas).
    EXPECT_EQ(CanvasDifferences(base, back, {{153, 105}}), 0);
    EXPECT_GT(CanvasDifferences(base, plus, {}), 100);

    // The shifted press names the nearest pole with the values the listing gives.
    const std::vector<Cx> poles = ListedRoots(log, "Denominator");
    ASSERT_EQ(poles.size(), 4u);
    const Cx clicked((174 - 131.5) / 45.75, (100 - 109.5) / -45.75);
    size_t nearest = 0;
    for (size_t i = 1; i < poles.size(); ++i)
        if (std::abs(poles[i].real() - clicked.real()) +
                std::abs(poles[i].imag() - clicked.imag()) <
            std::abs(poles[nearest].real() - clicked.real()) +
                std::abs(poles[nearest].imag() - clicked.imag()))
            nearest = i;
    const std::string text = "Pole " + IntToText(static_cast<long>(nearest + 1)) + ":" +
                             RealToText(poles[nearest].real(), 8, 5) +
                             RealToText(poles[nearest].imag(), 8, 5) + "j";
    EXPECT_EQ(text, "Pole 3: 0.92044 0.21729j");
    const Screen strip = ExpectedStrip(text);
    int mismatched = 0;
    for (int y = CanvasY; y <= CanvasY + 9; ++y)
        for (int x = CanvasX; x <= CanvasX + Right; ++x)
            mismatched += (readout.At(x, y) == 15) != (strip.At(x, y) == 15);
    EXPECT_EQ(mismatched, 0);
    // The marker square around the pole, in exclusive-or over the black background.
    const int mx = static_cast<int>(std::lround(45.75 * poles[nearest].real() + 131.5));
    const int my = static_cast<int>(std::lround(-45.75 * poles[nearest].imag() + 109.5));
    EXPECT_NE(readout.At(CanvasX + mx - 6, CanvasY + my), base.At(CanvasX + mx - 6, CanvasY + my));
    EXPECT_NE(readout.At(CanvasX + mx, CanvasY + my - 6), base.At(CanvasX + mx, CanvasY + my - 6));

    // The dragged rectangle keeps the plot's proportions: 46 rows down, 46 columns across.
    const View zoomed = ViewOf((132 - 131.5) / 45.75, (156 - 109.5) / -45.75, (110 - 156) / -45.75);
    for (double a : {-0.2, -0.7, -1.2}) EXPECT_TRUE(CircleNear(zoom, zoomed, a)) << a;
    EXPECT_FALSE(CircleNear(zoom, ViewOf(-2, -2, 4), 2.5));
    // Dragging up and to the left changes nothing.
    EXPECT_EQ(CanvasDifferences(zoom, upwards, {{200, 156}, {150, 120}}), 0);
    fs::remove_all(dir);
}

}  // namespace
