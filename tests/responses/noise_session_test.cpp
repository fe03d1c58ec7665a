// The noise command through the real program: scripted sessions choose "noise" with and
// without an analysis, plot the switched-capacitor integrator's noise, whose table is the
// command line's byte for byte and whose curve lies where the table puts it, list it and save
// it in a report against golden files, and drive the cursor, the keys and the zoom rectangle.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_screen.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program headless on short scripts, each in a temporary directory, and judges it
// by what it leaves there: tables, screenshots, window lists, the log and the report. RunScript
// prepares the directory and returns a Session with its path and exit status; the text helpers
// then cut the results up for comparison. Tests assert the status first, because the files prove
// nothing after a failed run, and call Remove last. Expected values come from the command line
// tool, from golden files or from plot geometry recomputed here, so the canvas constants must
// agree with the window's layout.
struct Session {
    std::string dir;
    int status = -1;
    std::string File(const std::string& name) const { return dir + "/" + name; }
};

// Binary mode keeps "\r\n" intact for the tests that search for it. A file that cannot be opened
// gives an empty string, so a check that some text is absent says something only once the run is
// known to have worked.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a shell command in a fresh directory and leaves the directory for the caller to read and
// Remove. The process id in the path keeps concurrent test processes apart. Two calls with one
// name in the same process share the path, and the second deletes what the first left.
Session RunIn(const std::string& name, const std::string& command) {
    Session s;
    const fs::path dir =
        fs::temp_directory_path() / ("bliv_noise_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    s.dir = dir.string();
    const int raw = std::system(("cd '" + s.dir + "' && " + command).c_str());
    // std::system returns a wait status, so the exit code has to be extracted from it. A run ended
    // by a signal has no exit code; it becomes -1 and fails the check for 0.
    s.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return s;
}

// The source directory must be an absolute path, because CliNoise uses the result after a cd into
// its own directory. The same holds for BLIV_BINARY.
std::string Example() {
    return std::string(BLIV_SOURCE_DIR) + "/examples/sc_integrator.net";
}

// Runs the program on a script in a fresh directory that holds the example.
Session RunScript(const std::string& name, const std::string& script) {
    const fs::path dir =
        fs::temp_directory_path() / ("bliv_noise_" + name + "_" + std::to_string(::getpid()));
    // Leftovers have to go first: copy_file throws when its target already exists, and a stale
    // table could pass for a new one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(Example(), dir / "sc_integrator.net");
    // The stream is a temporary, destroyed at the end of this statement, so the script is flushed
    // and closed before the program starts.
    std::ofstream(dir / "session.script") << script;
    Session s;
    s.dir = dir.string();
    // Scripts name their files without a path, and the cd makes them land in the session's
    // directory. The standard error goes there too, to be printed when the status check fails.
    const std::string command = "cd '" + s.dir + "' && '" + BLIV_BINARY +
                                "' --headless --script session.script > out.txt 2> err.txt";
    const int raw = std::system(command.c_str());
    s.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return s;
}

// Setting BLIV_KEEP_SESSION to any value keeps the directory for inspection. A failed ASSERT also
// leaves it behind, since the test returns before it gets here.
void Remove(const Session& s) {
    if (std::getenv("BLIV_KEEP_SESSION") == nullptr) fs::remove_all(s.dir);
}

// The integrator read, analysed for its output node 5 and the "noise" form opened.
std::string Analysed() {
    // The form is open when these lines end, so callers go straight on to its fields and buttons.
    // Node 5 is also what CliNoise passes with -n; the two must stay equal for the tables to
    // match.
    return "exitlog \"exit.log\"\n"
           "field \"Netlist File\" \"Filename\" \"sc_integrator.net\"\n"
           "press \"Netlist File\" \"Read\"\n"
           "field \"Analysis and Sampling Parameters\" \"Output node for sensitivity\" \"5\"\n"
           "press \"Analysis and Sampling Parameters\" \"Analyze\"\n"
           "dismiss\n"
           "menu \"noise\"\n";
}

// Splits at "\n" and drops one "\r" before it, so both kinds of line end give the same lines. A
// final line end adds no empty line: "a\r\nb\r\n" gives "a" and "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Drops the lines that start with '#' and ends the rest with "\n". A table compared with this
// result must therefore itself have plain "\n" line ends and no comment lines.
std::string WithoutComments(const std::string& csv) {
    std::string out;
    for (const std::string& line : Lines(csv))
        if (line.empty() || line[0] != '#') out += line + "\n";
    return out;
}

// A column of a CSV text by its header name.
std::vector<double> Column(const std::string& csv, const std::string& name) {
    std::vector<double> values;
    // Stays -1 until a line holds the wanted name, and that line is taken as the header. If the
    // name never appears, no row is read and the result is empty, which the size checks of the
    // callers catch. Rows need at least as many cells as the header has up to this column; an
    // empty cell reads as 0.
    int column = -1;
    for (const std::string& line : Lines(WithoutComments(csv))) {
        std::vector<std::string> cells;
        std::size_t p = 0;
        for (std::size_t q; (q = line.find(',', p)) != std::string::npos; p = q + 1)
            cells.push_back(line.substr(p, q - p));
        cells.push_back(line.substr(p));
        if (column < 0) {
            for (std::size_t c = 0; c < cells.size(); ++c)
                if (cells[c] == name) column = static_cast<int>(c);
            continue;
        }
        values.push_back(std::strtod(cells[static_cast<std::size_t>(column)].c_str(), nullptr));
    }
    return values;
}

// Gives the reference table from bliv-cli, which must lie in the same directory as the program
// under test. The options in the text must describe the same analysis as the script, or the
// comparison means nothing.
std::string CliNoise(const std::string& options) {
    const std::string cli = fs::path(BLIV_BINARY).parent_path().string() + "/bliv-cli";
    const Session s = RunIn("cli", "'" + cli + "' noise -P 2 -n 5 " + options + " '" + Example() +
                                       "' > noise.csv 2> err.txt");
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
    // After a failure the caller still gets whatever was written.
    EXPECT_EQ(s.status, 0) << ReadFile(s.File("err.txt"));
    const std::string csv = ReadFile(s.File("noise.csv"));
    Remove(s);
    return csv;
}

// The canvas of the "Noise" window (at 320, 240) starts at screen (326, 263); its plot area at
// the default size reaches x = 307 and y = 201.
constexpr int CanvasX = 326, CanvasY = 263, Right = 307, Bottom = 201;
// Colour numbers as Screen::At reports them: the output density is drawn in the first, the
// input-referred density in the second.
constexpr int Output = 15, Input = 14;  // c1, c2

// Looks at the 3 by 3 pixels around a canvas position, so a curve rounded to the neighbouring row
// or column still counts.
bool NearColour(const Screen& s, int x, int y, int colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (s.At(CanvasX + x + dx, CanvasY + y + dy) == colour) return true;
    return false;
}

// The log's lines from the one that starts with `first`, `count` of them.
std::vector<std::string> Block(const std::string& log, const std::string& first, int count) {
    // Matches the start of a line, not text inside it. A log that ends early gives a shorter block
    // and a missing start gives none, so the comparison with the golden file fails instead of
    // reading past the end.
    const std::vector<std::string> lines = Lines(log);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(first, 0) == 0)
            return {lines.begin() + static_cast<long>(i),
                    lines.begin() + static_cast<long>(std::min(lines.size(), i + count))};
    return {};
}

