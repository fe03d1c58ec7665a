// Files written whole through a temporary beside them.
#include "cli/file_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/engine.h"

namespace cli {

namespace {

// Writes a text to a temporary beside the target, flushes and closes it, then renames it over the
// target. The first error stops the remaining steps except the close, and the temporary is removed
// before Fail throws that error with the target's path.
[[noreturn]] void Fail(const std::string& path, const char* what, int error) {
    throw bliv::Error(bliv::ErrorKind::Input,
                      "File " + path + " " + what + " (" + std::strerror(error) + ")", path);
}

}  // namespace

void WriteWholeFile(const std::string& path, const std::string& text) {
    const std::string part = path + ".part" + std::to_string(getpid());
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL makes an existing file of that name an error, and it is not unlinked here because
    // this call did not create it.
    if (fd < 0) Fail(path, "cannot be created", errno);
    std::size_t written = 0;
    int error = 0;
    while (written < text.size() && error == 0) {
        // write may take only part of the data, so the loop goes on from written; an interrupted
        // call is repeated.
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n > 0)
            written += static_cast<std::size_t>(n);
        else if (n == 0)
            error = EIO;
        else if (errno != EINTR)
            error = errno;
    }
    // A full disk may show only when the data reach it.
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(part.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(part.c_str());
        Fail(path, "cannot be written", error);
    }
}

}  // namespace cli
