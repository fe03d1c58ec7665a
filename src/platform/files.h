// Text files and directory search.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/read_file.h"

namespace platform {

using base::MaxTextFileBytes;
using base::ReadFailureText;
using base::ReadStatus;
using base::ReadTextFile;
using base::ReadWholeFile;
using base::SameFile;

// A file written as given (callers supply their line ends) and flushed after every write, so
// what was written survives whatever ends the program next. Failures are recorded until
// taken, so a caller can say that a file is incomplete.
class TextWriter {
  public:
    TextWriter() = default;
    TextWriter(const TextWriter&) = delete;  // one owner closes the file
    TextWriter& operator=(const TextWriter&) = delete;
    bool Create(const std::string& path);  // replaces any file of that name
    bool Append(const std::string& path);
    void Write(const std::string& text);  // nothing is written when closed: an error too
    bool TakeError();                     // whether a failure occurred since the last call
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    ~TextWriter() { Close(); }

  private:
    bool Open(const std::string& path, const char* mode);
    std::FILE* file_ = nullptr;
    bool error_ = false;
};

// Every entry of the directory matching the wildcard mask ("*" and "?", case-insensitive),
// directories included, in the order the system returns them. The mask may carry a
// directory part ("/" or "\" separated).
std::vector<std::string> SearchDirectory(const std::string& mask);
// Splits a mask or path into directory part (with its trailing separator), name, extension.
void SplitPath(const std::string& path, std::string& directory, std::string& name,
               std::string& extension);

}  // namespace platform
