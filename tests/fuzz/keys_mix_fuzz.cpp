// Fuzzes the key decoder with what terminals, multiplexers and other programs
// send: arrows, mouse reports in all three forms, control strings of every
// kind, bracketed pastes, Alt with any of them, and game keys between, with
// lone C1 bytes (letters in 8-bit locales), each byte arriving after a pause
// of its own. The input only chooses; the items are always well formed, and
// the decoder must give exactly their events: nothing of a report, a string
// or a paste may come out as a key.
//
// A pause right after the Esc that opens an item may outlast the Esc wait (a
// slow link): then that Esc is a key, and the rest of the item is dropped.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "posix/keys.h"

namespace {

using term::Event;
using term::Millis;

constexpr int ARROW = -1, CLICK = -2, RELEASE = -3;  // then the arrow and its modifiers, or x and y

// Takes the choices from the fuzzer's bytes; 0 once they run out.
class Choices {
public:
    Choices(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    unsigned take(unsigned n) { return at_ < size_ ? data_[at_++] % n : 0; }

private:
    const std::uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Pauses before an item's first byte, anywhere inside one, and right after
// the Esc that opens one: on time, or late enough to be Esc alone.
constexpr Millis ANY_PAUSE[] = {0, 1, 10, 49, 50, 55, 100, 400, 900, 999, 1000, 1500};
constexpr Millis INSIDE_PAUSE[] = {0, 1, 10, 49, 50, 55, 100, 400, 900, 999};
constexpr Millis AFTER_ESC_PAUSE[] = {0, 1, 10, 49, 0, 10, 55, 100, 900};

template <size_t N>
Millis pick(Choices& c, const Millis (&pauses)[N]) {
    return pauses[c.take(N)];
}

struct Item {
    std::string bytes;
    std::vector<int> events;  // as they come out whole
    std::vector<int> plain;   // as they come out without the Alt prefix, for Alt items
    bool alt = false;         // begins with an Esc of its own before the sequence's
    bool escOpened = true;    // begins with an Esc (all but keys and C1 bytes)
};

void arrowEvent(int arrow, int modifiers, std::vector<int>& out) {
    out.insert(out.end(), {ARROW, arrow, modifiers});
}

// A press or release in the old forms' terms: button 3 is a release.
void legacyEvent(int button, int x, int y, std::vector<int>& out) {
    if (x < 1 || y < 1) return;
    if (button == 0) out.insert(out.end(), {CLICK, x - 1, y - 1});
    if (button == 3) out.insert(out.end(), {RELEASE, x - 1, y - 1});
}

// What is pasted: keys, sequences, strings, C1 bytes and characters, Escs, and
// closing markers broken off; no two pieces make a whole one.
std::string pasted(Choices& c) {
    // clang-format off
    const char* const pieces[] = {
        "w", "a", "s", "d", "W", " ", "\r", "\n",                                    // keys
        "\x1b", "\x1b[A", "\x1bOB", "\x1b[<0;3;4M", "\x1b]0;t\x07", "\x1b[0n",       // sequences
        "\x1b[200~", "\x1b[201", "\x1b[20", "\x1b[2", "\x1b\x1b[",                   // markers, and halves
        "\x9d", "\x90", "\xc3\xa9", "\xe2\x9c\x9c",                                 // characters
    };
    // clang-format on
    std::string text;
    for (unsigned n = c.take(40); n > 0; n--) text += pieces[c.take(sizeof pieces / sizeof *pieces)];
    if (c.take(16) == 0) text += std::string(c.take(4) * 1000, 'w');  // long, and still no keys
    return text;
}

Item makeItem(Choices& c) {
    Item item;
    const unsigned kind = c.take(10);
    if (kind == 6) {
        const char key = "wasdWASD \r"[c.take(10)];
        item.bytes = key;
        item.events = {key == '\r' ? term::KEY_ENTER : key};
        item.escOpened = false;
        return item;
    }
    if (kind == 9) {  // a lone C1 byte: a letter in CP1251, no key, and no opener
        item.bytes = static_cast<char>(0x80 + c.take(32));
        item.escOpened = false;
        return item;
    }
    // 7: Alt with one of the others.
    item.alt = kind == 7;
    const unsigned withAlt[] = {0, 1, 2, 3, 4, 5, 8};
    const unsigned what = item.alt ? withAlt[c.take(7)] : kind;
    const int arrows[] = {static_cast<int>(Event::Arrow::Up), static_cast<int>(Event::Arrow::Down),
                          static_cast<int>(Event::Arrow::Right), static_cast<int>(Event::Arrow::Left)};
    std::string sequence;
    int modifiers = -1;  // an arrow's, Alt left out
    int arrow = 0;
    switch (what) {
    case 0: {  // CSI arrow, plain or as xterm sends it with modifiers
        const unsigned m = c.take(9);
        const unsigned final = c.take(4);
        sequence = std::string("\x1b[") + (m ? "1;" + std::to_string(m + 1) : "") + char('A' + final);
        modifiers = static_cast<int>(m);
        arrow = arrows[final];
        break;
    }
    case 1: {  // SS3 arrow, perhaps with a modifier's digit
        const unsigned m = c.take(2) ? 1 + c.take(8) : 0;
        const unsigned final = c.take(4);
        sequence = std::string("\x1bO") + (m ? std::to_string(m + 1) : "") + char('A' + final);
        modifiers = static_cast<int>(m);
        arrow = arrows[final];
        break;
    }
    case 2: {  // SGR report
        const int buttons[] = {0, 0, 0, 1, 2, 3, 32, 64, 65, 4, 8, 16};
        const int button = buttons[c.take(12)];
        const int x = 1 + static_cast<int>(c.take(250)), y = 1 + static_cast<int>(c.take(250));
        const bool release = c.take(2);
        sequence = "\x1b[<" + std::to_string(button) + ';' + std::to_string(x) + ';' + std::to_string(y) +
                   (release ? 'm' : 'M');
        if (button == 0) item.events.insert(item.events.end(), {release ? RELEASE : CLICK, x - 1, y - 1});
        break;
    }
    case 3: {  // the old form: raw bytes, of any value
        const int buttons[] = {0, 0, 3, 3, 1, 2, 32, 64, 65};
        const int button = buttons[c.take(9)];
        const unsigned char x = static_cast<unsigned char>(c.take(256)),
                            y = static_cast<unsigned char>(c.take(256));
        sequence = std::string("\x1b[M") + char(32 + button) + char(x) + char(y);
        legacyEvent(button, x - 32, y - 32, item.events);
        break;
    }
    case 4: {  // urxvt's
        const int buttons[] = {0, 3, 1, 32, 64};
        const int button = buttons[c.take(5)];
        const int x = 1 + static_cast<int>(c.take(300)), y = 1 + static_cast<int>(c.take(300));
        sequence =
            "\x1b[" + std::to_string(32 + button) + ';' + std::to_string(x) + ';' + std::to_string(y) + 'M';
        legacyEvent(button, x, y, item.events);
        break;
    }
    case 8:  // a bracketed paste
        sequence = "\x1b[200~" + pasted(c) + "\x1b[201~";
        break;
    default: {  // a string: OSC, DCS, SOS, PM, APC
        sequence = std::string("\x1b") + "]PX^_"[c.take(5)];
        // Text, and whole characters, one with a 0x9c inside.
        const char* const characters[] = {"\xc3\xa9", "\xc4\x9c", "\xe2\x9c\x9c", "\xf0\x9f\x98\x80"};
        for (unsigned n = c.take(40); n > 0; n--)
            sequence +=
                c.take(4) == 0 ? std::string(characters[c.take(4)]) : std::string(1, char(0x20 + c.take(95)));
        if (c.take(16) == 0) sequence += std::string(c.take(4) * 1000, 'w');  // long, and still no keys
        const char* const ends[] = {"\x07", "\x1b\\", "\x9c"};
        sequence += ends[c.take(3)];
        break;
    }
    }
    if (modifiers >= 0) {
        arrowEvent(arrow, modifiers | (item.alt ? Event::ALT : 0), item.events);
        arrowEvent(arrow, modifiers, item.plain);
    } else {
        item.plain = item.events;
    }
    item.bytes = (item.alt ? "\x1b" : "") + sequence;
    return item;
}

void append(const Event& event, std::vector<int>& out) {
    switch (event.type) {
    case Event::Type::Key:
        out.push_back(event.key);
        return;
    case Event::Type::Arrow:
        arrowEvent(static_cast<int>(event.arrow), event.modifiers, out);
        return;
    case Event::Type::Click:
        out.insert(out.end(), {CLICK, event.x, event.y});
        return;
    case Event::Type::Release:
        out.insert(out.end(), {RELEASE, event.x, event.y});
        return;
    }
}

std::string show(const std::vector<int>& events) {
    std::string s;
    for (int e : events) s += std::to_string(e) + ' ';
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    Choices c(data, size);
    term::KeyDecoder decoder;
    std::vector<int> want, got;
    std::string trace;  // byte@ms, for a failure
    Millis now = 1000;

    auto feed = [&](unsigned char byte, Millis pause) {
        now += pause;
        // The reader's poll times out at the deadline when the pause outlasts it.
        const Millis deadline = decoder.deadline();
        if (deadline >= 0 && deadline <= now) decoder.tick(deadline);
        decoder.feed(byte, now);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02x@%lld ", byte, static_cast<long long>(now));
        trace += buf;
        for (Event event; decoder.pop(event);) append(event, got);
    };

    while (c.more()) {
        const Item item = makeItem(c);
        // How late the byte after each of the item's opening Escs comes.
        const Millis afterEsc = item.escOpened ? pick(c, AFTER_ESC_PAUSE) : 0;
        const Millis afterAltEsc = item.alt ? pick(c, AFTER_ESC_PAUSE) : 0;
        const bool lateAfterEsc = afterEsc >= term::ESC_WAIT;
        const bool lateAfterAltEsc = afterAltEsc >= term::ESC_WAIT;
        for (size_t i = 0; i < item.bytes.size(); i++) {
            Millis pause = pick(c, INSIDE_PAUSE);
            if (i == 0) pause = pick(c, ANY_PAUSE);
            if (i == 1 && item.escOpened) pause = afterEsc;
            if (i == 2 && item.alt) pause = afterAltEsc;
            feed(static_cast<unsigned char>(item.bytes[i]), pause);
        }
        // A late Esc is a key and drops what follows as the rest of a sequence;
        // with Alt, the second Esc then opens the sequence itself, or is Alt+Esc.
        if (!item.escOpened || (!lateAfterEsc && !lateAfterAltEsc)) {
            want.insert(want.end(), item.events.begin(), item.events.end());
        } else if (!item.alt) {
            want.push_back(term::KEY_ESC);
        } else if (lateAfterEsc) {
            want.push_back(term::KEY_ESC);
            if (lateAfterAltEsc)
                want.push_back(term::KEY_ESC);
            else
                want.insert(want.end(), item.plain.begin(), item.plain.end());
        }
    }
    decoder.tick(now + 100000);
    for (Event event; decoder.pop(event);) append(event, got);
    if (decoder.deadline() >= 0 || got != want) {
        std::fprintf(stderr, "key decoder: %s\n  bytes@ms: %s\n  expected: %s\n  got:      %s\n",
                     decoder.deadline() >= 0 ? "still waits on the clock" : "events differ", trace.c_str(),
                     show(want).c_str(), show(got).c_str());
        std::abort();
    }
    return 0;
}
