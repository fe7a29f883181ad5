#include "posix/keys.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "posix/ansi.h"
#include "posix/ready.h"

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

// The modifiers of an arrow's parameters, "1;m" or "m" as xterm sends them
// (m is 1 plus Shift 1, Alt 2, Ctrl 4); -1 for anything else.
int arrowModifiers(const char* p, int length) {
    if (length >= 2 && p[0] == '1' && p[1] == ';') return arrowModifiers(p + 2, length - 2);
    if (length == 1 && p[0] >= '2' && p[0] <= '9') return p[0] - '1';
    if (length == 2 && p[0] == '1' && p[1] >= '0' && p[1] <= '6') return 9 + (p[1] - '0');
    return -1;
}

// The string openers after ESC: OSC ], DCS P, SOS X, PM ^ and APC _. Only
// these 7-bit forms open one: a lone byte 0x80-0x9f is a letter in 8-bit
// locales (CP1251's ђ, ќ, ћ, џ among them), never the C1 opener it would be.
bool opensString(unsigned char byte) {
    return byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_';
}

constexpr unsigned char BEL = 0x07;
constexpr unsigned char ESC = 0x1b;
constexpr unsigned char ST8 = 0x9c;  // the string terminator as one byte; ESC \ otherwise

}  // namespace

void KeyDecoder::feed(unsigned char byte, Millis now) {
    // The silence since the byte before decides first: a lone Esc, a sequence
    // cut short, the rest of a sequence after a decided Esc.
    tick(now);
    lastAt_ = now;
    (this->*stepIn(state_))(byte);
}

// Each state reads its bytes in a function of its own.
KeyDecoder::Step KeyDecoder::stepIn(State state) {
    switch (state) {
    case State::Ground:
        return &KeyDecoder::ground;
    case State::Escape:
        return &KeyDecoder::escape;
    case State::AltEscape:
        return &KeyDecoder::altEscape;
    case State::Csi:
        return &KeyDecoder::csi;
    case State::Ss3:
        return &KeyDecoder::ss3;
    case State::Mouse:
        return &KeyDecoder::mouse;
    case State::String:
        return &KeyDecoder::string;
    case State::StringEsc:
        return &KeyDecoder::stringEsc;
    case State::Paste:
        return &KeyDecoder::paste;
    case State::Utf8:
        return &KeyDecoder::utf8;
    case State::AfterEsc:
        return &KeyDecoder::afterEsc;
    }
    return &KeyDecoder::ground;
}

void KeyDecoder::ground(unsigned char byte) {
    if (byte == ESC) {
        state_ = State::Escape;
        return;
    }
    // Ctrl+Space: no game key.
    if (byte == 0) return;
    if (byte >= 0x80) {
        // A multi-byte character is not a game key; stray continuation bytes
        // and C1 bytes neither.
        utf8Left_ = utf8Continuations(byte);
        if (utf8Left_ > 0) state_ = State::Utf8;
        return;
    }
    // Terminals send CR for Enter; pipes and some terminals send LF.
    events_.push_back(Event::ofKey(byte == '\n' || byte == '\r' ? KEY_ENTER : byte));
}

// ESC [, ESC O and the strings' openers begin sequences; ESC ESC may be Alt
// with one; ESC and anything else is Alt+that key.
void KeyDecoder::escape(unsigned char byte) {
    state_ = State::Ground;
    alt_ = false;
    dropped_ = false;
    if (byte == ESC) {
        state_ = State::AltEscape;
    } else if (!opens(byte)) {
        utf8Left_ = utf8Continuations(byte);
        if (utf8Left_ > 0) state_ = State::Utf8;
    }
}

// Alt with a sequence: urxvt's Alt+Up is ESC ESC [ A. Else it was Alt+Esc.
void KeyDecoder::altEscape(unsigned char byte) {
    state_ = State::Ground;
    alt_ = true;
    dropped_ = false;
    if (!opens(byte)) ground(byte);
}

// The rest of a sequence whose Esc was decided by its wait: dropped whole.
void KeyDecoder::afterEsc(unsigned char byte) {
    state_ = State::Ground;
    dropped_ = true;
    if (!opens(byte)) ground(byte);
}

