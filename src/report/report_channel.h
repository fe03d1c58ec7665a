// The report's file channel: text written as given (the caller supplies CR LF line ends),
// flushed after every write so that the file on disk is complete up to the last write, and
// a record of whether any write failed since the error was last taken.
#pragma once

#include <cstdio>
#include <string>

class ReportChannel {
  public:
    ReportChannel() = default;
    ReportChannel(const ReportChannel&) = delete;
    ReportChannel& operator=(const ReportChannel&) = delete;
    ~ReportChannel() { Close(); }

    // Creates the file anew, replacing any file of that name; a failure counts as an error.
    bool Create(const std::string& path);
    // Nothing is written when the channel is closed, and that counts as an error too.
    void Write(const std::string& text);
    // Whether an error occurred since the last call; clears the record.
    bool TakeError();
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

  private:
    std::FILE* file_ = nullptr;
    bool error_ = false;
};