// The top window's title in a window list the run wrote.
std::string TopWindow(const std::string& list) {
    // Relies on the top window being listed first with a tab after its title. Without a tab, find
    // returns npos and the whole list comes back.
    return list.substr(0, list.find('\t'));
}

std::string Golden(const std::string& name) {
    return ReadFile(std::string(BLIV_SOURCE_DIR) + "/tests/responses/golden/" + name);
}

// Tries the command in three states that must be refused: before any analysis, with the adjoint
// network, and with an output node (4) different from the sensitivity node (5). Between the first
// two, the form is opened normally, which shows that the refusals depend on the state.
TEST(NoiseSession, TheMenuEntryNeedsAnAnalysisAndTheNormalNetwork) {
    const Session s = RunScript("menu",
                                "menu \"noise\"\n"
                                "windows \"none.txt\"\n" +
                                    Analysed() +
                                    "windows \"form.txt\"\n"
                                    "choose \"Numerator Parameters\" \"Network\" \"adjoint\"\n"
                                    "menu \"noise\"\n"
                                    "press \"Noise Parameters\" \"Plot\"\n"
                                    "choose \"Numerator Parameters\" \"Network\" \"normal\"\n"
                                    "field \"Numerator Parameters\" \"Output node\" \"4\"\n"
                                    "press \"Noise Parameters\" \"List\"\n"
                                    "log \"log.txt\"\n"
                                    "quit\n");
    ASSERT_EQ(s.status, 0) << ReadFile(s.File("err.txt")) << ReadFile(s.File("exit.log"));
    EXPECT_EQ(ReadFile(s.File("none.txt")).find("Noise Parameters"), std::string::npos);
    EXPECT_NE(ReadFile(s.File("form.txt")).find("Noise Parameters"), std::string::npos);
    const std::string log = ReadFile(s.File("log.txt"));
    EXPECT_EQ(Lines(log).front(), "* No analysis made") << log;
    // The notice is expected twice in a row, once from the menu entry and once from the Plot
    // button: a form that is already open must not get round the condition.
    EXPECT_NE(log.find("* The noise analysis needs the normal network\r\n"
                       "* The noise analysis needs the normal network\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("* The noise analysis needs \"Output node for sensitivity\" equal to "
                       "\"Output node\"\r\n"),
              std::string::npos)
        << log;
    Remove(s);
}

