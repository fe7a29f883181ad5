// Preloaded into the game by the end-to-end tests, to stand for macOS, whose
// poll(2) "does not support devices": it answers POLLNVAL at once for a
// terminal descriptor. poll() here does the same for every descriptor that is
// a terminal (isatty), and looks at the others without waiting when one was
// among them; without a terminal it polls as asked. Left uninstrumented, as
// fixed_time.cpp is, and it looks up no symbols.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern "C" int poll(pollfd* fds, nfds_t count, int timeout) {
    const int saved = errno;
    bool terminal = false;
    for (nfds_t i = 0; i < count; i++) terminal = terminal || (fds[i].fd >= 0 && isatty(fds[i].fd));
    errno = saved;
    if (!terminal) {
        const timespec limit{timeout / 1000, timeout % 1000 * 1000000L};
        return ppoll(fds, count, timeout < 0 ? nullptr : &limit, nullptr);
    }
    const timespec now{0, 0};
    int ready = 0;
    for (nfds_t i = 0; i < count; i++) {
        fds[i].revents = 0;
        if (fds[i].fd < 0) continue;
        if (isatty(fds[i].fd)) {
            fds[i].revents = POLLNVAL;
        } else {
            pollfd other{fds[i].fd, fds[i].events, 0};
            if (ppoll(&other, 1, &now, nullptr) > 0) fds[i].revents = other.revents;
        }
        ready += fds[i].revents != 0;
    }
    errno = saved;
    return ready;
}
