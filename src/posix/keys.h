// Keys from the terminal's bytes. The decoder is pure: fed bytes and the time
// they arrived, it gives the events the game sees; the reader feeds it from a
// source of bytes and time, the terminal or, in tests, a script.
//
// Only the keys a player types, the arrows and the left button's press and
// release come out: every other sequence, string, paste, mouse report or
// multi-byte character is nothing.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

#include "posix/clock.h"
#include "term/event.h"

namespace term {

constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
// A lone Esc is told from the start of a sequence by this silence.
constexpr Millis ESC_WAIT = 50;
// Once a sequence or string has begun, it is read whole across pauses (ssh and
// multiplexers make them); only this much silence ends it, and it is dropped.
constexpr Millis SEQUENCE_WAIT = 1000;
// How long the way out waits for the terminal to answer a status request.
constexpr Millis STATUS_WAIT = 200;

class KeyDecoder {
public:
    void feed(unsigned char byte, Millis now);
    // The time passes: a lone Esc becomes a key once its wait is over, and a
    // sequence cut short is dropped.
    void tick(Millis now);
    // When tick() must be called next, or -1 when nothing waits on the clock.
    Millis deadline() const;
    bool pop(Event& event);
    // Inside an escape sequence, a string, a paste or a character: more bytes are to come.
    bool inSequence() const { return state_ != State::Ground && state_ != State::AfterEsc; }
    // Whether the terminal has answered a status request (CSI 0 n) since the last call.
    bool takeStatusReply();

private:
    enum class State {
        Ground,
        Escape,     // ESC: a lone Esc, Alt+key, or the start of a sequence
        AltEscape,  // ESC ESC: Alt+Esc, or Alt with a sequence
        Csi,        // ESC [ and parameters
        Ss3,        // ESC O and a modifier
        Mouse,      // the three raw bytes of a report in the old form, after CSI M
        String,     // OSC, DCS, SOS, PM or APC, to BEL or ST
        StringEsc,  // ESC inside a string: ST, or a sequence breaking it off
        Paste,      // a bracketed paste, to its closing marker
        Utf8,       // the rest of a multi-byte character
        AfterEsc,   // a lone Esc was decided by its wait: the rest of a sequence may follow
    };
    static constexpr int MOST_PARAMETERS = 24;  // more than any report or key has

    // One byte in each state: a new kind of sequence is a new state and its function.
    void ground(unsigned char byte);
    void escape(unsigned char byte);
    void altEscape(unsigned char byte);
    void afterEsc(unsigned char byte);
    void csi(unsigned char byte);
    void ss3(unsigned char byte);
    void mouse(unsigned char byte);
    void string(unsigned char byte);
    void stringEsc(unsigned char byte);
    void paste(unsigned char byte);
    void utf8(unsigned char byte);
    using Step = void (KeyDecoder::*)(unsigned char byte);
    static Step stepIn(State state);

    bool opens(unsigned char byte);
    void keepParameter(unsigned char byte);
    // How many parameter bytes were kept; -1 when too many to mean anything.
    int parameterCount() const { return parameterCount_ < MOST_PARAMETERS ? parameterCount_ : -1; }
    bool parametersAre(const char* expected) const;

    // What ends a CSI sequence, by its final byte (the table in keys.cpp).
    void endCsi(unsigned char final);
    void arrow(unsigned char final);
    void mouseReport(unsigned char final);
    void sgrRelease(unsigned char final);
    void bracket(unsigned char final);
    void statusReply(unsigned char final);
    void endSs3(unsigned char final);
    void report(int button, int x, int y, bool release);
    void legacyReport(int button, int x, int y);

    State state_ = State::Ground;
    Millis lastAt_ = 0;                   // when the byte before this one arrived
    bool alt_ = false;                    // the sequence came after an Esc of its own
    bool dropped_ = false;                // the sequence is the rest of one cut by its Esc's wait
    int utf8Left_ = 0;                    // continuation bytes still to swallow
    char parameters_[MOST_PARAMETERS]{};  // a CSI's parameter and intermediate bytes
    int parameterCount_ = 0;              // how many came, kept or not
    unsigned char mouse_[3]{};            // the old form's button, column and row
    int mouseCount_ = 0;
    std::size_t pasteEndSeen_ = 0;  // how much of the paste's closing marker has come
    bool statusReplied_ = false;
    std::deque<Event> events_;
};

// Where the reader's bytes and time come from.
class KeySource {
public:
    struct Ready {
        bool bytes = false;  // bytes can be read
        bool wake = false;   // a signal asked for attention
    };
    virtual ~KeySource() = default;
    virtual Millis now() = 0;
    // Waits at most `timeout` ms (-1: for ever) for bytes or a wake-up, as
    // poll(2) does: below 0 on failure (errno tells), 0 when the time ran out.
    virtual int wait(Millis timeout, Ready& ready) = 0;
    // As read(2): the count read, 0 at end of input, below 0 on failure.
    virtual long read(unsigned char* bytes, std::size_t size) = 0;
    // Bytes can be read without waiting.
    virtual bool pending() = 0;
};

// The terminal (or whatever standard input is) and the monotonic clock;
// waits block without using CPU.
class TerminalSource : public KeySource {
public:
    explicit TerminalSource(int fd) : fd_(fd) {}
    void setWakeFd(int fd) { wakeFd_ = fd; }
    Millis now() override { return monotonicMillis(); }
    int wait(Millis timeout, Ready& ready) override;
    long read(unsigned char* bytes, std::size_t size) override;
    bool pending() override;

private:
    int fd_;
    int wakeFd_ = -1;
};

class KeyReader {
public:
    explicit KeyReader(KeySource& source) : source_(source) {}
    // Called before each wait: draw the frame.
    std::function<void()> beforeWait;
    std::function<void()> onWake;  // the source woke up for a signal
    // The next event; false at end of input.
    bool next(Event& event);
    // Drops whatever comes until the terminal answers a status request, for
    // at most `timeout` ms; false when no answer came.
    bool dropUntilStatusReply(Millis timeout);

private:
    bool readWaiting(Millis at);

    KeySource& source_;
    KeyDecoder decoder_;
};

}  // namespace term
