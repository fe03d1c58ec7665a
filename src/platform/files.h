// Text files and directory search.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The whole content of a text file; false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& content);

// A file written line by line and flushed after every write, so what was written survives.
class TextWriter {
public:
    TextWriter() = default;
    TextWriter(const TextWriter&) = delete;  // one owner closes the file
    TextWriter& operator=(const TextWriter&) = delete;
    bool Create(const std::string& path);
    bool Append(const std::string& path);
    void Write(const std::string& text);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    ~TextWriter() { Close(); }

private:
    std::FILE* file_ = nullptr;
};

// Every entry of the directory matching the wildcard mask ("*" and "?", case-insensitive),
// directories included, in the order the system returns them. The mask may carry a
// directory part ("/" or "\" separated).
std::vector<std::string> SearchDirectory(const std::string& mask);
// Splits a mask or path into directory part (with its trailing separator), name, extension.
void SplitPath(const std::string& path, std::string& directory, std::string& name,
               std::string& extension);

}  // namespace platform
