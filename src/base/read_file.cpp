// Whole-file reading with a size limit, and file identity.
#include "base/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace base {

// Reads a whole file through one descriptor into the caller's string, and tells whether two paths
// lead to the same device and inode. The size limit is applied twice: to the reported size of a
// regular file before any reading, and to the running total in the loop, since a pipe reports no
// useful size and a file may grow. The string is emptied on entry and after a failure, so partial
// text never reaches the caller.
ReadStatus ReadTextFile(const std::string& path, std::string& content, std::size_t maxBytes) {
    content.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ReadStatus::NotOpened;
    // Non-blocking only to open a pipe without a writer; the reads below wait as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        close(fd);
        return ReadStatus::TooLarge;
    }
    ReadStatus status = ReadStatus::Ok;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal arrived before any byte was transferred, so the read is simply repeated.
            if (errno == EINTR) continue;
            status = ReadStatus::Failed;
            break;
        }
        // Tested before appending: exactly maxBytes is accepted, one byte more is refused.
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

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace base