// Plots twice in one session. The second plot takes its segments and frequency unit from the
// Frequency Response form, so the matching command line options prove that the noise plot uses
// those shared settings.
TEST(NoiseSession, PlotGivesTheCommandLinesNumbersAndDrawsThem) {
    const Session s = RunScript(
        "plot", Analysed() +
                    "press \"Noise Parameters\" \"Plot\"\n"
                    "table \"output.csv\"\n"
                    "screenshot \"output.png\"\n"
                    "choose \"Noise Parameters\" \"Input referred\" \"yes\"\n"
                    "field \"Noise Parameters\" \"Temperature (K)\" \"77\"\n"
                    "menu \"frequency response\"\n"
                    "field \"Frequency Response Parameters\" \"Segments\" \"40\"\n"
                    "choose \"Frequency Response Parameters\" \"Frequency unit\" \"Hertz\"\n"
                    "press \"Noise Parameters\" \"Plot\"\n"
                    "table \"input.csv\"\n"
                    "screenshot \"input.png\"\n"
                    "log \"log.txt\"\n"
                    "quit\n");
    ASSERT_EQ(s.status, 0) << ReadFile(s.File("err.txt")) << ReadFile(s.File("exit.log"));
    const std::string output = ReadFile(s.File("output.csv"));
    const std::string input = ReadFile(s.File("input.csv"));
    EXPECT_EQ(output, WithoutComments(CliNoise("")));
    EXPECT_EQ(input, WithoutComments(CliNoise("--temp 77 --segments 40 --unit hz")));

    // The output density in dB at its points, in the range rounded out to 10 dB.
    Screen screen;
    ASSERT_TRUE(ReadScreen(s.File("output.png"), screen));
    const std::vector<double> asd = Column(output, "asd_out");
    // The default of 150 segments has 151 points, both ends included.
    ASSERT_EQ(asd.size(), 151u);
    double lo = 1e9, hi = -1e9;
    for (const double a : asd) {
        lo = std::min(lo, 20 * std::log10(a));
        hi = std::max(hi, 20 * std::log10(a));
    }
    // Rounds the range outwards to whole tens: -213.4 gives -220 and -169.8 gives -160.
    const double gmin = 10 * std::floor(lo / 10), gmax = 10 * std::ceil(hi / 10);
    // Pixels per dB, negative because y grows downwards. With the offset used below, gmin falls on
    // y = 201 and gmax on y = 18.
    const double kg = (Bottom - 18) / (gmin - gmax);
    for (const int i : {0, 10, 40, 100, 140}) {
        SCOPED_TRACE(i);
        // The plot area starts at x = 40 and the points are spaced evenly over 267 pixels, so
        // point 10 lies at 57.8, drawn in column 58.
        const int x = static_cast<int>(std::nearbyint(40 + i * (Right - 40) / 150.0));
        const int y = static_cast<int>(std::nearbyint(
            kg * 20 * std::log10(asd[static_cast<std::size_t>(i)]) + Bottom - gmin * kg));
        EXPECT_TRUE(NearColour(screen, x, y, Output));
        if (i >= 40) {  // where the curve is flat: nothing of it above
            EXPECT_FALSE(NearColour(screen, x, y - 12, Output));
        }
    }
    // The flat input-referred density, 2 (2kT/C1)/fs, in the second colour: a horizontal
    // line across the plot area.
    ASSERT_TRUE(ReadScreen(s.File("input.png"), screen));
    const std::vector<double> in = Column(input, "psd_in");
    // Guards the access to in[20] below, the middle one of 41 points.
    ASSERT_GT(in.size(), 30u);
    // At 77 K this is about 4.25e-21, so the tolerance checks some nine digits.
    EXPECT_NEAR(in[20], 2 * 2 * 1.380649e-23 * 77, 1e-30);
    // Searches downwards in one column for the first pixel of the input colour, which gives the
    // row of the horizontal line. If there is none, row stays -1 and the test stops before
    // counting.
    int row = -1;
    for (int y = 18; y <= Bottom && row < 0; ++y)
        if (screen.At(CanvasX + 150, CanvasY + y) == Input) row = y;
    ASSERT_GE(row, 0);
    int along = 0;  // the output curve crosses it in a few places
    // The range holds 266 columns and at least 257 of them must show the colour, which leaves room
    // for nine covered by the other curve.
    for (int x = 41; x < Right; ++x) along += screen.At(CanvasX + x, CanvasY + row) == Input;
    EXPECT_GT(along, Right - 41 - 10);
    // Notices start with "* " on a line of their own, so this finds one on any line after the
    // first.
    EXPECT_EQ(ReadFile(s.File("log.txt")).find("\n* "), std::string::npos);
    Remove(s);
}