void KeyDecoder::csi(unsigned char byte) {
    if (byte >= 0x20 && byte <= 0x3f) {  // parameters and intermediates
        keepParameter(byte);
        return;
    }
    state_ = State::Ground;
    if (byte >= 0x40 && byte <= 0x7e)  // the final byte ends it
        endCsi(byte);
    else
        ground(byte);  // a broken sequence: dropped, and this byte read afresh
}

// Some terminals put a modifier between: ESC O 5 A is Ctrl+Up.
void KeyDecoder::ss3(unsigned char byte) {
    if ((byte >= '0' && byte <= '9') || byte == ';') {
        keepParameter(byte);
        return;
    }
    state_ = State::Ground;
    if (byte < 0x20 || byte > 0x7e)
        ground(byte);  // not a character: dropped, and this byte read afresh
    else
        endSs3(byte);
}

// Raw bytes, whatever they look like: an 'a' or a byte above 127 is a place.
void KeyDecoder::mouse(unsigned char byte) {
    mouse_[mouseCount_++] = byte;
    if (mouseCount_ < 3) return;
    state_ = State::Ground;
    if (!dropped_) legacyReport(mouse_[0] - 32, mouse_[1] - 32, mouse_[2] - 32);
}

// A string's payload is nothing to the game; only its end matters. Nothing of
// it is kept, so a string of any length costs nothing, and all of it is dropped
// however long it is (a clipboard's contents in an OSC 52 reply are never keys):
// only its terminator, or a second of silence, ends it. Inside a multi-byte
// character a 0x9c is one of its bytes, not ST.
void KeyDecoder::string(unsigned char byte) {
    if (byte == BEL || (byte == ST8 && utf8Left_ == 0)) {
        state_ = State::Ground;
        return;
    }
    if (byte == ESC) {
        state_ = State::StringEsc;
        return;
    }
    if (utf8Left_ > 0 && (byte & 0xc0) == 0x80)
        utf8Left_--;
    else
        utf8Left_ = utf8Continuations(byte);
}

// ESC \ is ST; ESC and anything else breaks the string off and begins anew, a
// second ESC as an Esc of its own.
void KeyDecoder::stringEsc(unsigned char byte) {
    state_ = State::Ground;
    if (byte == '\\') return;
    state_ = State::Escape;
    if (byte != ESC) escape(byte);
}

// What is pasted is never play: all of it is dropped, up to the closing marker
// or a second of silence, however long it is.
void KeyDecoder::paste(unsigned char byte) {
    const std::size_t endLength = std::strlen(ansi::PASTE_END);
    if (byte == static_cast<unsigned char>(ansi::PASTE_END[pasteEndSeen_]))
        pasteEndSeen_++;
    else
        pasteEndSeen_ = byte == ESC ? 1 : 0;  // the marker begins with its only ESC
    if (pasteEndSeen_ == endLength) state_ = State::Ground;
}

void KeyDecoder::utf8(unsigned char byte) {
    if ((byte & 0xc0) == 0x80) {
        if (--utf8Left_ == 0) state_ = State::Ground;
        return;
    }
    state_ = State::Ground;  // a broken character: start afresh
    ground(byte);
}

// After an Esc: whether this byte begins a sequence or a string, and if so enters it.
bool KeyDecoder::opens(unsigned char byte) {
    parameterCount_ = 0;
    if (byte == '[') {
        state_ = State::Csi;
    } else if (byte == 'O') {
        state_ = State::Ss3;
    } else if (opensString(byte)) {
        state_ = State::String;
        utf8Left_ = 0;
    } else {
        return false;
    }
    return true;
}

void KeyDecoder::keepParameter(unsigned char byte) {
    if (parameterCount_ < MOST_PARAMETERS) parameters_[parameterCount_] = static_cast<char>(byte);
    parameterCount_++;
}

bool KeyDecoder::parametersAre(const char* expected) const {
    const std::size_t length = std::strlen(expected);
    return static_cast<std::size_t>(parameterCount_) == length &&
           std::strncmp(parameters_, expected, length) == 0;
}

