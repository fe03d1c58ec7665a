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

// Whether the message is one the reader gives for a file it could not read.
bool IsReadFailureText(const std::string& message, const std::string& path) {
    for (const base::ReadStatus status :
         {base::ReadStatus::NotOpened, base::ReadStatus::TooLarge, base::ReadStatus::Failed,
          base::ReadStatus::IsDirectory, base::ReadStatus::NoWriter, base::ReadStatus::Denied})
        if (message == base::ReadFailureText(path, status)) return true;
    return false;
}

}  // namespace

bool IsUnreadableFile(const Error& e) {
    return e.kind() == ErrorKind::Input && e.line() == 0 && !e.path().empty() &&
           IsReadFailureText(e.message(), e.path());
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

}  // namespace bliv::python
