// The result written to standard output or to a file, every write checked.
#include "cli/result_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/whole_file.h"

namespace cli {

namespace {

// All of it, through short writes, interruptions and a standard output that does not block.
bool WriteAll(int fd, const std::string& text, std::string& error) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{fd, POLLOUT, 0};
            if (poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
        }
        error = n < 0 ? std::strerror(errno) : "nothing was written";
        return false;
    }
    return true;
}

}  // namespace

const OptionGroup OutputGroup{
    "Output file",
    {
        {"output", 'o', "FILE", nullptr,
         "write the result into FILE instead of standard output, whole or not at all"},
    }};

bool WriteResult(const std::string& text, const std::string* path, std::string& error) {
    if (path != nullptr) return base::WriteWholeFile(*path, text, error);
    if (!WriteAll(STDOUT_FILENO, text, error)) return false;
    // A file system may report a failed write only when the file is closed.
    if (close(STDOUT_FILENO) != 0 && errno != EINTR) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

std::string Shown(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        if (c == '\0')
            shown += "\\0";
        else
            shown += c;
    }
    return shown;
}

}  // namespace cli
