// Whole files written so that a failure loses nothing: the content goes to a new temporary
// file in the target's directory, which is renamed over the target only once it is complete
// and on disk. A failure leaves the target as it was and removes only the temporary file;
// nothing the writer did not create is ever removed.
//
// Writing through a symbolic link replaces the file the link points to (the link stays), as
// writing into the link would. Only regular files are replaced: a directory, a device, a pipe
// or a socket is refused, and so is a file without write permission. A new file gets the
// permissions the umask gives; a replaced one keeps its own.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace base {

// Whether a whole file can be written at `path` now; false with the reason in `error`
// ("No such file or directory", "is a directory", "is read-only", ...).
bool CanWriteWholeFile(const std::string& path, std::string& error);

// Writes `content` byte for byte; false with the reason in `error`.
bool WriteWholeFile(const std::string& path, const std::string& content, std::string& error);

// `write` puts the content into the temporary file and returns false when it could not; the
// file's own error state is checked as well.
bool WriteWholeFileWith(const std::string& path, const std::function<bool(std::FILE*)>& write,
                        std::string& error);

}  // namespace base
