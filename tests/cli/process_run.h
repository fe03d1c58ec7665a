// Runs a program in a directory and collects its standard output, standard error and exit
// status apart.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int status = -1;  // the exit status; -1 when the program died by a signal
    std::string out, err;
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& directory);

// The child's standard streams where they differ from the default (standard input empty,
// standard error on a file).
struct ProcessStreams {
    std::string input;             // the text read from standard input
    bool errorOnTerminal = false;  // standard error on a pseudo-terminal, read back as `err`
};
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& directory,
                         const ProcessStreams& streams);
// The same, sending SIGINT (Ctrl+C) once its standard error holds `cue`; nothing is sent when
// the program ends before it shows the cue, or does not show it within a minute.
ProcessResult RunProcessInterrupted(const std::vector<std::string>& argv,
                                    const std::string& directory, const std::string& cue);

// A fresh directory under /tmp, removed with its content by the destructor.
class WorkDirectory {
  public:
    WorkDirectory();
    ~WorkDirectory();
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;
    const std::string& path() const { return path_; }
    std::string Read(const std::string& name) const;
    void Write(const std::string& name, const std::string& text) const;

  private:
    std::string path_;
};

// bliv-cli with these arguments, run in the directory.
ProcessResult RunCli(const std::vector<std::string>& args, const std::string& directory);
ProcessResult RunCli(const std::vector<std::string>& args, const std::string& directory,
                     const ProcessStreams& streams);
ProcessResult RunCliInterrupted(const std::vector<std::string>& args, const std::string& directory,
                                const std::string& cue);

// The lines of a text, split at CR LF or LF.
std::vector<std::string> Lines(const std::string& text);
