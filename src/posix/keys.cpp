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

// The numbers of a report's parameters "b;x;y" (after an SGR report's '<'); false
// unless there are exactly three, each of digits only.
bool threeNumbers(const char* p, int length, int (&n)[3]) {
    int field = 0;
    int digits = 0;
    n[0] = n[1] = n[2] = 0;
    for (int i = 0; i < length; i++) {
        if (p[i] == ';') {
            if (digits == 0 || ++field == 3) return false;
            digits = 0;
        } else if (p[i] >= '0' && p[i] <= '9' && digits < 6) {
            n[field] = n[field] * 10 + (p[i] - '0');
            digits++;
        } else {
            return false;
        }
    }
    return field == 2 && digits > 0;
}

}  // namespace

void KeyDecoder::feed(unsigned char byte, Millis now) {
    // Nothing within the Esc wait: a pending Esc was Esc alone, and the sequence
    // or report begun was cut short (ESC [ alone is Alt+[): this byte stands alone.
    if (timed() && now - lastAt_ >= ESC_WAIT) tick(now);
    lastAt_ = now;

    switch (state_) {
    case State::Ground:
        ground(byte);
        return;
    case State::Escape:
        // ESC [ and ESC O open sequences; ESC and anything else is Alt+that key.
        state_ = byte == '[' ? State::Csi : byte == 'O' ? State::Ss3 : State::Ground;
        parameterCount_ = 0;
        utf8Left_ = utf8Continuations(byte);
        if (utf8Left_ > 0) state_ = State::Utf8;
        return;
    case State::Csi:
        if (byte >= 0x20 && byte <= 0x3f) {  // parameters and intermediates
            if (parameterCount_ < MOST_PARAMETERS) parameters_[parameterCount_] = static_cast<char>(byte);
            parameterCount_++;
            return;
        }
        state_ = State::Ground;
        if (byte >= 0x40 && byte <= 0x7e) {  // the final byte ends it
            endCsi(byte);
            return;
        }
        ground(byte);  // a broken sequence: start afresh
        return;
    case State::Ss3:
        // Some terminals put a modifier between: ESC O 5 A is Ctrl+Up, no key.
        if ((byte >= '0' && byte <= '9') || byte == ';') {
            parameterCount_++;
            return;
        }
        state_ = State::Ground;
        if (byte < 0x20 || byte > 0x7e) {
            ground(byte);  // not a character: start afresh
        } else if (parameterCount_ == 0 && byte >= 'A' && byte <= 'D') {
            arrow(byte);  // the cursor keys, and the keypad's, in application mode
        } else if (parameterCount_ == 0 && byte == 'M') {
            keys_.push_back(KEY_ENTER);  // the keypad's Enter in application mode
        }
        return;
    case State::Utf8:
        if ((byte & 0xc0) == 0x80) {
            if (--utf8Left_ == 0) state_ = State::Ground;
            return;
        }
        state_ = State::Ground;  // a broken character: start afresh
        ground(byte);
        return;
    case State::Mouse:
        // Raw bytes, whatever they look like: an 'a' or a byte above 127 is a place.
        mouse_[mouseCount_++] = byte;
        if (mouseCount_ < 3) return;
        state_ = State::Ground;
        report(mouse_[0] - 32, mouse_[1] - 32, mouse_[2] - 32);
        return;
    }
}

void KeyDecoder::ground(unsigned char byte) {
    if (byte == 0x1b) {
        state_ = State::Escape;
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

// Only the plain forms are keys: an arrow with Shift, Ctrl or Alt has parameters.
void KeyDecoder::endCsi(unsigned char final) {
    const int count =
        parameterCount_ < MOST_PARAMETERS ? parameterCount_ : -1;  // -1: too long to mean anything
    int n[3];
    if (count == 0 && final >= 'A' && final <= 'D') {
        arrow(final);
    } else if (count == 0 && final == 'M') {
        state_ = State::Mouse;  // the old form: three raw bytes follow
        mouseCount_ = 0;
    } else if (count > 0 && parameters_[0] == '<' && (final == 'M' || final == 'm')) {
        // SGR: CSI < button ; column ; row, M for a press, m for a release.
        if (final == 'M' && threeNumbers(parameters_ + 1, count - 1, n)) report(n[0], n[1], n[2]);
    } else if (count > 0 && final == 'M') {
        // urxvt's: CSI button+32 ; column ; row M.
        if (threeNumbers(parameters_, count, n)) report(n[0] - 32, n[1], n[2]);
    }
}

void KeyDecoder::arrow(unsigned char final) {
    static const char codes[] = {'H', 'P', 'M', 'K'};  // A up, B down, C right, D left
    keys_.push_back(KEY_EXTENDED);
    keys_.push_back(codes[final - 'A']);
}

// A press or release (button 3 in the old forms) at a 1-based column and row.
// Only the left button's press without Shift, Alt or Ctrl is a click: not the
// other buttons, the wheel (64 and up) or a drag (32 added).
void KeyDecoder::report(int button, int x, int y) {
    if (button != 0 || x < 1 || y < 1) return;
    keys_.push_back(KEY_CLICK);
    clicks_.push_back({x - 1, y - 1});
}

void KeyDecoder::tick(Millis now) {
    if (!timed() || now - lastAt_ < ESC_WAIT) return;
    if (state_ == State::Escape) keys_.push_back(KEY_ESC);
    state_ = State::Ground;
}

bool KeyDecoder::pop(int& key) {
    if (keys_.empty()) return false;
    key = keys_.front();
    keys_.pop_front();
    if (key == KEY_CLICK) {
        click_ = clicks_.front();
        clicks_.pop_front();
    }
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