// The CSI sequences the game reads, by their final byte; every other is nothing.
void KeyDecoder::endCsi(unsigned char final) {
    struct Kind {
        unsigned char final;
        void (KeyDecoder::*read)(unsigned char final);
    };
    // 'M' is a press, or any button's release in the old forms.
    static constexpr Kind kinds[] = {
        {'A', &KeyDecoder::arrow},   {'B', &KeyDecoder::arrow},       {'C', &KeyDecoder::arrow},
        {'D', &KeyDecoder::arrow},   {'M', &KeyDecoder::mouseReport}, {'m', &KeyDecoder::sgrRelease},
        {'~', &KeyDecoder::bracket}, {'n', &KeyDecoder::statusReply},
    };
    for (const Kind& kind : kinds)
        if (kind.final == final) (this->*kind.read)(final);
}

// An arrow, plain or with the modifiers its parameters name (and Alt, after an
// Esc of its own); with any other parameters it is no arrow the game knows.
void KeyDecoder::arrow(unsigned char final) {
    if (dropped_) return;
    const int count = parameterCount();
    const int modifiers = count == 0 ? 0 : count > 0 ? arrowModifiers(parameters_, count) : -1;
    if (modifiers < 0) return;
    static const Event::Arrow arrows[] = {Event::Arrow::Up, Event::Arrow::Down, Event::Arrow::Right,
                                          Event::Arrow::Left};  // A, B, C, D
    events_.push_back(Event::ofArrow(arrows[final - 'A'], modifiers | (alt_ ? Event::ALT : 0)));
}

// CSI M alone is the old form, whose three raw bytes follow and are always
// taken; SGR's is CSI < button ; column ; row M, urxvt's CSI button+32 ; column ; row M.
void KeyDecoder::mouseReport(unsigned char final) {
    const int count = parameterCount();
    if (count == 0) {
        state_ = State::Mouse;
        mouseCount_ = 0;
        return;
    }
    int n[3];
    if (dropped_ || count < 0) return;
    if (parameters_[0] == '<') {
        if (threeNumbers(parameters_ + 1, count - 1, n)) report(n[0], n[1], n[2], final == 'm');
    } else if (threeNumbers(parameters_, count, n)) {
        legacyReport(n[0] - 32, n[1], n[2]);
    }
}

// SGR's release: CSI < button ; column ; row m.
void KeyDecoder::sgrRelease(unsigned char final) {
    if (parameterCount() > 0 && parameters_[0] == '<') mouseReport(final);
}

// CSI 200 ~ opens a bracketed paste, even as the rest of a sequence cut by its
// Esc's wait: what follows is pasted all the same. Other keys with ~ (F5, Insert...) are nothing.
void KeyDecoder::bracket(unsigned char) {
    if (!parametersAre(ansi::PASTE_BEGINS)) return;
    state_ = State::Paste;
    pasteEndSeen_ = 0;
}

// CSI 0 n: the terminal has read all that was written before the request.
void KeyDecoder::statusReply(unsigned char) {
    if (parametersAre(ansi::STATUS_OK)) statusReplied_ = true;
}

void KeyDecoder::endSs3(unsigned char final) {
    if (dropped_) return;
    if (final >= 'A' && final <= 'D') {
        arrow(final);  // the cursor keys, and the keypad's, in application mode
    } else if (parameterCount_ == 0 && final == 'M' && !alt_) {
        events_.push_back(Event::ofKey(KEY_ENTER));  // the keypad's Enter in application mode
    }
}

// A press or release at a 1-based column and row. Only the left button's,
// without Shift, Alt or Ctrl, counts: not the other buttons, the wheel (64 and
// up) or a drag (32 added). An Esc before a report changes nothing.
void KeyDecoder::report(int button, int x, int y, bool release) {
    if (button != 0 || x < 1 || y < 1) return;
    events_.push_back(release ? Event::ofRelease(x - 1, y - 1) : Event::ofClick(x - 1, y - 1));
}

// The old forms say button 3 for the release of any button, which is taken as the left's.
void KeyDecoder::legacyReport(int button, int x, int y) {
    report(button == 3 ? 0 : button, x, y, button == 3);
}

