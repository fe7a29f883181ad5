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

constexpr int EXT = term::KEY_EXTENDED;
constexpr int CLICK = term::KEY_CLICK;  // followed, in these tables, by its column and row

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
    for (int key; decoder.pop(key);) {
        keys.push_back(key);
        if (key != CLICK) continue;
        keys.push_back(decoder.click().x);
        keys.push_back(decoder.click().y);
    }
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
        DecoderCase{"SequenceSplitAcrossReads", {{"\x1b", 0}, {"[", 10}, {"A", 30}}, 500, {EXT, 'H'}},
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

// Arrows come as a Windows console gives them; every other extended key is nothing.
INSTANTIATE_TEST_SUITE_P(
    Arrows, DecoderTest,
    ::testing::Values(
        DecoderCase{"Csi", {{"\x1b[A\x1b[B\x1b[C\x1b[D", 0}}, 100, {EXT, 'H', EXT, 'P', EXT, 'M', EXT, 'K'}},
        // Application cursor mode, and the keypad's arrows in application keypad mode.
        DecoderCase{"Ss3", {{"\x1bOA\x1bOB\x1bOC\x1bOD", 0}}, 100, {EXT, 'H', EXT, 'P', EXT, 'M', EXT, 'K'}},
        DecoderCase{"CsiWithModifiers", {{"\x1b[1;2A\x1b[1;5B\x1b[1;3C\x1b[1;6D\x1b[1A", 0}}, 100, {}},
        DecoderCase{"Ss3WithModifiers", {{"\x1bO5A\x1bO2D\x1bO1;3C", 0}}, 100, {}},
        DecoderCase{"KeypadEnter", {{"\x1bOM", 0}}, 100, {13}},
        DecoderCase{"KeypadEnterWithModifier", {{"\x1bO2M", 0}}, 100, {}},
        DecoderCase{"OtherExtendedKeys", {{"\x1b[H\x1b[F\x1bOH\x1b[2~\x1bOP\x1b[E\x1bOE\x1b[Z", 0}}, 100, {}},
        DecoderCase{"ArrowsAmongKeys", {{"w\x1b[Dd\x1bOB\r", 0}}, 100, {'w', EXT, 'K', 'd', EXT, 'P', 13}}),
    [](const auto& info) { return std::string(info.param.name); });

