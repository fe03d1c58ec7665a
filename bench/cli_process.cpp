// bliv-cli end to end, process start to exit: the frequency response of the largest bundled
// circuit with 600 segments, written to /dev/null. The tool is the one built beside this
// program.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

std::string CliBinary() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "bliv-cli";
    std::string path(self, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + "bliv-cli";
}

// The exit status, or -1.
int Run(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void CliFrequencyResponse600(benchmark::State& state) {
    const std::vector<std::string> argv{CliBinary(),
                                        "freq",
                                        "-n",
                                        "10",
                                        "--segments",
                                        "600",
                                        std::string(BLIV_SOURCE_DIR) + "/examples/si_lowpass3.net"};
    for (auto _ : state)
        if (Run(argv) != 0) state.SkipWithError("bliv-cli failed");
}
BENCHMARK(CliFrequencyResponse600)->Unit(benchmark::kMillisecond);

}  // namespace