Millis KeyDecoder::deadline() const {
    switch (state_) {
    case State::Ground:
    case State::Utf8:
    case State::AfterEsc:  // only a byte that comes can end it, checked then
        return -1;
    case State::Escape:
    case State::AltEscape:
        return lastAt_ + ESC_WAIT;
    default:
        return lastAt_ + SEQUENCE_WAIT;
    }
}

void KeyDecoder::tick(Millis now) {
    const Millis due = deadline();
    if (due >= 0 && now >= due) {
        // Esc alone, or Alt+Esc; then a while in which the rest of a sequence
        // that came late is dropped. Anything else begun is cut short: dropped.
        if (state_ == State::Escape) events_.push_back(Event::ofKey(KEY_ESC));
        const bool esc = state_ == State::Escape || state_ == State::AltEscape;
        state_ = esc ? State::AfterEsc : State::Ground;
    }
    if (state_ == State::AfterEsc && now - lastAt_ >= SEQUENCE_WAIT) state_ = State::Ground;
}

bool KeyDecoder::takeStatusReply() {
    const bool replied = statusReplied_;
    statusReplied_ = false;
    return replied;
}

bool KeyDecoder::pop(Event& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

int TerminalSource::wait(Millis timeout, Ready& ready) {
    Readiness found;
    const int n = waitReady(fd_, false, wakeFd_, timeout, found);
    ready.bytes = found.fd;
    ready.wake = found.wake;
    return n;
}

long TerminalSource::read(unsigned char* bytes, std::size_t size) { return ::read(fd_, bytes, size); }

bool TerminalSource::pending() {
    Readiness found;
    return waitReady(fd_, false, -1, 0, found) > 0;
}

// Reads what is waiting, all of a sequence that the size of one read would
// cut, stamped as arrived `at`; false at end of input.
bool KeyReader::readWaiting(Millis at) {
    constexpr int MOST_READS = 64;  // a flood of parameters still lets the keys through
    for (int reads = 0; reads < MOST_READS; reads++) {
        unsigned char bytes[256];
        const long n = source_.read(bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;  // waited for again
        if (n <= 0) return false;  // end of input, or EIO when the terminal is gone
        for (long i = 0; i < n; i++) decoder_.feed(bytes[i], at);
        if (!decoder_.inSequence() || !source_.pending()) return true;
    }
    return true;
}

bool KeyReader::next(Event& event) {
    while (!decoder_.pop(event)) {
        if (beforeWait) beforeWait();
        const Millis deadline = decoder_.deadline();
        Millis timeout = -1;
        if (deadline >= 0) {
            const Millis left = deadline - source_.now();
            timeout = left > 0 ? left : 0;
        }
        KeySource::Ready ready;
        const int n = source_.wait(timeout, ready);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // Nothing waiting: the terminal has been silent, and a lone Esc is one.
            decoder_.tick(source_.now());
            continue;
        }
        if (ready.wake && onWake) onWake();
        if (!ready.bytes) continue;

        // Found only after an Esc's wait was over, bytes came while the game was
        // not looking (busy, or stopped) and may well have come in time: they
        // were waiting, so the terminal was not silent.
        Millis at = source_.now();
        if (deadline >= 0 && at >= deadline) at = deadline - 1;
        if (!readWaiting(at)) {
            // A pending Esc can have no sequel.
            decoder_.tick(decoder_.deadline());
            return decoder_.pop(event);
        }
    }
    return true;
}

// On the way out: the reports a terminal sent before it read the mouse-off
// come before its answer, and go with everything else read meanwhile.
bool KeyReader::dropUntilStatusReply(Millis timeout) {
    const Millis end = source_.now() + timeout;
    bool replied = decoder_.takeStatusReply();
    for (Millis left = timeout; !replied && left > 0; left = end - source_.now()) {
        KeySource::Ready ready;
        const int n = source_.wait(left, ready);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (ready.wake && onWake) onWake();
        if (ready.bytes && !readWaiting(source_.now())) break;
        replied = decoder_.takeStatusReply();
    }
    for (Event dropped; decoder_.pop(dropped);) {
    }
    return replied;
}

}  // namespace term
