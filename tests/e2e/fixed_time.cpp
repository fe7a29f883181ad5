// Preloaded into the game by the end-to-end tests: time() answers the seconds in
// XO_FIXED_TIME, so the generator the game seeds from it, and so the
// computer's moves, are known in advance. Only time() is replaced; every other
// clock runs, the monotonic one included (the wait that tells a lone Esc from
// an escape sequence). Nothing here allocates or looks up symbols, so it is
// safe to call before any sanitizer runtime is ready.
#include <time.h>

#include <cerrno>
#include <cstdlib>

extern "C" time_t time(time_t* out) noexcept {
    const char* fixed = std::getenv("XO_FIXED_TIME");
    time_t now;
    int saved = errno;
    char* end = nullptr;
    long long value = fixed ? std::strtoll(fixed, &end, 10) : 0;
    if (fixed && *fixed && end && *end == '\0') {
        now = static_cast<time_t>(value);
    } else {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        now = ts.tv_sec;
    }
    errno = saved;
    if (out) *out = now;
    return now;
}
