// Child processes for the command-line tests.
#include "process_run.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Runs a child program in a given directory and hands back its exit status with the text it wrote.
// StartProcess forks and puts the child's streams on files with fixed names in that directory;
// Collect then waits for the child and reads those files, so it comes last and once per child. The
// terminal and interrupt variants do their own work between these two steps. Because the file
// names are fixed, two runs in one directory must not overlap. The RunCli forms put the tool's
// path before the arguments and pass on to the matching runner.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The child with its standard streams on files of the directory, or its standard error on
// `terminal` when that is a terminal's descriptor.
pid_t StartProcess(const std::vector<std::string>& argv, const std::string& directory,
                   const ProcessStreams& streams = {}, int terminal = -1) {
    const std::string outPath = directory + "/.stdout", errPath = directory + "/.stderr";
    std::string inPath = "/dev/null";
    if (!streams.input.empty()) {
        inPath = directory + "/.stdin";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the fork, so the child finds the whole text.
        std::ofstream(inPath, std::ios::binary) << streams.input;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err =
            terminal >= 0 ? terminal : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open(inPath.c_str(), O_RDONLY);
        // The files are opened before chdir, so a relative `directory` still resolves from the
        // parent's working directory. A failure here ends the child with 127, the same status as a
        // failed execv.
        if (out < 0 || err < 0 || in < 0 || chdir(directory.c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // execv does not search PATH, so argv[0] has to be a path, and a relative one is looked up
        // from `directory` after the chdir.
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

ProcessResult Collect(pid_t pid, const std::string& directory) {
    ProcessResult result;
    int status = 0;
    // A failed fork or wait gives the default result: status -1 and both texts empty.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = FileText(directory + "/.stdout");
    result.err = FileText(directory + "/.stderr");
    return result;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& directory) {
    return Collect(StartProcess(argv, directory), directory);
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& directory,
                         const ProcessStreams& streams) {
    if (!streams.errorOnTerminal) return Collect(StartProcess(argv, directory, streams), directory);
    // The parent holds the terminal's side open until the child has its copy, so that the
    // reads below end only when the child is gone.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return {};
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) return {};
    // Neither descriptor stays open in the executed program. The copy that dup2 puts on descriptor
    // 2 does not inherit the close-on-exec flag, so standard error survives.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    const pid_t pid = StartProcess(argv, directory, streams, slave);
    close(slave);
    std::string err;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0)
            err.append(buffer, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;  // EIO: every copy of the terminal's other side is closed
    }
    close(master);
    // Waiting comes after the terminal is drained: a child that fills the terminal's buffer would
    // block in its write and never exit if the parent waited first.
    ProcessResult result = Collect(pid, directory);
    // In this mode the child writes nothing to the .stderr file, so the text read from the
    // terminal replaces what Collect found there.
    result.err = err;
    return result;
}

ProcessResult RunProcessInterrupted(const std::vector<std::string>& argv,
                                    const std::string& directory, const std::string& cue) {
    const pid_t pid = StartProcess(argv, directory);
    if (pid < 0) return {};
    // Polls the state the signal waits for: the cue written, or the child gone.
    for (int attempt = 0; attempt < 6000; ++attempt) {
        // Cleared on each pass, since waitid with WNOHANG also returns 0 when nothing has ended;
        // si_pid then stays 0 and differs from pid. WNOWAIT leaves an ended child for Collect to
        // reap.
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == pid)
            break;
        if (FileText(directory + "/.stderr").find(cue) != std::string::npos) {
            kill(pid, SIGINT);
            break;
        }
        // 6000 passes of 10 ms make up the minute.
        usleep(10000);
    }
    return Collect(pid, directory);
}

WorkDirectory::WorkDirectory() {
    // mkdtemp fills in the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/bliv_cli_test_XXXXXX";
    path_ = mkdtemp(pattern);
}

WorkDirectory::~WorkDirectory() {
    std::filesystem::remove_all(path_);
}

// A missing file reads as empty text, the same as an empty one.
std::string WorkDirectory::Read(const std::string& name) const {
    return FileText(path_ + "/" + name);
}

void WorkDirectory::Write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ + "/" + name, std::ios::binary) << text;
}

ProcessResult RunCli(const std::vector<std::string>& args, const std::string& directory) {
    std::vector<std::string> argv{BLIV_CLI_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, directory);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR is dropped only directly before an LF; any other CR stays in its line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    // Text after the last LF counts as a line, but a final LF adds no empty one: "a\nb" and
    // "a\nb\n" both give two lines.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

ProcessResult RunCli(const std::vector<std::string>& args, const std::string& directory,
                     const ProcessStreams& streams) {
    std::vector<std::string> argv{BLIV_CLI_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, directory, streams);
}

ProcessResult RunCliInterrupted(const std::vector<std::string>& args, const std::string& directory,
                                const std::string& cue) {
    std::vector<std::string> argv{BLIV_CLI_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcessInterrupted(argv, directory, cue);
}
