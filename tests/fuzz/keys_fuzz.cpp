// Fuzzes the key decoder against a reference reading of the terminal's bytes.
//
// The input is a series of reads: a header byte, then up to 16 bytes that
// arrive together. The header gives the pause before the read (so the Esc
// wait is decided by the input, not by the clock) and whether the reader's
// poll timed out first, as it does when a pause outlasts a pending Esc.
//
// The reference reads the whole byte stream at once, with look-ahead, where the
// decoder goes one byte at a time: the two are written differently on purpose.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "posix/keys.h"

namespace {

using term::Millis;

// The keys as the game reads them: an arrow is 0xE0 and its code, a press or
// release of the mouse KEY_CLICK or KEY_RELEASE and its 0-based column and row.
constexpr int KEY_EXTENDED = 0xE0;
constexpr int KEY_CLICK = 0x100;
constexpr int KEY_RELEASE = 0x101;

struct Arrival {
    unsigned char byte;
    Millis at;
};

constexpr unsigned char ESC = 0x1b;
constexpr unsigned char BEL = 0x07;
// Pauses around the Esc wait, one a person makes between keys, and pauses
// around the silence that ends a sequence begun.
constexpr Millis PAUSES[8] = {
    0, 1, 10, term::ESC_WAIT - 1, term::ESC_WAIT, 400, term::SEQUENCE_WAIT - 1, term::SEQUENCE_WAIT};

int utf8Tail(unsigned char lead) {
    if (lead >= 0xc2 && lead <= 0xdf) return 1;
    if (lead >= 0xe0 && lead <= 0xef) return 2;
    if (lead >= 0xf0 && lead <= 0xf4) return 3;
    return 0;
}

// Only the 7-bit forms open a string: a lone C1 byte is a letter in 8-bit locales.
bool isStringOpener(unsigned char b) { return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_'; }

// Three numbers "b;x;y", each of one to six digits; false for anything else.
bool reportNumbers(const std::string& text, long (&n)[3]) {
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == ';')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    if (fields.size() != 3) return false;
    for (size_t f = 0; f < 3; f++) {
        const std::string& field = fields[f];
        if (field.empty() || field.size() > 6 || field.find_first_not_of("0123456789") != std::string::npos)
            return false;
        n[f] = std::strtol(field.c_str(), nullptr, 10);
    }
    return true;
}

// A mouse report: only the left button's plain press or release, at a 1-based
// cell, counts, which the reading shows as KEY_CLICK or KEY_RELEASE and its
// 0-based column and row.
void mouse(long button, long x, long y, bool press, std::vector<int>& keys) {
    if (button != 0 || x < 1 || y < 1) return;
    keys.insert(keys.end(), {press ? KEY_CLICK : KEY_RELEASE, int(x - 1), int(y - 1)});
}

// The old forms' button: 3 is the release of any button, taken as the left's.
void legacyMouse(long button, long x, long y, std::vector<int>& keys) {
    mouse(button == 3 ? 0 : button, x, y, button != 3, keys);
}

// The keys a careful terminal program reads from these bytes. An Esc takes
// the byte after it only within the Esc wait; a sequence or string once begun
// takes its bytes across any pause shorter than the sequence's silence.
std::vector<int> expectedKeys(const std::vector<Arrival>& in) {
    const size_t n = in.size();
    auto within = [&](size_t j, Millis wait) { return j < n && in[j].at - in[j - 1].at < wait; };
    auto inEsc = [&](size_t j) { return within(j, term::ESC_WAIT); };
    auto inSequence = [&](size_t j) { return within(j, term::SEQUENCE_WAIT); };
    auto skipUtf8 = [&](size_t lead) {
        size_t j = lead + 1;
        for (int tail = utf8Tail(in[lead].byte); tail > 0 && j < n && (in[j].byte & 0xc0) == 0x80; tail--)
            j++;
        return j;
    };
    auto arrow = [](unsigned char final, std::vector<int>& keys) {
        const char* codes = "HPMK";  // up, down, right, left, as a Windows console gives them
        keys.insert(keys.end(), {KEY_EXTENDED, codes[final - 'A']});
    };

    std::vector<int> keys;

    // A string from the byte after its opener: to BEL, ST (ESC \ or a 0x9c that
    // is no byte of a character), or a silence. An ESC and
    // anything else breaks it off: the index of that ESC is returned through
    // `brokenAt`, to be read as an Esc with the byte after it in time; ESC ESC
    // leaves the second to be read afresh.
    auto string = [&](size_t j, size_t& brokenAt) {
        brokenAt = n;
        int tail = 0;
        for (;; j++) {
            if (!inSequence(j)) return j;  // cut short: dropped
            const unsigned char c = in[j].byte;
            if (c == BEL || (c == 0x9c && tail == 0)) return j + 1;
            if (c == ESC) {
                if (!inSequence(j + 1)) return j + 1;  // the ESC went with it
                if (in[j + 1].byte == '\\') return j + 2;
                if (in[j + 1].byte == ESC) return j + 1;  // the second ESC is one of its own
                brokenAt = j;
                return j;
            }
            tail = tail > 0 && (c & 0xc0) == 0x80 ? tail - 1 : utf8Tail(c);
        }
    };

    // A bracketed paste from the byte after its opening marker: to the first
    // whole closing marker, or a silence, which cuts it short.
    auto paste = [&](size_t j) {
        static const std::string end = "\x1b[201~";
        for (;; j++) {
            if (!inSequence(j)) return j;
            size_t m = 0;
            while (m < end.size() && inSequence(j + m) &&
                   in[j + m].byte == static_cast<unsigned char>(end[m]))
                m++;
            if (m == end.size()) return j + m;
        }
    };

    // A sequence from its opener at `j` ('[', 'O' or a string's), with Alt when
    // an Esc came before its own, or dropped whole when it is the rest of one
    // whose Esc was decided; gives the index of the byte after it, and through
    // `escAt` that of an ESC that broke a string off.
    auto sequence = [&](size_t j, bool alt, bool drop, size_t& escAt) {
        escAt = n;
        const unsigned char opener = in[j].byte;
        size_t k = j + 1;
        if (isStringOpener(opener)) return string(k, escAt);
        std::string params;
        if (opener == '[') {
            // CSI: parameters and intermediates, then a final byte. A byte of
            // any other kind breaks it off and is read afresh.
            while (inSequence(k) && in[k].byte >= 0x20 && in[k].byte <= 0x3f) params += char(in[k++].byte);
            if (!inSequence(k) || in[k].byte < 0x40 || in[k].byte > 0x7e) return k;
            const unsigned char final = in[k++].byte;
            // A paste is a paste even as the rest of a sequence cut by its Esc's wait.
            if (params == "200" && final == '~') return paste(k);
            long nums[3];
            if (params.empty() && final == 'M') {
                // The old mouse report: three raw bytes of any value.
                size_t m = k;
                while (m < k + 3 && inSequence(m)) m++;
                if (m == k + 3 && !drop)
                    legacyMouse(in[k].byte - 32, in[k + 1].byte - 32, in[k + 2].byte - 32, keys);
                return m;
            }
            if (drop) return k;
            if (params.empty() && final >= 'A' && final <= 'D' && !alt) {
                arrow(final, keys);  // with Alt, an arrow the game ignores
            } else if (!params.empty() && params[0] == '<' && (final == 'M' || final == 'm')) {
                if (reportNumbers(params.substr(1), nums))
                    mouse(nums[0], nums[1], nums[2], final == 'M', keys);
            } else if (final == 'M' && reportNumbers(params, nums)) {
                legacyMouse(nums[0] - 32, nums[1], nums[2], keys);  // urxvt's
            }
            return k;
        }
        // SS3: one character, perhaps after a modifier's digits; a control byte
        // or Esc is not one.
        while (inSequence(k) && ((in[k].byte >= '0' && in[k].byte <= '9') || in[k].byte == ';')) k++;
        if (!inSequence(k) || in[k].byte < 0x20 || in[k].byte > 0x7e) return k;
        const unsigned char final = in[k].byte;
        if (k == j + 1 && !alt && !drop) {
            if (final >= 'A' && final <= 'D') arrow(final, keys);
            if (final == 'M') keys.push_back(term::KEY_ENTER);  // the keypad's Enter
        }
        return k + 1;
    };

    size_t i = 0;
    bool escFollowed = false;  // an ESC that broke a string off: the byte after it is in time
    while (i < n) {
        const unsigned char b = in[i].byte;
        if (b == ESC) {
            const bool follows = escFollowed || inEsc(i + 1);
            escFollowed = false;
            size_t escAt = n;
            if (!follows) {
                keys.push_back(term::KEY_ESC);  // nothing followed in time: Esc alone
                // The rest of a sequence cut there, within the sequence's silence, is dropped.
                const size_t j = i + 1;
                if (j < n && in[j].at - in[i].at < term::SEQUENCE_WAIT &&
                    (in[j].byte == '[' || in[j].byte == 'O' || isStringOpener(in[j].byte)))
                    i = sequence(j, false, true, escAt);
                else
                    i = j;
            } else {
                const unsigned char next = in[i + 1].byte;
                if (next == '[' || next == 'O' || isStringOpener(next)) {
                    i = sequence(i + 1, false, false, escAt);
                } else if (next == ESC) {
                    // Alt with a sequence, or Alt+Esc, which is no key; the rest of
                    // a sequence cut after it is dropped as after an Esc.
                    const size_t j = i + 2;
                    if (!inEsc(j)) {
                        if (j < n && in[j].at - in[i + 1].at < term::SEQUENCE_WAIT &&
                            (in[j].byte == '[' || in[j].byte == 'O' || isStringOpener(in[j].byte)))
                            i = sequence(j, false, true, escAt);
                        else
                            i = j;
                    } else if (in[j].byte == '[' || in[j].byte == 'O' || isStringOpener(in[j].byte)) {
                        i = sequence(j, true, false, escAt);
                    } else {
                        i = j;  // read afresh
                    }
                } else if (utf8Tail(next) > 0) {
                    i = skipUtf8(i + 1);  // Alt with a multi-byte character
                } else {
                    i += 2;  // Alt+that key: no game key either
                }
            }
            if (escAt < n) {
                i = escAt;
                escFollowed = true;
            }
            continue;
        }
        if (b == 0) {
            i++;  // Ctrl+Space: no key
            continue;
        }
        if (b >= 0x80) {
            i = skipUtf8(i);  // a character, a stray byte of one or a C1 byte: no key
            continue;
        }
        keys.push_back(b == '\r' || b == '\n' ? term::KEY_ENTER : b);
        i++;
    }
    return keys;
}

std::string show(const std::vector<Arrival>& in) {
    std::string s;
    char buf[32];
    for (const Arrival& a : in) {
        std::snprintf(buf, sizeof buf, "%02x@%lld ", a.byte, static_cast<long long>(a.at));
        s += buf;
    }
    return s;
}

std::string show(const std::vector<int>& keys) {
    std::string s;
    for (int k : keys) s += std::to_string(k) + ' ';
    return s;
}

[[noreturn]] void fail(const char* what, const std::vector<Arrival>& in, const std::vector<int>& want,
                       const std::vector<int>& got) {
    std::fprintf(stderr, "key decoder: %s\n  bytes@ms: %s\n  expected: %s\n  got:      %s\n", what,
                 show(in).c_str(), show(want).c_str(), show(got).c_str());
    std::abort();
}

// The events as the game's edge hands them on: an arrow with a modifier is none.
void drain(term::KeyDecoder& decoder, std::vector<int>& keys) {
    for (term::Event event; decoder.pop(event);) {
        switch (event.type) {
        case term::Event::Type::Key:
            keys.push_back(event.key);
            break;
        case term::Event::Type::Arrow:
            if (event.modifiers == 0)
                keys.insert(keys.end(), {KEY_EXTENDED, "HPKM"[static_cast<int>(event.arrow)]});
            break;
        case term::Event::Type::Click:
            keys.insert(keys.end(), {KEY_CLICK, event.x, event.y});
            break;
        case term::Event::Type::Release:
            keys.insert(keys.end(), {KEY_RELEASE, event.x, event.y});
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    term::KeyDecoder decoder;
    std::vector<Arrival> arrived;
    std::vector<int> got;
    Millis now = 1000;

    size_t i = 0;
    while (i < size) {
        const std::uint8_t header = data[i++];
        now += PAUSES[header & 7];
        // The reader's poll times out at the deadline when the pause outlasts it.
        const Millis deadline = decoder.deadline();
        if ((header & 8) && deadline >= 0 && deadline <= now) decoder.tick(deadline);
        for (size_t count = (header >> 4) + 1; count > 0 && i < size; count--) {
            decoder.feed(data[i], now);
            arrived.push_back({data[i], now});
            i++;
        }
        drain(decoder, got);
    }

    const std::vector<int> want = expectedKeys(arrived);

    // Nothing more arrives: a pending Esc becomes one key, 27, and a sequence
    // left open is dropped, when the wait after the last byte is over.
    const Millis deadline = decoder.deadline();
    if (deadline >= 0) {
        if (arrived.empty() || (deadline != arrived.back().at + term::ESC_WAIT &&
                                deadline != arrived.back().at + term::SEQUENCE_WAIT))
            fail("waits on the clock for something other than the wait after the last byte", arrived, want,
                 got);
        const size_t before = got.size();
        decoder.tick(deadline - 1);
        drain(decoder, got);
        if (got.size() != before || decoder.deadline() != deadline)
            fail("the wait after the last byte ended early", arrived, want, got);
        decoder.tick(deadline);
        drain(decoder, got);
        if (decoder.deadline() >= 0)
            fail("the wait after the last byte did not end in time", arrived, want, got);
    }
    decoder.tick(now + 100000);
    drain(decoder, got);
    if (decoder.deadline() >= 0) fail("still waits on the clock with nothing to come", arrived, want, got);
    if (got != want) fail("keys differ", arrived, want, got);
    return 0;
}
