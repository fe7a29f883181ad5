// Waiting for a descriptor, with select(2): macOS's poll(2) does not support
// devices and answers POLLNVAL at once for a terminal, so that a wait on the
// terminal would never wait. select(2) waits on a terminal everywhere, and is
// safe in a signal handler.
#pragma once

#include "posix/clock.h"

namespace term {

// Whether select(2) can watch `fd`: a set holds only descriptors below FD_SETSIZE.
bool selectable(int fd);

struct Readiness {
    bool fd = false;    // the descriptor waited for is ready
    bool wake = false;  // the wake-up descriptor can be read
};

// Waits at most `timeout` ms (-1: for ever) until `fd` can be read, or written
// when `writing`, or `wakeFd` (-1: none) can be read. As poll(2) answers: how
// many are ready, 0 when the time ran out, below 0 on failure with errno. A
// descriptor select(2) cannot watch is refused with EINVAL, never put in a set.
int waitReady(int fd, bool writing, int wakeFd, Millis timeout, Readiness& ready);

}  // namespace term
