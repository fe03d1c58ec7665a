// Forks, redirects standard output into a pipe and collects it with the exit status.
#include "child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/fault_trap.h"

// Runs the body in a forked child, reads its standard output from a pipe up to end of file and
// then reaps it; the status stays -1 if no pipe can be made.
ChildResult RunInChild(const std::function<void()>& body) {
    ChildResult result;
    // Text still buffered here would be copied by fork and written again by the child, into the
    // pipe.
    std::fflush(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return result;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        platform::InstallExitRoutine();
        body();
        std::exit(0);
    }
    // While the parent holds a write end, read never reports end of file.
    close(fds[1]);
    // Reading comes before waitpid, since a child that fills the pipe would otherwise block
    // forever.
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}