// Lists and plots with 8 segments to keep the golden files short. The second attempt to save
// follows a temperature change without a new plot, and must be refused.
TEST(NoiseSession, ListAndReportTableMatchTheirGoldenFiles) {
    const Session s =
        RunScript("list", Analysed() +
                              "choose \"Noise Parameters\" \"Input referred\" \"yes\"\n"
                              "choose \"Noise Parameters\" \"Contributions\" \"yes\"\n"
                              "menu \"frequency response\"\n"
                              "field \"Frequency Response Parameters\" \"Segments\" \"8\"\n"
                              "press \"Noise Parameters\" \"List\"\n"
                              "press \"Noise Parameters\" \"Plot\"\n"
                              "popup \"Noise\" \"save in report file\"\n"
                              "press \"Report File\" \"Open\"\n"
                              "field \"Noise Parameters\" \"Temperature (K)\" \"400\"\n"
                              "popup \"Noise\" \"save in report file\"\n"
                              "popup \"Noise\" \"close report file\"\n"
                              "log \"log.txt\"\n"
                              "quit\n");
    ASSERT_EQ(s.status, 0) << ReadFile(s.File("err.txt")) << ReadFile(s.File("exit.log"));
    const std::string log = ReadFile(s.File("log.txt"));
    std::string listing;
    // Block has removed the "\r", so this golden file has plain "\n" line ends. The report below
    // is compared with its bytes as written.
    for (const std::string& line : Block(log, "Noise for ", 8)) listing += line + "\n";
    EXPECT_EQ(listing, Golden("noise_list.txt")) << listing;
    // An edit after the plot leaves nothing to save.
    EXPECT_NE(log.find("Noise table written\r\n* Nothing to save\r\n"), std::string::npos) << log;

    const std::string report = ReadFile(s.File("sc_integrator.kvr"));
    // Including the line end before the title makes sure that "Noise" stands alone on its line.
    // The comparison then runs to the end of the report, so anything written after the table shows
    // up as well.
    const std::size_t table = report.find("\r\nNoise\r\n");
    ASSERT_NE(table, std::string::npos) << report;
    EXPECT_EQ(report.substr(table), Golden("noise_report.txt"));
    Remove(s);
}

