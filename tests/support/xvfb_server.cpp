// Starts and stops the private X server and reads its screen file (XWD format).
#include "support/xvfb_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace {

// Runs Xvfb as a child process that keeps its screen in a file under a temporary directory, and
// turns that file into plain RGB pixels. Start creates the directory, forks the server and waits
// on a pipe for the display number. ReadScreen then reads from that directory until Stop deletes
// it and ends the process.
constexpr const char* XvfbPath = "/usr/bin/Xvfb";

// The caller must make sure that four bytes exist at the offset. The cast to unsigned char keeps
// bytes from 0x80 up from being sign-extended over the higher ones.
std::uint32_t Card32(const std::string& bytes, std::size_t offset, bool bigEndian) {
    auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i]));
    };
    return bigEndian ? (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3)
                     : (b(3) << 24) | (b(2) << 16) | (b(1) << 8) | b(0);
}

// Counts the zero bits below the mask: 0xFF0000 gives 16. A zero mask gives 0 instead of looping
// for ever.
int Shift(std::uint32_t mask) {
    int s = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++s;
    }
    return s;
}

}  // namespace

bool XvfbServer::Available() {
    return access(XvfbPath, X_OK) == 0;
}

bool XvfbServer::Start(int width, int height, std::string& whyNot) {
    char pattern[] = "/tmp/bliv-xvfb-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        whyNot = "no temporary directory";
        return false;
    }
    directory_ = pattern;
    int fds[2];
    if (pipe(fds) != 0) {
        whyNot = "no pipe";
        return false;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        execl(XvfbPath, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-fbdir",
              directory_.c_str(), "-nolisten", "tcp", "-br", "-noreset",
              static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit leaves without running the exit handlers inherited
        // from the test process.
        _exit(127);
    }
    // The parent must drop its copy of the write end, or the read below would never see end of
    // file when the child dies without writing a number.
    close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        whyNot = "Xvfb did not start";
        return false;
    }
    display_ = ":" + number;
    return true;
}

void XvfbServer::Stop() {
    // The files go first: a client of the server may end the process as soon as it is gone.
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
        directory_.clear();
    }
    // Before a start and after a failed fork pid_ is -1, and kill with -1 would signal every
    // process it may reach.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

bool XvfbServer::ReadScreen(int& width, int& height, std::vector<std::uint32_t>& pixels) const {
    std::string bytes;
    if (!platform::ReadWholeFile(directory_ + "/Xvfb_screen0", bytes) || bytes.size() < 100)
        return false;
    bool big = Card32(bytes, 4, true) == 7;  // the file version tells the header's byte order
    if (!big && Card32(bytes, 4, false) != 7) return false;
    auto field = [&](int index) { return Card32(bytes, 4 * index, big); };
    std::uint32_t headerSize = field(0);
    width = static_cast<int>(field(4));
    height = static_cast<int>(field(5));
    bool pixelsBig = field(7) != 0;
    std::uint32_t bitsPerPixel = field(11), bytesPerLine = field(12);
    std::uint32_t red = field(14), green = field(15), blue = field(16);
    std::uint32_t colours = field(19);
    // A colour map of 12 bytes per entry lies between header and pixels: a 160-byte header with
    // 256 colours puts the first pixel at 3232.
    std::size_t start = headerSize + 12u * colours;
    if (bitsPerPixel != 32 || bytes.size() < start + std::size_t{bytesPerLine} * height)
        return false;
    pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t v =
                Card32(bytes, start + std::size_t{bytesPerLine} * y + 4u * x, pixelsBig);
            // With a red mask of 0xFF0000 the pixel 0x123456 is cut to 0x120000 and shifted down
            // by 16 to 0x12.
            std::uint32_t r = (v & red) >> Shift(red), g = (v & green) >> Shift(green),
                          b = (v & blue) >> Shift(blue);
            pixels[static_cast<std::size_t>(y) * width + x] = (r << 16) | (g << 8) | b;
        }
    return true;
}
