/*
 * Waits on one descriptor, and perhaps a wake-up one, in a single select(2) call, then reads the
 * answer back from the sets it changed.
 */
#include "posix/ready.h"

#include <cerrno>

#include <sys/select.h>

namespace term {

bool selectable(int fd) { return fd >= 0 && fd < FD_SETSIZE; }

int waitReady(int fd, bool writing, int wakeFd, Millis timeout, Readiness& ready) {
    ready = Readiness{};
    if (!selectable(fd) || (wakeFd != -1 && !selectable(wakeFd))) {
        errno = EINVAL;
        return -1;
    }
    fd_set reads, writes;
    FD_ZERO(&reads);
    FD_ZERO(&writes);
    FD_SET(fd, writing ? &writes : &reads);
    if (wakeFd >= 0) FD_SET(wakeFd, &reads);
    timeval limit{};
    // 1500 ms becomes 1 s and 500000 us.
    limit.tv_sec = static_cast<decltype(limit.tv_sec)>(timeout / 1000);
    limit.tv_usec = static_cast<decltype(limit.tv_usec)>(timeout % 1000 * 1000);
    const int n =
        select((wakeFd > fd ? wakeFd : fd) + 1, &reads, &writes, nullptr, timeout < 0 ? nullptr : &limit);
    // After a failure the sets are unspecified, so they are not read and `ready` stays all false.
    if (n <= 0) return n;
    ready.fd = FD_ISSET(fd, writing ? &writes : &reads);
    ready.wake = wakeFd >= 0 && FD_ISSET(wakeFd, &reads);
    return n;
}

}  // namespace term
