// Keys from the terminal's bytes. The decoder is pure: fed bytes and the time
// they arrived, it gives the keys the game sees; the reader feeds it from a file.
//
// An arrow comes as two keys, as a Windows console's _getch gives it: KEY_EXTENDED,
// then 'H', 'P', 'K' or 'M' (up, down, left, right). A left-button press of the
// mouse is KEY_CLICK, with its cell kept alongside. Every other sequence, mouse
// report or multi-byte character is no key at all.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace term {

using Millis = std::int64_t;

constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
constexpr int KEY_EXTENDED = 0xE0;
constexpr int KEY_CLICK = 0x100;  // beyond every byte
// A lone Esc is told from a sequence by this silence; a sequence or mouse report
// that falls silent as long is over, so that no later key is taken into it.
constexpr Millis ESC_WAIT = 50;

// A screen cell, counted from 0 at the top left.
struct Click {
    int x = 0;
    int y = 0;
};

class KeyDecoder {
public:
    void feed(unsigned char byte, Millis now);
    // The time passes: a lone Esc becomes a key once its wait is over, and a
    // sequence cut short is dropped.
    void tick(Millis now);
    // When tick() must be called next, or -1 when nothing waits on the clock.
    Millis deadline() const { return timed() ? lastAt_ + ESC_WAIT : -1; }
    bool pop(int& key);
    // Where the KEY_CLICK last popped was.
    Click click() const { return click_; }
    // Inside an escape sequence or a character: more bytes are to come.
    bool inSequence() const { return state_ != State::Ground; }

private:
    // Mouse: the three raw bytes of a report in the old form, after CSI M.
    enum class State { Ground, Escape, Csi, Ss3, Utf8, Mouse };
    static constexpr int MOST_PARAMETERS = 24;  // more than any report or key has

    bool timed() const { return state_ != State::Ground && state_ != State::Utf8; }
    void ground(unsigned char byte);
    void endCsi(unsigned char final);
    void arrow(unsigned char final);
    void report(int button, int x, int y);

    State state_ = State::Ground;
    Millis lastAt_ = 0;                 // when the byte before this one arrived
    int utf8Left_ = 0;                  // continuation bytes still to swallow
    char parameters_[MOST_PARAMETERS];  // a CSI's parameter and intermediate bytes
    int parameterCount_ = 0;            // how many came, kept or not
    unsigned char mouse_[3];            // the old form's button, column and row
    int mouseCount_ = 0;
    std::deque<int> keys_;
    std::deque<Click> clicks_;  // one for each KEY_CLICK in keys_
    Click click_;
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
    // Where the KEY_CLICK last returned was.
    Click click() const { return decoder_.click(); }

private:
    bool readWaiting(Millis at);
    bool waiting() const;

    int fd_;
    KeyDecoder decoder_;
};

}  // namespace term
