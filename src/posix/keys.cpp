#include "keys.h"

#include <cerrno>
#include <ctime>

#include <poll.h>
#include <unistd.h>

namespace term {

namespace {

// How many continuation bytes follow a UTF-8 lead byte; 0 for anything else.
int utf8Continuations(unsigned char byte) {
    if (byte >= 0xc2 && byte <= 0xdf) return 1;
    if (byte >= 0xe0 && byte <= 0xef) return 2;
    if (byte >= 0xf0 && byte <= 0xf4) return 3;
    return 0;
}

}  // namespace

void KeyDecoder::feed(unsigned char byte, Millis now) {
    if (state_ == State::Escape && now - escAt_ >= ESC_WAIT) tick(now);
    // ESC [ or ESC O with nothing more within the Esc wait was Alt+[ or Alt+O:
    // a later byte stands alone.
    if ((state_ == State::Csi || state_ == State::Ss3) && now - lastAt_ >= ESC_WAIT) state_ = State::Ground;
    lastAt_ = now;

    switch (state_) {
    case State::Ground:
        ground(byte, now);
        return;
    case State::Escape:
        // ESC [ and ESC O open sequences; ESC and anything else is Alt+that key.
        state_ = byte == '[' ? State::Csi : byte == 'O' ? State::Ss3 : State::Ground;
        utf8Left_ = utf8Continuations(byte);
        if (utf8Left_ > 0) state_ = State::Utf8;
        return;
    case State::Csi:
        if (byte >= 0x20 && byte <= 0x3f) return;  // parameters and intermediates
        state_ = State::Ground;
        if (byte >= 0x40 && byte <= 0x7e) return;  // the final byte ends it
        ground(byte, now);                         // a broken sequence: start afresh
        return;
    case State::Ss3:
        state_ = State::Ground;
        if (byte < 0x20 || byte > 0x7e) ground(byte, now);  // not a character: start afresh
        return;
    case State::Utf8:
        if ((byte & 0xc0) == 0x80) {
            if (--utf8Left_ == 0) state_ = State::Ground;
            return;
        }
        state_ = State::Ground;  // a broken character: start afresh
        ground(byte, now);
        return;
    }
}

void KeyDecoder::ground(unsigned char byte, Millis now) {
    if (byte == 0x1b) {
        state_ = State::Escape;
        escAt_ = now;
        return;
    }
    // Ctrl+Space: no game key, and a console's 0 would be the first half of an extended key.
    if (byte == 0) return;
    if (byte >= 0x80) {
        // A multi-byte character is not a game key; stray continuation bytes neither.
        utf8Left_ = utf8Continuations(byte);
        if (utf8Left_ > 0) state_ = State::Utf8;
        return;
    }
    // Terminals send CR for Enter; pipes and some terminals send LF.
    keys_.push_back(byte == '\n' || byte == '\r' ? KEY_ENTER : byte);
}

void KeyDecoder::tick(Millis now) {
    if (state_ == State::Escape && now - escAt_ >= ESC_WAIT) {
        state_ = State::Ground;
        keys_.push_back(KEY_ESC);
    }
}

bool KeyDecoder::pop(int& key) {
    if (keys_.empty()) return false;
    key = keys_.front();
    keys_.pop_front();
    return true;
}

Millis monotonicMillis() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Millis>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool KeyReader::waiting() const {
    pollfd in{fd_, POLLIN, 0};
    return poll(&in, 1, 0) > 0;
}

// Reads what is waiting, all of a sequence that the size of one read would
// cut, stamped as arrived `at`; false at end of input.
bool KeyReader::readWaiting(Millis at) {
    constexpr int MOST_READS = 64;  // a flood of parameters still lets the keys through
    for (int reads = 0; reads < MOST_READS; reads++) {
        unsigned char bytes[256];
        const ssize_t n = read(fd_, bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;  // poll waits again
        if (n <= 0) return false;  // end of input, or EIO when the terminal is gone
        for (ssize_t i = 0; i < n; i++) decoder_.feed(bytes[i], at);
        if (!decoder_.inSequence() || !waiting()) return true;
    }
    return true;
}

int KeyReader::next() {
    int key;
    while (!decoder_.pop(key)) {
        if (beforeWait) beforeWait();
        const Millis deadline = decoder_.deadline();
        int timeout = -1;
        if (deadline >= 0) {
            const Millis left = deadline - monotonicMillis();
            timeout = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = poll(fds, wakeFd >= 0 ? 2 : 1, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (ready == 0) {
            // Nothing waiting: the terminal has been silent, and a lone Esc is one.
            decoder_.tick(monotonicMillis());
            continue;
        }
        if (wakeFd >= 0 && fds[1].revents && onWake) onWake();
        if (fds[0].revents == 0) continue;

        // Found only after an Esc's wait was over, bytes came while the game was
        // not looking (busy, or stopped) and may well have come in time: they
        // were waiting, so the terminal was not silent.
        Millis at = monotonicMillis();
        if (deadline >= 0 && at >= deadline) at = deadline - 1;
        if (!readWaiting(at)) {
            // A pending Esc can have no sequel.
            decoder_.tick(decoder_.deadline());
            if (decoder_.pop(key)) return key;
            return -1;
        }
    }
    return key;
}

}  // namespace term
