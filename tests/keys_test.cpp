#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "keys.h"

using term::KeyDecoder;
using term::KeyReader;
using Keys = std::vector<int>;

namespace {

// Bytes arriving at given times, in milliseconds.
struct Arrival {
    std::string bytes;
    term::Millis at;
};

struct DecoderCase {
    const char* name;
    std::vector<Arrival> input;
    term::Millis tickAt;  // the clock when nothing more arrives
    Keys keys;
};

class DecoderTest : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(DecoderTest, GivesTheKeys) {
    const DecoderCase& c = GetParam();
    KeyDecoder decoder;
    for (const Arrival& a : c.input)
        for (char b : a.bytes) decoder.feed(static_cast<unsigned char>(b), a.at);
    decoder.tick(c.tickAt);
    Keys keys;
    for (int key; decoder.pop(key);) keys.push_back(key);
    EXPECT_EQ(keys, c.keys);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Timing, DecoderTest,
    ::testing::Values(
        DecoderCase{"LoneEscWaitsItsTime", {{"\x1b", 0}}, 49, {}},
        DecoderCase{"LoneEscAfterItsTime", {{"\x1b", 0}}, 50, {27}},
        DecoderCase{"EscThenLateKeyIsTwoKeys", {{"\x1b", 0}, {"d", 80}}, 80, {27, 'd'}},
        DecoderCase{"EscThenQuickKeyIsAltKey", {{"\x1b", 0}, {"d", 20}}, 500, {}},
        DecoderCase{"SequenceSplitAcrossReads", {{"\x1b", 0}, {"[", 10}, {"A", 30}}, 500, {}},
        DecoderCase{"EscInsideCsiStartsAfresh", {{"\x1b[1;\x1b", 0}}, 100, {27}},
        DecoderCase{"BrokenCsiKeepsTheByteAfterIt", {{"\x1b[1\rw", 0}}, 100, {13, 'w'}},
        DecoderCase{"StrayUtf8ContinuationIsNoKey", {{"\x80\xbfs", 0}}, 0, {'s'}},
        DecoderCase{"BrokenUtf8KeepsTheByteAfterIt", {{"\xe2\x82" "d", 0}}, 0, {'d'}},
        DecoderCase{"AltUtf8SwallowedWhole", {{"\x1b\xc3\xa9" "a", 0}}, 100, {'a'}},
        // Alt+[ and Alt+Shift+O send ESC [ and ESC O, the openings of CSI and SS3:
        // with nothing more within the Esc wait, a later key stands alone.
        DecoderCase{"AltLeftBracketThenMoveKeyLater", {{"\x1b[", 0}, {"w", 400}}, 10000, {'w'}},
        DecoderCase{"AltLeftBracketThenSpaceAndEnterLater", {{"\x1b[", 0}, {" \r", 400}}, 10000, {' ', 13}},
        DecoderCase{"AltShiftOThenSpaceLater", {{"\x1bO", 0}, {" ", 400}}, 10000, {' '}},
        DecoderCase{"AltShiftOThenEscLater", {{"\x1bO", 0}, {"\x1b", 400}}, 10000, {27}},
        // An SS3 sequence ends with a character; Esc or Enter right after ESC O begins afresh.
        DecoderCase{"EscRightAfterSs3Opening", {{"\x1bO\x1bOw", 0}}, 10000, {}},
        DecoderCase{"EnterRightAfterSs3Opening", {{"\x1bO\r", 0}}, 10000, {13}},
        // Ctrl+Space sends NUL: no game key, whether alone, in a sequence or after Esc.
        DecoderCase{"NulIsNoKey", {{std::string("\0w\0", 3), 0}}, 0, {'w'}},
        DecoderCase{"NulBreaksACsiAndIsNoKey", {{std::string("\x1b[1\0s", 5), 0}}, 100, {'s'}},
        DecoderCase{"EscNulIsAltNul", {{std::string("\x1b\0" "d", 3), 0}}, 100, {'d'}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Through a real pipe, read by the same reader the game uses, with real timing.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
    void TearDown() override {
        close(fds_[0]);
        if (fds_[1] >= 0) close(fds_[1]);
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    int fds_[2] = {-1, -1};
};

struct ReaderCase {
    const char* name;
    std::string bytes;
    Keys keys;
};

class ReaderTableTest : public ReaderTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(ReaderTableTest, GivesTheKeysAndNothingElse) {
    const ReaderCase& c = GetParam();
    KeyReader reader(fds_[0]);
    send(c.bytes);
    Keys keys;
    for (size_t i = 0; i < c.keys.size(); i++) keys.push_back(reader.next());
    EXPECT_EQ(keys, c.keys);
    // Nothing is left over: the next key read is the marker sent after.
    send("z");
    EXPECT_EQ(reader.next(), 'z');
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Bytes, ReaderTableTest,
    ::testing::Values(
        ReaderCase{"CarriageReturnIsEnter", "\r", {13}},
        ReaderCase{"LineFeedIsEnter", "\n", {13}},
        ReaderCase{"LoneEsc", "\x1b", {27}},
        ReaderCase{"ArrowUp", "\x1b[A", {}},
        ReaderCase{"F1AsSs3", "\x1bOP", {}},
        ReaderCase{"F5WithParameters", "\x1b[15~", {}},
        ReaderCase{"AltD", "\x1b" "d", {}},
        ReaderCase{"Utf8TwoBytes", "\xc3\xa9", {}},
        ReaderCase{"Utf8FourBytes", "\xf0\x9f\x98\x80", {}},
        ReaderCase{"GameKeys", "wasd\r", {'w', 'a', 's', 'd', 13}},
        ReaderCase{"SpaceAndUppercase", " W", {' ', 'W'}},
        ReaderCase{"KeysAroundSequencesInOneRead", "w\x1b[Bd\x1b[1;5Cs", {'w', 'd', 's'}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The game is slow between two reads (drawing, or stopped) while the rest of
// a key arrives: what was waiting is read as part of it, never as a lone Esc.
struct StallCase {
    const char* name;
    std::string first;   // sent before the reader starts
    std::string during;  // sent while the reader is held up before its next wait
};

class StallTest : public ReaderTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StallTest, ASequenceStaysWhole) {
    const StallCase& c = GetParam();
    KeyReader reader(fds_[0]);
    int waits = 0;
    reader.beforeWait = [&] {
        if (++waits != 2) return;
        send(c.during);
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * term::ESC_WAIT));
        send("z");
    };
    send(c.first);
    EXPECT_EQ(reader.next(), 'z');
    EXPECT_GE(waits, 2);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Stalls, StallTest,
    ::testing::Values(
        StallCase{"ArrowAfterItsEsc", "\x1b", "[A"},
        StallCase{"Ss3AfterItsEsc", "\x1b", "OP"},
        StallCase{"AltKeyAfterItsEsc", "\x1b", "d"},
        // 255 bytes that are no key put the Esc last in a read of 256.
        StallCase{"ArrowCutByTheReadSize", std::string(255, '\x80') + "\x1b[A", ""},
        StallCase{"LongCsiCutByTheReadSize", std::string(254, '\x80') + "\x1b[1;5" + std::string(300, '1') + "d", ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ReaderTest, LoneEscIsDecidedAfterItsWait) {
    KeyReader reader(fds_[0]);
    send("\x1b");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(reader.next(), 27);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(term::ESC_WAIT));
}

TEST_F(ReaderTest, EscThenAKeyAfterThePauseIsBothKeys) {
    KeyReader reader(fds_[0]);
    std::thread typist([this] {
        send("\x1b");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a person's pause
        send("d");
    });
    EXPECT_EQ(reader.next(), 27);
    EXPECT_EQ(reader.next(), 'd');
    typist.join();
}

TEST_F(ReaderTest, EndOfInput) {
    KeyReader reader(fds_[0]);
    send("w\x1b");
    close(fds_[1]);
    fds_[1] = -1;
    EXPECT_EQ(reader.next(), 'w');
    EXPECT_EQ(reader.next(), 27);  // nothing can follow it any more
    EXPECT_EQ(reader.next(), -1);
    EXPECT_EQ(reader.next(), -1);
}

TEST_F(ReaderTest, WakesForSignalsAndDrawsBeforeEachWait) {
    int wake[2];
    ASSERT_EQ(pipe(wake), 0);
    KeyReader reader(fds_[0]);
    int waits = 0, wakes = 0;
    reader.wakeFd = wake[0];
    reader.beforeWait = [&] { waits++; };
    reader.onWake = [&] {
        char byte;
        ASSERT_EQ(read(wake[0], &byte, 1), 1);
        wakes++;
        send("s");
    };
    ASSERT_EQ(write(wake[1], "", 1), 1);
    EXPECT_EQ(reader.next(), 's');
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(waits, 2);  // once before the wake, once before the key
    close(wake[0]);
    close(wake[1]);
}

}  // namespace
