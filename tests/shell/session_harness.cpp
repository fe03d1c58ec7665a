// Child-process runs of the program.
#include "session_harness.h"

#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/startup.h"
#include "platform/fault_trap.h"

namespace {

// mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer. If it
// fails, the run uses the current directory.
std::string NewDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bliv-shell-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : std::string(".");
}

// A file that cannot be opened gives "". Binary mode keeps the CR LF line ends that LogLines
// splits on.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Runs `child` in a forked process inside a new directory with standard output and error
// going to files; returns what it left.
SessionResult RunChild(const std::string& script, const std::function<int()>& child) {
    SessionResult result;
    result.directory = NewDirectory();
    WriteAll(result.directory + "/session.script", script);
    // Buffered output would otherwise be copied into the child by fork and written a second time
    // when the child exits.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Uses _exit so that the exit handlers inherited from the test process do not run in the
        // child.
        if (chdir(result.directory.c_str()) != 0) _exit(120);
        int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Redirecting the descriptors themselves also covers a program started with execv, which
        // inherits them.
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // Ends the child here, flushing its output, so that it never returns into the test runner.
        std::exit(child());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = result.File("stdout.txt");
    result.err = result.File("stderr.txt");
    return result;
}

// "--headless" goes in right after the program name, and the extra arguments come last.
std::vector<std::string> Arguments(const std::vector<std::string>& extra, bool headless = true) {
    std::vector<std::string> arguments{"bliv", "--script", "session.script"};
    if (headless) arguments.insert(arguments.begin() + 1, "--headless");
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

// The strings are taken by value because argv points into them; they must outlive RunProgram. The
// closing null pointer is not part of the argument count.
int RunProgramInChild(const std::function<void()>& setup, std::vector<std::string> all) {
    platform::InstallExitRoutine();
    setup();
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Ended as main ends it: the orderly end goes through the exit routine.
    const int status = RunProgram(static_cast<int>(all.size()), argv.data());
    // A failure goes back to RunChild, whose std::exit makes it the child's status.
    if (status != 0) return status;
    platform::RunTimeExit(0);
}

}  // namespace

std::string SessionResult::File(const std::string& name) const {
    return ReadAll(directory + "/" + name);
}

SessionResult RunBliv(const std::string& script, const std::vector<std::string>& arguments) {
    return RunChild(script, [&] {
        std::vector<std::string> all = Arguments(arguments);
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(BLIV_BINARY, argv.data());
        // Reached only when execv fails, since on success the new program replaces this code.
        return 121;
    });
}

SessionResult RunForked(const std::string& script, const std::function<void()>& setup,
                        const std::vector<std::string>& arguments) {
    return RunChild(script, [&] { return RunProgramInChild(setup, Arguments(arguments)); });
}

SessionResult RunForkedInWindow(const std::string& script, const std::function<void()>& setup) {
    return RunChild(script, [&] { return RunProgramInChild(setup, Arguments({}, false)); });
}

unsigned Image::Pixel(int x, int y) const {
    // Rows are packed at three bytes a pixel: with width 4, pixel (1, 2) starts at byte 3 * (2 * 4
    // + 1) = 27. Coordinates are not checked, so they must lie inside the image.
    const unsigned char* p = &rgb[3 * (static_cast<std::size_t>(y) * width + x)];
    return (p[0] << 16) | (p[1] << 8) | p[2];
}

bool ReadPng(const std::string& path, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // Set after the header is read and before the buffer is sized, because PNG_IMAGE_SIZE depends
    // on the format.
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    bool ok = png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

std::vector<std::string> LogLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        // A last line without CR LF is kept; start then passes the end and the loop stops. Empty
        // lines are kept, but a final CR LF adds none: "a\r\nb\r\n" gives two lines.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string TopWindow(const SessionResult& run, const std::string& file) {
    std::string list = run.File(file);
    // The title runs up to the first tab; without a tab the whole text is returned.
    return list.substr(0, list.find('\t'));
}
