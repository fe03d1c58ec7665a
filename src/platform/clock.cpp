// Date, time of day and a monotonic clock.
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace platform {

namespace {
// While this holds a value, Now() returns it unchanged; Seconds() does not consult it, so pacing
// keeps running in tests with a fixed date.
std::optional<DateTime> fixedNow;
}  // namespace

DateTime Now() {
    if (fixedNow) return *fixedNow;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 124 and 2 become 2024 and 3.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour,        local.tm_min,     local.tm_sec};
}

void SetFixedDateTime(std::optional<DateTime> fixed) {
    fixedNow = fixed;
}

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
