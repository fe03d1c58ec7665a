// The reason a file cannot be read, found again after the engine refused it.
#include "file_errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/read_file.h"

namespace bliv::python {

namespace {

std::string UnreadableMessage(const std::string& path) {
    return "File " + path + " not found";
}

}  // namespace

bool IsUnreadableFile(const Error& e) {
    return e.kind() == ErrorKind::Input && e.line() == 0 && !e.path().empty() &&
           e.message() == UnreadableMessage(e.path());
}

int UnreadableErrno(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    close(fd);
    if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > base::MaxTextFileBytes)
        return EFBIG;
    return EIO;  // it could be opened now: a read that failed, or a file replaced since
}

void RequireReadable(const std::string& path) {
    std::string content;
    if (base::ReadTextFile(path, content) != base::ReadStatus::Ok)
        throw Error(ErrorKind::Input, UnreadableMessage(path), path);
}

}  // namespace bliv::python