// The temperature edit makes the plotted result stale, so the second attempt to save a reference
// is refused and just one exists. The first delete therefore removes it and the second finds
// nothing.
TEST(NoiseSession, PlotMenuKeepsReferencesAndOpensTheForm) {
    const Session s =
        RunScript("references", Analysed() +
                                    "press \"Noise Parameters\" \"Plot\"\n"
                                    "popup \"Noise\" \"save as reference\"\n"
                                    "field \"Noise Parameters\" \"Temperature (K)\" \"30\"\n"
                                    "popup \"Noise\" \"save as reference\"\n"
                                    "press \"Noise Parameters\" \"Plot\"\n"
                                    "screenshot \"two.png\"\n"
                                    "popup \"Noise\" \"delete reference\"\n"
                                    "screenshot \"one.png\"\n"
                                    "popup \"Noise\" \"delete reference\"\n"
                                    "popup \"Noise\" \"parameters\"\n"
                                    "windows \"windows.txt\"\n"
                                    "log \"log.txt\"\n"
                                    "quit\n");
    ASSERT_EQ(s.status, 0) << ReadFile(s.File("err.txt")) << ReadFile(s.File("exit.log"));
    const std::string log = ReadFile(s.File("log.txt"));
    EXPECT_NE(log.find("Noise reference #1 saved\r\n* Nothing to save\r\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Noise reference #1 eliminated\r\n* No reference saved\r\n"),
              std::string::npos)
        << log;
    // The curve of 300 K in c6 under the new one, 10 dB lower; gone once deleted.
    Screen two, one;
    ASSERT_TRUE(ReadScreen(s.File("two.png"), two));
    ASSERT_TRUE(ReadScreen(s.File("one.png"), one));
    constexpr int FirstReference = 12;
    // Counts the reference colour inside the plot area in both screenshots. The lower density
    // follows from noise power being proportional to temperature: 10 log10(300/30) is 10 dB,
    // enough to keep the two curves apart.
    int before = 0, after = 0;
    for (int y = 18; y <= Bottom; ++y)
        for (int x = 41; x < Right; ++x) {
            before += two.At(CanvasX + x, CanvasY + y) == FirstReference;
            after += one.At(CanvasX + x, CanvasY + y) == FirstReference;
        }
    EXPECT_GT(before, 200);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(TopWindow(ReadFile(s.File("windows.txt"))), "Noise Parameters");
    Remove(s);
}

// The cursor column of point i of S segments.
int PointX(int i, int segments) {
    // The division has to be in floating point: point 5 of 10 lies at 173.5, rounded to 174, while
    // integer division would give 173.
    return static_cast<int>(std::nearbyint(40 + i * (Right - 40) / static_cast<double>(segments)));
}

