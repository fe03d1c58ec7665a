// What a study holds in memory, what the process may have, and the refusal of a study that
// would not fit.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "engine/montecarlo_sums.h"

namespace bliv {

namespace {

constexpr std::uint64_t ValueBytes = 2 * sizeof(double);     // gain and phase per sample and point
constexpr std::uint64_t SumsBytesPerPoint = 2 * 2 * 16 * 4;  // two sums of some 16 digits each
constexpr std::uint64_t BlockBytesAtMost = std::uint64_t{8} << 20;

// What is left under a limit of the process, given what it uses of it already.
std::uint64_t Left(int resource, std::uint64_t used) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
    const std::uint64_t cap = static_cast<std::uint64_t>(limit.rlim_cur);
    return cap > used ? cap - used : 0;
}

// The process's address space and data segment in use now, in bytes (0 when unknown).
void InUse(std::uint64_t& addressSpace, std::uint64_t& data) {
    addressSpace = data = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return;
    unsigned long size = 0, resident = 0, shared = 0, text = 0, library = 0, dataPages = 0;
    if (std::fscanf(statm, "%lu %lu %lu %lu %lu %lu", &size, &resident, &shared, &text, &library,
                    &dataPages) == 6) {
        const std::uint64_t page = static_cast<std::uint64_t>(sysconf(_SC_PAGE_SIZE));
        addressSpace = size * page;
        data = dataPages * page;
    }
    std::fclose(statm);
}

// "2.42 TB", "512 MB", "950 bytes".
std::string BytesText(std::uint64_t bytes) {
    static const char* const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    double value = static_cast<double>(bytes) / 1000;
    int unit = 0;
    while (value >= 1000 && unit < 5) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3g %s", value, units[unit]);
    return text;
}

}  // namespace

std::uint64_t MonteCarloMemory(const MonteCarloPlan& plan, long samples, int threads) {
    const std::uint64_t points = plan.nominal.frequency.size();
    const std::uint64_t n = static_cast<std::uint64_t>(std::max(samples, 0L));
    const std::uint64_t cores = threads > 0 ? static_cast<std::uint64_t>(threads)
                                            : std::max(1u, std::thread::hardware_concurrency());
    const std::uint64_t levels = plan.options.percentiles.size();
    std::uint64_t bytes = points * (sizeof(PointSums) * 2 + SumsBytesPerPoint);
    bytes += points * 2 * (levels + 7) * sizeof(double);  // the statistics themselves
    bytes += 3 * static_cast<std::uint64_t>(plan.options.worstSamples) * sizeof(WorstSample);
    if (!KeepsValues(plan))
        return bytes + std::min(BlockBytesAtMost, std::max(n, cores) * points * ValueBytes);
    // Past what an unsigned 64-bit count holds the study cannot fit anyway.
    if (n > 0 && points > UINT64_MAX / ValueBytes / n) return UINT64_MAX;
    return bytes + n * points * ValueBytes + std::min(cores, points) * n * sizeof(double);
}

std::uint64_t UsableMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    std::uint64_t usable = pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) *
                                                           static_cast<std::uint64_t>(pageSize)
                                                     : UINT64_MAX;
    std::uint64_t addressSpace = 0, data = 0;
    InUse(addressSpace, data);
    return std::min({usable, Left(RLIMIT_AS, addressSpace), Left(RLIMIT_DATA, data)});
}

void CheckMonteCarloMemory(const MonteCarloPlan& plan, long samples, int threads) {
    const std::uint64_t needed = MonteCarloMemory(plan, samples, threads);
    const std::uint64_t usable = UsableMemory();
    if (needed <= usable) return;
    const std::string points = std::to_string(plan.nominal.frequency.size());
    const std::string have = ", more than the " + BytesText(usable) + " this process can have";
    if (!KeepsValues(plan))
        throw Error(ErrorKind::Memory, "A study at " + points + " points needs " +
                                           BytesText(needed) + " of memory" + have);
    throw Error(ErrorKind::Memory,
                std::to_string(samples) + " samples at " + points + " points need " +
                    (needed == UINT64_MAX ? "more than " : "") + BytesText(needed) + " of memory" +
                    " for their percentiles (16 bytes per sample and point)" + have +
                    ": give fewer samples, or no percentiles");
}

}  // namespace bliv
