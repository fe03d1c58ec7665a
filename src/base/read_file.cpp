// Whole-file reading with a size limit, and file identity.
#include "base/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace base {

namespace {

ReadStatus OpenFailure(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return ReadStatus::Denied;
        case EISDIR:
            return ReadStatus::IsDirectory;
        default:
            return ReadStatus::NotOpened;
    }
}

}  // namespace

ReadStatus ReadTextFile(const std::string& path, std::string& content, std::size_t maxBytes) {
    content.clear();
    // Non-blocking so that opening a pipe does not wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return OpenFailure(errno);
    struct stat st {};
    const bool known = fstat(fd, &st) == 0;
    ReadStatus status = ReadStatus::Ok;
    if (known && S_ISDIR(st.st_mode))
        status = ReadStatus::IsDirectory;
    else if (known && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        status = ReadStatus::TooLarge;
    char buffer[65536];
    // A pipe's first read is still non-blocking: an end of file there means that nobody has
    // the pipe open for writing, where a blocking read would wait for one. Once a writer is
    // there (data, or "try again"), the reads wait as usual.
    if (status == ReadStatus::Ok && known && S_ISFIFO(st.st_mode)) {
        ssize_t n = 0;
        do n = read(fd, buffer, sizeof buffer);
        while (n < 0 && errno == EINTR);
        if (n == 0)
            status = ReadStatus::NoWriter;
        else if (n < 0 && errno != EAGAIN)
            status = ReadStatus::Failed;
        else if (n > 0)
            content.append(buffer, static_cast<std::size_t>(n));
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    while (status == ReadStatus::Ok) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            status = errno == EISDIR ? ReadStatus::IsDirectory : ReadStatus::Failed;
            break;
        }
        if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
            status = ReadStatus::TooLarge;
            break;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    if (status != ReadStatus::Ok) content.clear();
    return status;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    return ReadTextFile(path, content) == ReadStatus::Ok;
}

const char* ReadFailure(ReadStatus status) {
    switch (status) {
        case ReadStatus::Ok:
            return "";
        case ReadStatus::NotOpened:
            return "not found";
        case ReadStatus::TooLarge:
            return "is too large";
        case ReadStatus::Failed:
            return "cannot be read";
        case ReadStatus::IsDirectory:
            return "is a directory";
        case ReadStatus::NoWriter:
            return "is a pipe without a writer";
        case ReadStatus::Denied:
            return "is not readable";
    }
    return "cannot be read";
}

std::string ReadFailureText(const std::string& name, ReadStatus status) {
    return "File " + name + " " + ReadFailure(status);
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace base