// The keys build on each other within one session: the range left by one step is the start of the
// next. Inserting or dropping a key therefore changes the frequencies expected further down.
TEST(NoiseSession, CursorKeysAndZoomActAsInTheFrequencyPlot) {
    const Session s =
        RunScript("keys", Analysed() +
                              "menu \"frequency response\"\n"
                              "field \"Frequency Response Parameters\" \"Segments\" \"10\"\n"
                              "press \"Noise Parameters\" \"Plot\"\n"
                              "screenshot \"plain.png\"\n"
                              "key \"Noise\" Right Right\n"
                              "screenshot \"two.png\"\n"
                              "key \"Noise\" Right Right Right\n"
                              "screenshot \"five.png\"\n"
                              "key \"Noise\" G\n"
                              "screenshot \"nogrid.png\"\n"
                              "key \"Noise\" G R\n"
                              "table \"wider.csv\"\n"
                              "key \"Noise\" A A\n"
                              "table \"narrower.csv\"\n"
                              "key \"Noise\" L\n"
                              "table \"log.csv\"\n"
                              "key \"Noise\" L\n"
                              "drag \"Noise\" 100 60 200 150\n"
                              "table \"zoomed.csv\"\n"
                              "log \"log.txt\"\n"
                              "quit\n");
    ASSERT_EQ(s.status, 0) << ReadFile(s.File("err.txt")) << ReadFile(s.File("exit.log"));
    Screen plain, two, five, nogrid;
    ASSERT_TRUE(ReadScreen(s.File("plain.png"), plain));
    ASSERT_TRUE(ReadScreen(s.File("two.png"), two));
    ASSERT_TRUE(ReadScreen(s.File("five.png"), five));
    ASSERT_TRUE(ReadScreen(s.File("nogrid.png"), nogrid));
    // The cursor stands at the point's column, and the readout strip changed with it.
    const auto column = [](const Screen& screen, int x) {
        // Counts the pixels that are not background in one column, away from the top and bottom of
        // the plot. A cursor line adds far more than the 50 asked for below, whereas curve and
        // grid are in both screenshots and cancel out.
        int lit = 0;
        for (int y = 30; y < Bottom - 20; ++y) lit += screen.At(CanvasX + x, CanvasY + y) != 0;
        return lit;
    };
    EXPECT_GT(column(two, PointX(2, 10)), column(plain, PointX(2, 10)) + 50);
    EXPECT_GT(column(five, PointX(5, 10)), column(plain, PointX(5, 10)) + 50);
    // The old column must lose its line too, which shows that the cursor was moved and not drawn a
    // second time.
    EXPECT_LT(column(five, PointX(2, 10)), column(two, PointX(2, 10)) - 50);
    // Compares the strip above the plot area, 17 rows high, between cursor positions 2 and 5.
    int changed = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 300; ++x)
            changed += two.At(CanvasX + x, CanvasY + y) != five.At(CanvasX + x, CanvasY + y);
    EXPECT_GT(changed, 40);
    // G takes the grid away.
    int differ = 0;
    for (int y = 20; y < Bottom; ++y)
        for (int x = 42; x < Right; ++x)
            differ += plain.At(CanvasX + x, CanvasY + y) != nogrid.At(CanvasX + x, CanvasY + y);
    EXPECT_GT(differ, 100);

    // R doubles the linear range, A A quarters it again, L spaces the points by a factor.
    const std::vector<double> wider = Column(ReadFile(s.File("wider.csv")), "frequency");
    ASSERT_EQ(wider.size(), 11u);
    // The start stays at 0.01 and the span of 2.99 doubles, so the end becomes 5.99.
    EXPECT_DOUBLE_EQ(wider.back(), 0.01 + 2 * (3 - 0.01));
    const std::vector<double> narrower = Column(ReadFile(s.File("narrower.csv")), "frequency");
    // Two halvings take the span from 5.98 to 1.495 and the end to 1.505.
    EXPECT_DOUBLE_EQ(narrower.back(), 0.01 + (3 - 0.01) / 2);
    const std::vector<double> log = Column(ReadFile(s.File("log.csv")), "frequency");
    // Equal ratios near both ends of the range show a constant factor between points. The end
    // itself must not move when the spacing changes.
    EXPECT_NEAR(log[2] / log[1], log[9] / log[8], 1e-12);
    EXPECT_NEAR(log.back(), narrower.back(), 1e-12);
    // The rectangle's corners become the frequency range.
    const std::vector<double> zoomed = Column(ReadFile(s.File("zoomed.csv")), "frequency");
    // Pixels per unit of frequency, from the range before the zoom: 267 / 1.495, about 178.6. The
    // corners at x = 100 and 200 then stand for about 0.346 and 0.906. The second L before the
    // drag matters, because this formula holds for linear spacing.
    const double a = (Right - 40) / (narrower.back() - 0.01);
    EXPECT_NEAR(zoomed.front(), 0.01 + (100 - 40) / a, 1e-9);
    EXPECT_NEAR(zoomed.back(), 0.01 + (200 - 40) / a, 1e-9);
    EXPECT_EQ(ReadFile(s.File("log.txt")).find("\n* "), std::string::npos);
    Remove(s);
}

}  // namespace
