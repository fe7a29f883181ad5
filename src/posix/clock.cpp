/*
 * Reads monotonic time as whole milliseconds.
 */
#include "posix/clock.h"

#include <time.h>

namespace term {

Millis monotonicMillis() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying, lest a 32-bit time_t overflow.
    return static_cast<Millis>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace term
