// Date, time of day and a monotonic clock.
#pragma once

#include <optional>

namespace platform {

struct DateTime {
    int year, month, day, hour, minute, second;
};
DateTime Now();
double Seconds();  // monotonic, for progress pacing

// Tests fix the date and time of day that Now() returns, so that a text stamped with it can
// be compared whole; nullopt returns to the system's clock.
void SetFixedDateTime(std::optional<DateTime> fixed);

}  // namespace platform
