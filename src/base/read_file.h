// Text files read whole into memory, up to a generous size: a device, an endless pipe or a
// huge file is refused rather than read until memory runs out.
#pragma once

#include <cstddef>
#include <string>

namespace base {

constexpr std::size_t MaxTextFileBytes = std::size_t{16} << 20;

enum class ReadStatus {
    Ok,
    NotOpened,  // no such file
    TooLarge,   // beyond maxBytes (an endless device or pipe too)
    Failed,     // a read error
    IsDirectory,
    NoWriter,  // a pipe that nobody writes to
    Denied,    // it exists but may not be read
};

// The whole content of a file of at most `maxBytes`, in binary mode (line ends stay as the
// file has them). A pipe without a writer is refused at once instead of waiting for one.
ReadStatus ReadTextFile(const std::string& path, std::string& content,
                        std::size_t maxBytes = MaxTextFileBytes);
// The same, true only for ReadStatus::Ok.
bool ReadWholeFile(const std::string& path, std::string& content);

// What is wrong with a file that was not read: "not found", "is a directory", "is too large",
// "is a pipe without a writer", "is not readable" or "cannot be read" ("" for Ok).
const char* ReadFailure(ReadStatus status);
// "File " + name + " " + ReadFailure(status): the one text of every interface.
std::string ReadFailureText(const std::string& name, ReadStatus status);

// Whether two paths name one existing file (links and different spellings followed).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace base
