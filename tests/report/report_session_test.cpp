// A whole session of the real program, scripted: read an example, analyse, plot the
// frequency response, keep it as a reference, change parameters and plot again, write the
// report with the Plot menu and the Msg menu, and check the file and the screen.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the "\r\n" pairs that the checks below look for. A file that cannot be opened
// gives an empty string, so a missing output shows up as a failed comparison.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two ends in a row give an empty line, but an end that closes the text adds none:
// "a\r\n\r\nb\r\n" gives "a", "" and "b". Text left after the last end still counts as a line.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    for (std::size_t p = 0, q; p < text.size(); p = q + end.size()) {
        q = text.find(end, p);
        if (q == std::string::npos) q = text.size();
        lines.push_back(text.substr(p, q - p));
    }
    return lines;
}

// Pixels of one colour in a rectangle of a PNG screenshot; -1 when it cannot be read.
long CountColor(const std::string& path, unsigned rgb, int x0, int y0, int x1, int y1) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return -1;
    // The format has to be set between the two read calls: it asks libpng to convert to three
    // bytes per pixel, and PNG_IMAGE_SIZE computes the buffer size from it.
    png.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(png));
    const bool ok = png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) != 0;
    const int width = static_cast<int>(png.width);
    png_image_free(&png);
    if (!ok) return -1;
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Rows follow each other without padding, because the stride of 0 passed to the read
            // means the tightest one. The right and lower edges are excluded, and the caller keeps
            // the rectangle inside the image.
            const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            n += ((unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2]) == rgb;
        }
    return n;
}

class ReportSession : public ::testing::Test {
  protected:
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and not
    // a pointer to a literal. With the netlist copied in, a script can name it without a path.
    void SetUp() override {
        char pattern[] = "/tmp/bliv_report_session_XXXXXX";
        work_ = mkdtemp(pattern);
        std::filesystem::copy_file(std::string(BLIV_SOURCE_DIR) + "/examples/si_biquad.net",
                                   work_ + "/si_biquad.net");
    }
    void TearDown() override { std::filesystem::remove_all(work_); }

