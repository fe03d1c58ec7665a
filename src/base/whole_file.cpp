// The whole-file writer: temporary file beside the target, then rename.
#include "base/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace base {
namespace {

constexpr int MaxLinkHops = 40;  // as the system itself follows

std::string Reason(int code) {
    return code != 0 ? std::strerror(code) : "write failed";
}

// The directory part with its trailing "/", or "" for a bare name.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path the content must finally replace: symbolic links followed, a link relative to the
// directory it is in. A path that names nothing (yet) is its own target.
bool ResolveTarget(const std::string& path, std::string& target, std::string& error) {
    target = path;
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return true;
            error = Reason(errno);
            return false;
        }
        if (!S_ISLNK(st.st_mode)) return true;
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t n = readlink(target.c_str(), link.data(), link.size() - 1);
        if (n < 0) {
            error = Reason(errno);
            return false;
        }
        std::string next(link.data(), static_cast<std::size_t>(n));
        if (next.empty()) {
            error = Reason(ENOENT);
            return false;
        }
        target = next.front() == '/' ? next : DirectoryOf(target) + next;
    }
    error = Reason(ELOOP);
    return false;
}

// A target that exists must be a regular file we may write; `mode` gets its permissions, or
// those of a new file.
bool CheckTarget(const std::string& target, mode_t& mode, std::string& error) {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        error = Reason(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "is a directory";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    // The mode bits as well: a privileged user may write what is marked read-only.
    if ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) {
        error = "is read-only";
        return false;
    }
    mode = st.st_mode & 07777;
    return true;
}

bool Prepare(const std::string& path, std::string& target, mode_t& mode, std::string& error) {
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    return ResolveTarget(path, target, error) && CheckTarget(target, mode, error);
}

}  // namespace

bool CanWriteWholeFile(const std::string& path, std::string& error) {
    std::string target;
    mode_t mode = 0;
    if (!Prepare(path, target, mode, error)) return false;
    const std::string directory = DirectoryOf(target);
    if (access(directory.empty() ? "." : directory.c_str(), W_OK | X_OK) != 0) {
        error = Reason(errno);
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& content, std::string& error) {
    return WriteWholeFileWith(
        path,
        [&content](std::FILE* file) {
            return std::fwrite(content.data(), 1, content.size(), file) == content.size();
        },
        error);
}

bool WriteWholeFileWith(const std::string& path, const std::function<bool(std::FILE*)>& write,
                        std::string& error) {
    std::string target;
    mode_t mode = 0;
    if (!Prepare(path, target, mode, error)) return false;
    const std::size_t nameStart = DirectoryOf(target).size();
    std::string temporary = DirectoryOf(target) + "." + target.substr(nameStart) + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = Reason(errno);
        return false;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        error = Reason(errno);
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    errno = 0;
    bool ok = fchmod(fd, mode) == 0 && write(file) && std::fflush(file) == 0 &&
              std::ferror(file) == 0 && fsync(fd) == 0;
    int code = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        error = Reason(code);
        unlink(temporary.c_str());
    }
    return ok;
}

}  // namespace base
