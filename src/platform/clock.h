// Date, time of day and a monotonic clock.
#pragma once

namespace platform {

struct DateTime {
    int year, month, day, hour, minute, second;
};
DateTime Now();
double Seconds();  // monotonic, for progress pacing

}  // namespace platform