    int Run(const std::string& script) {
        // The stream is a temporary that is destroyed at the end of this statement, so the script
        // is flushed and closed before the program starts.
        std::ofstream(work_ + "/session.txt") << script;
        // The program starts inside the work directory, so relative names in a script resolve
        // there and TearDown removes whatever was written. Both output streams go to out.txt,
        // which the test prints when the exit code is wrong.
        const std::string command = "cd '" + work_ + "' && '" + BLIV_BINARY +
                                    "' --headless --script session.txt >out.txt 2>&1";
        const int status = std::system(command.c_str());
        // A program ended by a signal has no exit code and gives -1, which cannot pass for the
        // expected 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string File(const std::string& name) const { return FileText(work_ + "/" + name); }

    std::string work_;
};

constexpr unsigned ReferenceRed = 0xFF5555;  // colour 12, the default c6

// The order of the script matters. The reference is saved before the sampling mode and the maximum
// frequency change, so it differs from the second curve. It is deleted only after the first
// screenshot, and the messages are saved while the report file is still open. The log is dumped
// last, so it also holds what was logged after that saving.
TEST_F(ReportSession, AReferenceAndTheReportFromThePlotMenu) {
    ASSERT_EQ(Run(R"(field "Netlist File" "Filename" "si_biquad.net"
press "Netlist File" "Read"
press "Analysis and Sampling Parameters" "Analyze"
field "Numerator Parameters" "Output node" "2"
menu "frequency response"
field "Frequency Response Parameters" "Segments" "20"
press "Frequency Response Parameters" "Plot"
popup "Frequency Response" "save as reference"
menu "analysis"
choose "Analysis and Sampling Parameters" "Sampling mode" "impulse"
popup "Frequency Response" "parameters"
field "Frequency Response Parameters" "Maximum frequency" "2"
press "Frequency Response Parameters" "Plot"
screenshot "reference.png"
table "sweep.csv"
popup "Frequency Response" "save in report file"
windows "windows.txt"
press "Report File" "Open"
popup "Frequency Response" "delete reference"
screenshot "deleted.png"
popup "Messages" "Save in report"
popup "Frequency Response" "close report file"
log "messages.txt"
quit
)"),
              0)
        << File("out.txt");

    const std::string log = File("messages.txt");
    EXPECT_EQ(log.find("\r\n* "), std::string::npos) << log;
    // Each text is searched with a line end on both sides, so it must be a whole line of the log
    // and not part of a longer one.
    for (const char* line :
         {"Frequency response reference #1 saved", "Frequency response table written",
          "Frequency response reference #1 eliminated", "Messages written",
          "Report file si_biquad.kvr closed"})
        EXPECT_NE(log.find(std::string("\r\n") + line + "\r\n"), std::string::npos) << line;
    // The Report File form came up with the circuit's name proposed.
    EXPECT_EQ(File("windows.txt").substr(0, 12), "Report File\t");

    // The reference (saved with "sample/hold" up to 3 rd/s) is drawn again in c6 over the
    // new range, and gone once deleted.
    EXPECT_GT(CountColor(work_ + "/reference.png", ReferenceRed, 50, 40, 310, 460), 200);
    // Exactly 0 also shows that the screenshot could be read, since CountColor gives -1 otherwise.
    EXPECT_EQ(CountColor(work_ + "/deleted.png", ReferenceRed, 50, 40, 310, 460), 0);

    const std::vector<std::string> lines = Lines(File("si_biquad.kvr"), "\r\n");
    ASSERT_GT(lines.size(), 33u);
    // The date and time of the run stand between these two pieces, so only the fixed 53 characters
    // before them and the 7 after them are compared.
    EXPECT_EQ(lines[0].substr(0, 53), "*====* BLIV *====* Version 4.1a of 09/05/1997 *====* ");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 7), " *====*");
    const std::vector<std::string> heading = {
        "",
        "Title: si_biquad",
        "",
        "Nodes: 8; Phases: 2",
        "",
        "Frequency response",
        "Numerator: N(2); Sw. frequency=1 Hz; Output: impulse",
        "",
        "         Freq. (rd/s)            Gain (dB)          Phase (deg)"
        "            Delay (s)",
        ""};
    for (std::size_t i = 0; i < heading.size(); ++i) EXPECT_EQ(lines[i + 1], heading[i]) << i;

    // The 21 rows hold the sweep's values to the digits written.
    const std::vector<std::string> csv = Lines(File("sweep.csv"), "\n");
    // One heading line and 21 rows make 22, so csv[1 + i] below stays in range.
    ASSERT_GE(csv.size(), 22u);
    for (int i = 0; i <= 20; ++i) {
        SCOPED_TRACE(i);
        const std::string& row = lines[11 + i];
        // Four columns of 21 characters make 84.
        ASSERT_EQ(row.size(), 84u) << row;
        double value[4], expected[4];
        ASSERT_EQ(
            std::sscanf(row.c_str(), "%lf %lf %lf %lf", &value[0], &value[1], &value[2], &value[3]),
            4);
        ASSERT_EQ(std::sscanf(csv[1 + i].c_str(), "%lf,%lf,%lf,%lf", &expected[0], &expected[1],
                              &expected[2], &expected[3]),
                  4);
        // Frequency, gain and phase are written with 15 decimals, so rounding alone can move them
        // by 0.5e-15. The other 1e-15 leaves room for converting between text and double.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(value[k], expected[k], 1e-15 * 0.5 + 1e-15);
        // The delay has 12 significant digits in exponent form, so its tolerance is relative. The
        // tiny addend keeps the bound above zero when the delay is 0.
        EXPECT_NEAR(value[3], expected[3], std::fabs(expected[3]) * 1e-11 + 1e-300);
    }
    EXPECT_NEAR(std::atof(lines[31].c_str()), 2, 1e-15) << "up to the new maximum frequency";
    // Then the messages, as the log held them at that moment.
    EXPECT_EQ(lines[32], "");
    EXPECT_EQ(lines[33], "Messages:");
    const std::string report = File("si_biquad.kvr");
    // The marker is 15 characters long: 2 for the first line end, 9 for "Messages:" and 4 for the
    // two line ends after it. What follows is the copied log.
    const std::string saved = report.substr(report.find("\r\nMessages:\r\n\r\n") + 15);
    EXPECT_EQ(log.substr(0, saved.size()), saved);
    // These two lines were logged after the copy was taken, so they are all that the log has
    // beyond the saved text.
    EXPECT_EQ(log.substr(saved.size()), "Messages written\r\nReport file si_biquad.kvr closed\r\n");
}

}  // namespace
