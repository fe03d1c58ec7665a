// Text files and directory search.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Reads a text file the way the program's readers need: numbers as tokens (a malformed one
// ends the program with "Invalid numerical format"), single characters, and line ends.
class TextReader {
public:
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    ~TextReader() { Close(); }

    long ReadInteger();       // skips blanks and line ends first
    long double ReadReal();   // skips blanks and line ends first
    bool AtEnd();             // end of file
    bool SeekEnd();           // only blanks and line ends remain (skips them)
    bool SeekEndOfLine();     // only blanks remain on the line (skips them)
    bool AtEndOfLine();       // next character is a line end or the end of the file
    char ReadChar();          // next character; '\x1a' at the end
    std::string ReadLine();   // rest of the line, consuming its end
    void SkipLine();          // up to and including the next line end

private:
    std::FILE* file_ = nullptr;
    std::string Token();
};

// A file written line by line and flushed after every write, so what was written survives.
class TextWriter {
public:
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
