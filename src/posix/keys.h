// Keys from the terminal's bytes. The decoder is pure: fed bytes and the time
// they arrived, it gives the keys the game sees; the reader feeds it from a file.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace term {

using Millis = std::int64_t;

constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
constexpr Millis ESC_WAIT = 50;  // a lone Esc is told from a sequence by this silence

class KeyDecoder {
public:
    void feed(unsigned char byte, Millis now);
    // The time passes: a lone Esc becomes a key once its wait is over.
    void tick(Millis now);
    // When tick() must be called next, or -1 when nothing waits on the clock.
    Millis deadline() const { return state_ == State::Escape ? escAt_ + ESC_WAIT : -1; }
    bool pop(int& key);
    // Inside an escape sequence or a character: more bytes are to come.
    bool inSequence() const { return state_ != State::Ground; }

private:
    enum class State { Ground, Escape, Csi, Ss3, Utf8 };
    void ground(unsigned char byte, Millis now);

    State state_ = State::Ground;
    Millis escAt_ = 0;   // when the pending Esc arrived
    Millis lastAt_ = 0;  // when the byte before this one arrived
    int utf8Left_ = 0;   // continuation bytes still to swallow
    std::deque<int> keys_;
};

// Milliseconds on a clock that only moves forward.
Millis monotonicMillis();

// Reads keys from a file descriptor, blocking in poll(2) without using CPU.
class KeyReader {
public:
    explicit KeyReader(int fd) : fd_(fd) {}
    // Called before each wait: draw the frame, mind signals (fd to watch, or -1).
    std::function<void()> beforeWait;
    std::function<void()> onWake;  // the wake fd became readable
    int wakeFd = -1;
    // The next key, or -1 at end of input.
    int next();

private:
    bool readWaiting(Millis at);
    bool waiting() const;

    int fd_;
    KeyDecoder decoder_;
};

}  // namespace term