// Mouse reports: only the left button's plain press is a click, at its 0-based
// cell; everything else in a report is nothing, never keys.
INSTANTIATE_TEST_SUITE_P(
    Mouse, DecoderTest,
    ::testing::Values(
        DecoderCase{"SgrPress", {{"\x1b[<0;7;4M", 0}}, 100, {CLICK, 6, 3}},
        DecoderCase{"SgrRelease", {{"\x1b[<0;7;4m", 0}}, 100, {}},
        DecoderCase{"SgrDrag", {{"\x1b[<32;8;4M\x1b[<33;8;4M", 0}}, 100, {}},
        DecoderCase{"SgrWheel", {{"\x1b[<64;7;4M\x1b[<65;7;4M\x1b[<66;7;4M", 0}}, 100, {}},
        DecoderCase{"SgrOtherButtons", {{"\x1b[<1;7;4M\x1b[<2;7;4M\x1b[<2;7;4m\x1b[<128;7;4M", 0}}, 100, {}},
        DecoderCase{"SgrPressWithModifiers", {{"\x1b[<4;7;4M\x1b[<8;7;4M\x1b[<16;7;4M", 0}}, 100, {}},
        DecoderCase{"SgrFarCell", {{"\x1b[<0;300;200M", 0}}, 100, {CLICK, 299, 199}},
        DecoderCase{"SgrMalformed", {{"\x1b[<0;7M\x1b[<0;;4M\x1b[<0;1;2;3M\x1b[<0;0;4M\x1b[<;1;1M", 0}}, 100, {}},
        DecoderCase{"SgrAmongKeys", {{"w\x1b[<0;3;4Md\x1b[<0;3;4m\r", 0}}, 100, {'w', CLICK, 2, 3, 'd', 13}},
        // The old form: CSI M, then button, column and row as raw bytes, 32 added.
        DecoderCase{"OldFormCoordinatesLikeKeys", {{"\x1b[M ad\x1b[M ds\x1b[M w ", 0}}, 100,
                    {CLICK, 64, 67, CLICK, 67, 82}},
        DecoderCase{"OldFormKeysAsButtons", {{"\x1b[Maws\x1b[M#ad\x1b[M`sw\x1b[M\"da", 0}}, 100, {}},
        DecoderCase{"OldFormBytesAbove127", {{"\x1b[M \x80\xff\x1b[M\xe0\xc3\xa9", 0}}, 100, {CLICK, 95, 222}},
        DecoderCase{"OldFormControlBytes", {{"\x1b[M \r\x1b\x1b[M#\n\x03", 0}}, 100, {}},
        DecoderCase{"OldFormAmongKeys", {{"s\x1b[M !!w", 0}}, 100, {'s', CLICK, 0, 0, 'w'}},
        // urxvt's: CSI button+32 ; column ; row M.
        DecoderCase{"UrxvtPress", {{"\x1b[32;7;4M", 0}}, 100, {CLICK, 6, 3}},
        DecoderCase{"UrxvtOthers", {{"\x1b[35;7;4M\x1b[96;7;4M\x1b[34;7;4M\x1b[64;7;4M", 0}}, 100, {}},
        // Split across reads, in time: still one report.
        DecoderCase{"SgrSplitAcrossReads", {{"\x1b[<0;1", 0}, {"0;5M", 10}}, 100, {CLICK, 9, 4}},
        DecoderCase{"OldFormSplitAcrossReads", {{"\x1b[M ", 0}, {"a", 20}, {"d", 40}}, 100, {CLICK, 64, 67}},
        DecoderCase{"OldFormSplitAfterCsi", {{"\x1b[", 0}, {"M", 20}, {" ad", 40}}, 100, {CLICK, 64, 67}},
        // Cut short: what comes after the Esc wait is keys again.
        DecoderCase{"SgrCutShort", {{"\x1b[<0;10", 0}, {"wd", 400}}, 1000, {'w', 'd'}},
        DecoderCase{"OldFormCutShort", {{"\x1b[M a", 0}, {"s\r", 400}}, 1000, {'s', 13}},
        DecoderCase{"OldFormCutShortThenClock", {{"\x1b[M", 0}}, 50, {}}),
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
        ReaderCase{"ArrowUp", "\x1b[A", {EXT, 'H'}},
        ReaderCase{"Click", "\x1b[<0;5;2M", {CLICK}},
        ReaderCase{"MouseReportsAreNoKeys", "\x1b[<0;5;2m\x1b[<64;5;2M\x1b[M#ad\x1b[35;5;2M", {}},
        ReaderCase{"F1AsSs3", "\x1bOP", {}},
        ReaderCase{"F5WithParameters", "\x1b[15~", {}},
        ReaderCase{"AltD", "\x1b" "d", {}},
        ReaderCase{"Utf8TwoBytes", "\xc3\xa9", {}},
        ReaderCase{"Utf8FourBytes", "\xf0\x9f\x98\x80", {}},
        ReaderCase{"GameKeys", "wasd\r", {'w', 'a', 's', 'd', 13}},
        ReaderCase{"SpaceAndUppercase", " W", {' ', 'W'}},
        ReaderCase{"KeysAroundSequencesInOneRead", "w\x1b[Bd\x1b[1;5Cs", {'w', EXT, 'P', 'd', 's'}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The game is slow between two reads (drawing, or stopped) while the rest of
// a key arrives: what was waiting is read as part of it, never as a lone Esc.
struct StallCase {
    const char* name;
    std::string first;   // sent before the reader starts
    std::string during;  // sent while the reader is held up before its next wait
    Keys keys;           // what they are, read before the marker sent after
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
    Keys keys;
    for (size_t i = 0; i <= c.keys.size(); i++) keys.push_back(reader.next());
    Keys expected = c.keys;
    expected.push_back('z');
    EXPECT_EQ(keys, expected);
    EXPECT_GE(waits, 2);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Stalls, StallTest,
    ::testing::Values(
        StallCase{"ArrowAfterItsEsc", "\x1b", "[A", {EXT, 'H'}},
        StallCase{"Ss3AfterItsEsc", "\x1b", "OP", {}},
        StallCase{"AltKeyAfterItsEsc", "\x1b", "d", {}},
        // A report's or a key's rest, found waiting after the stall, is still part of it.
        StallCase{"SgrReportAfterItsStart", "\x1b[<0;1", "0;5m", {}},
        StallCase{"OldFormReportAfterItsStart", "\x1b[M", " ad", {CLICK}},
        StallCase{"ModifiedArrowAfterItsStart", "\x1b[1;", "2A", {}},
        // 255 bytes that are no key put the Esc last in a read of 256.
        StallCase{"ArrowCutByTheReadSize", std::string(255, '\x80') + "\x1b[A", "", {EXT, 'H'}},
        StallCase{"LongCsiCutByTheReadSize", std::string(254, '\x80') + "\x1b[1;5" + std::string(300, '1') + "d", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ReaderTest, LoneEscIsDecidedAfterItsWait) {
    KeyReader reader(fds_[0]);
    send("\x1b");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(reader.next(), 27);
    // The reader counts whole milliseconds, so the wait can end up to one
    // millisecond short of ESC_WAIT in real time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(term::ESC_WAIT - 1));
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
