#include <cerrno>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "posix/keys.h"

using term::Event;
using term::KeyDecoder;
using term::KeyReader;
using term::Millis;
using Keys = std::vector<int>;

namespace {

// Events in these tables as the game reads keys: a key is its byte; an arrow is
// EXT and its code ('H' up, 'P' down, 'K' left, 'M' right), or MOD, its code
// and its modifiers; a press of the left button is CLICK, its column and row,
// and a release REL, its column and row.
constexpr int EXT = 0xE0;
constexpr int MOD = -1;
constexpr int CLICK = 0x100;
constexpr int REL = 0x101;
constexpr int SHIFT = Event::SHIFT;
constexpr int ALT = Event::ALT;
constexpr int CTRL = Event::CTRL;

void append(const Event& event, Keys& keys) {
    switch (event.type) {
    case Event::Type::Key:
        keys.push_back(event.key);
        return;
    case Event::Type::Arrow: {
        const int code = "HPKM"[static_cast<int>(event.arrow)];
        if (event.modifiers == 0)
            keys.insert(keys.end(), {EXT, code});
        else
            keys.insert(keys.end(), {MOD, code, event.modifiers});
        return;
    }
    case Event::Type::Click:
        keys.insert(keys.end(), {CLICK, event.x, event.y});
        return;
    case Event::Type::Release:
        keys.insert(keys.end(), {REL, event.x, event.y});
        return;
    }
}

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
    for (Event event; decoder.pop(event);) append(event, keys);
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
        // Alt+[ and Alt+Shift+O send ESC [ and ESC O, the openings of CSI and SS3,
        // which a slow link may cut just there: a byte that can continue the
        // sequence is taken into it until a second of silence; one that cannot
        // (a control byte) breaks it off and counts.
        DecoderCase{"AltLeftBracketThenMoveKeyLater", {{"\x1b[", 0}, {"w", 400}}, 10000, {}},
        DecoderCase{"AltLeftBracketThenMoveKeyAfterTheSilence", {{"\x1b[", 0}, {"w", 1000}}, 10000, {'w'}},
        DecoderCase{"AltLeftBracketThenSpaceAndEnterLater", {{"\x1b[", 0}, {" \r", 400}}, 10000, {13}},
        DecoderCase{"AltShiftOThenSpaceLater", {{"\x1bO", 0}, {" ", 400}}, 10000, {}},
        DecoderCase{"AltShiftOThenSpaceAfterTheSilence", {{"\x1bO", 0}, {" ", 1000}}, 10000, {' '}},
        DecoderCase{"AltShiftOThenEscLater", {{"\x1bO", 0}, {"\x1b", 400}}, 10000, {27}},
        DecoderCase{"SequenceLeftOpenWaitsItsSilence", {{"\x1b[1;", 0}}, 999, {}},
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
        // With modifiers, as xterm sends them; the game's edge ignores them.
        DecoderCase{"CsiWithModifiers", {{"\x1b[1;2A\x1b[1;5B\x1b[1;3C\x1b[1;6D", 0}}, 100,
                    {MOD, 'H', SHIFT, MOD, 'P', CTRL, MOD, 'M', ALT, MOD, 'K', SHIFT | CTRL}},
        DecoderCase{"Ss3WithModifiers", {{"\x1bO5A\x1bO2D\x1bO1;3C", 0}}, 100,
                    {MOD, 'H', CTRL, MOD, 'K', SHIFT, MOD, 'M', ALT}},
        DecoderCase{"ArrowsWithOtherParameters", {{"\x1b[1A\x1b[1;1B\x1b[<1C\x1b[2;5D\x1bO;A", 0}}, 100, {}},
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
        DecoderCase{"SgrRelease", {{"\x1b[<0;7;4m", 0}}, 100, {REL, 6, 3}},
        DecoderCase{"SgrDrag", {{"\x1b[<32;8;4M\x1b[<33;8;4M", 0}}, 100, {}},
        DecoderCase{"SgrWheel", {{"\x1b[<64;7;4M\x1b[<65;7;4M\x1b[<66;7;4M", 0}}, 100, {}},
        DecoderCase{"SgrOtherButtons", {{"\x1b[<1;7;4M\x1b[<2;7;4M\x1b[<2;7;4m\x1b[<128;7;4M", 0}}, 100, {}},
        DecoderCase{"SgrPressWithModifiers", {{"\x1b[<4;7;4M\x1b[<8;7;4M\x1b[<16;7;4M", 0}}, 100, {}},
        DecoderCase{"SgrFarCell", {{"\x1b[<0;300;200M", 0}}, 100, {CLICK, 299, 199}},
        DecoderCase{"SgrMalformed", {{"\x1b[<0;7M\x1b[<0;;4M\x1b[<0;1;2;3M\x1b[<0;0;4M\x1b[<;1;1M", 0}}, 100, {}},
        DecoderCase{"SgrAmongKeys", {{"w\x1b[<0;3;4Md\x1b[<0;3;4m\r", 0}}, 100, {'w', CLICK, 2, 3, 'd', REL, 2, 3, 13}},
        // The old form: CSI M, then button, column and row as raw bytes, 32 added.
        DecoderCase{"OldFormCoordinatesLikeKeys", {{"\x1b[M ad\x1b[M ds\x1b[M w ", 0}}, 100,
                    {CLICK, 64, 67, CLICK, 67, 82}},
        // Button 3 is the release of any button.
        DecoderCase{"OldFormKeysAsButtons", {{"\x1b[Maws\x1b[M#ad\x1b[M`sw\x1b[M\"da", 0}}, 100, {REL, 64, 67}},
        DecoderCase{"OldFormBytesAbove127", {{"\x1b[M \x80\xff\x1b[M\xe0\xc3\xa9", 0}}, 100, {CLICK, 95, 222}},
        DecoderCase{"OldFormControlBytes", {{"\x1b[M \r\x1b\x1b[M#\n\x03", 0}}, 100, {}},
        DecoderCase{"OldFormAmongKeys", {{"s\x1b[M !!w", 0}}, 100, {'s', CLICK, 0, 0, 'w'}},
        // urxvt's: CSI button+32 ; column ; row M.
        DecoderCase{"UrxvtPress", {{"\x1b[32;7;4M", 0}}, 100, {CLICK, 6, 3}},
        DecoderCase{"UrxvtOthers", {{"\x1b[35;7;4M\x1b[96;7;4M\x1b[34;7;4M\x1b[64;7;4M", 0}}, 100, {REL, 6, 3}},
        // Split across reads, in time: still one report.
        DecoderCase{"SgrSplitAcrossReads", {{"\x1b[<0;1", 0}, {"0;5M", 10}}, 100, {CLICK, 9, 4}},
        DecoderCase{"OldFormSplitAcrossReads", {{"\x1b[M ", 0}, {"a", 20}, {"d", 40}}, 100, {CLICK, 64, 67}},
        DecoderCase{"OldFormSplitAfterCsi", {{"\x1b[", 0}, {"M", 20}, {" ad", 40}}, 100, {CLICK, 64, 67}},
        // Cut short by a second of silence: dropped, and what comes after is keys again.
        DecoderCase{"SgrCutShort", {{"\x1b[<0;10", 0}, {"wd", 1000}}, 3000, {'w', 'd'}},
        DecoderCase{"OldFormCutShort", {{"\x1b[M a", 0}, {"s\r", 1000}}, 3000, {'s', 13}},
        DecoderCase{"OldFormCutShortThenClock", {{"\x1b[M", 0}}, 1000, {}},
        // The old form's three bytes are raw, however late within that second.
        DecoderCase{"OldFormRestLate", {{"\x1b[M ", 0}, {"a", 400}, {"d", 1300}}, 3000, {CLICK, 64, 67}}),
    [](const auto& info) { return std::string(info.param.name); });

// ESC before a whole sequence is Alt with it: an Alt+arrow is an arrow with
// Alt, which the game's edge ignores, and a report is still a report.
INSTANTIATE_TEST_SUITE_P(
    AltSequences, DecoderTest,
    ::testing::Values(
        DecoderCase{"UrxvtAltArrowCsi", {{"\x1b\x1b[A\x1b\x1b[D", 0}}, 100, {MOD, 'H', ALT, MOD, 'K', ALT}},
        DecoderCase{"UrxvtAltArrowSs3", {{"\x1b\x1bOA\x1b\x1bOC", 0}}, 100, {MOD, 'H', ALT, MOD, 'M', ALT}},
        DecoderCase{"AltWithModifiedArrow", {{"\x1b\x1b[1;5B", 0}}, 100, {MOD, 'P', ALT | CTRL}},
        DecoderCase{"AltKeypadEnterIsNothing", {{"\x1b\x1bOM", 0}}, 100, {}},
        DecoderCase{"AltArrowSplitInTime", {{"\x1b", 0}, {"\x1b", 30}, {"[", 60}, {"A", 500}}, 2000, {MOD, 'H', ALT}},
        DecoderCase{"EscAndSgrClickInOneRead", {{"\x1b\x1b[<0;23;3M\x1b\x1b[<0;23;3m", 0}}, 100, {CLICK, 22, 2, REL, 22, 2}},
        // The issue's title: Esc, then a press on PLAY whose button byte is a space.
        DecoderCase{"EscAndOldFormClickInOneRead", {{"\x1b\x1b[M \"#\x1b\x1b[M#\"#", 0}}, 100, {CLICK, 1, 2, REL, 1, 2}},
        DecoderCase{"EscAndUrxvtClickInOneRead", {{"\x1b\x1b[32;7;4M", 0}}, 100, {CLICK, 6, 3}},
        DecoderCase{"EscAndStringInOneRead", {{"\x1b\x1b]0;dw\x07s", 0}}, 100, {'s'}},
        // Alt+Esc stays nothing, and what follows it in time is read afresh.
        DecoderCase{"AltEscAlone", {{"\x1b\x1b", 0}}, 100, {}},
        DecoderCase{"AltEscThenKey", {{"\x1b\x1b" "d", 0}}, 100, {'d'}},
        DecoderCase{"AltEscThenEsc", {{"\x1b\x1b\x1b", 0}}, 100, {27}}),
    [](const auto& info) { return std::string(info.param.name); });

// Strings (OSC, DCS, SOS, PM, APC) are replies, titles and clipboards from
// elsewhere: read to BEL or ST and dropped, never keys.
INSTANTIATE_TEST_SUITE_P(
    Strings, DecoderTest,
    ::testing::Values(
        DecoderCase{"TitleAtTheTitleScreen", {{"\x1b]0;my dw\x07 ", 0}}, 100, {' '}},
        DecoderCase{"TmuxVersionReply", {{"\x1bP>|tmux 3.3a\x1b\\\r", 0}}, 100, {13}},
        DecoderCase{"ClipboardReply", {{"\x1b]52;c;d2FzZCBXQVNE\x1b\\w", 0}}, 100, {'w'}},
        DecoderCase{"ColourReply", {{"\x1b]11;rgb:0000/0000/0000\x1b\\", 0}}, 100, {}},
        // A multi-byte character's 0x9c (U+011C is c4 9c) is no ST.
        DecoderCase{"Utf8PayloadHoldsST8", {{"\x1b]2;\xc4\x9c wasd\x9c" "d", 0}}, 100, {'d'}},
        DecoderCase{"SplitAcrossReads", {{"\x1b]0;my", 0}, {" dw", 10}, {"\x1b", 60}, {"\\s", 500}}, 2000, {'s'}},
        DecoderCase{"SplitRightAfterItsOpener", {{"\x1bP", 0}, {">|tmux 3.3a\x1b\\", 300}, {"d", 320}}, 2000, {'d'}},
        // Cut short by a second of silence: what comes after is keys again.
        DecoderCase{"CutShortBySilence", {{"\x1b]0;dw", 0}, {"w", 1000}}, 3000, {'w'}},
        DecoderCase{"CutShortAtItsEsc", {{"\x1b]0;dw\x1b", 0}, {"w", 1000}}, 3000, {'w'}},
        // ESC and anything but \ breaks a string off and starts anew.
        DecoderCase{"BrokenOffByAnArrow", {{"\x1b]0;dw\x1b[A", 0}}, 100, {EXT, 'H'}},
        DecoderCase{"BrokenOffByALoneEsc", {{"\x1b]0;dw\x1b\x1b", 0}}, 100, {27}},
        // However long (a big clipboard in an OSC 52 reply), none of it is keys.
        DecoderCase{"LongerThanAnyReply", {{"\x1b]52;c;" + std::string(100000, 'w') + "d\x07s", 0}}, 100, {'s'}}),
    [](const auto& info) { return std::string(info.param.name); });

// After a lone Esc decided by its wait, the rest of a sequence that was cut
// there is dropped whole, never keys; the Esc is a key all the same.
INSTANTIATE_TEST_SUITE_P(
    TailAfterEsc, DecoderTest,
    ::testing::Values(
        DecoderCase{"ArrowRest", {{"\x1b", 0}, {"[A", 60}}, 2000, {27}},
        DecoderCase{"Ss3Rest", {{"\x1b", 0}, {"OD", 60}}, 2000, {27}},
        DecoderCase{"ModifiedArrowRest", {{"\x1b", 0}, {"[1;5D", 60}}, 2000, {27}},
        DecoderCase{"SgrReportRest", {{"\x1b", 0}, {"[<0;23;3M", 100}}, 2000, {27}},
        // The old form's three raw bytes go with it, a space and letters included.
        DecoderCase{"OldFormReportRest", {{"\x1b", 0}, {"[M wa", 100}, {"s", 300}}, 2000, {27, 's'}},
        DecoderCase{"StringRest", {{"\x1b", 0}, {"]0;my dw\x07", 100}}, 2000, {27}},
        DecoderCase{"RestInPieces", {{"\x1b", 0}, {"[", 100}, {"1;", 400}, {"5A", 900}, {"w", 950}}, 3000, {27, 'w'}},
        DecoderCase{"AfterAltEsc", {{"\x1b\x1b", 0}, {"[B", 60}}, 2000, {}},
        // A key that cannot begin a sequence is a key.
        DecoderCase{"KeyAfterEsc", {{"\x1b", 0}, {"w[A", 60}}, 2000, {27, 'w', '[', 'A'}},
        DecoderCase{"BrokenRestKeepsTheByteAfterIt", {{"\x1b", 0}, {"[1\r", 60}}, 2000, {27, 13}},
        // A second after the Esc, a bracket is a key again.
        DecoderCase{"BracketLongAfter", {{"\x1b", 0}, {"[A", 1000}}, 2000, {27, '[', 'A'}}),
    [](const auto& info) { return std::string(info.param.name); });

// A lone byte 0x80-0x9f is a letter in 8-bit locales (CP1251's ђ ќ ћ џ are
// 0x90 0x9d 0x9e 0x9f, the C1 openers of DCS, OSC, PM and APC), or Alt+Ctrl
// with a key in xterm's 8-bit input: no game key, and never the opening of a
// string or a sequence. The keys after it act at once.
INSTANTIATE_TEST_SUITE_P(
    C1Bytes, DecoderTest,
    ::testing::Values(
        DecoderCase{"Dcs", {{"\x90w", 0}}, 0, {'w'}},
        DecoderCase{"Osc", {{"\x9dw", 0}}, 0, {'w'}},
        DecoderCase{"Pm", {{"\x9ew", 0}}, 0, {'w'}},
        DecoderCase{"Apc", {{"\x9fw", 0}}, 0, {'w'}},
        DecoderCase{"Sos", {{"\x98w", 0}}, 0, {'w'}},
        DecoderCase{"Csi", {{"\x9b" "A", 0}}, 0, {'A'}},
        DecoderCase{"St", {{"\x9cw", 0}}, 0, {'w'}},
        DecoderCase{"CyrillicWordsBetweenKeys", {{"\x9d\xe5\x9ew\x9f" "a\x90sd\r", 0}}, 0, {'w', 'a', 's', 'd', 13}},
        DecoderCase{"AfterEscIsAltWithIt", {{"\x1b\x9dw", 0}}, 100, {'w'}}),
    [](const auto& info) { return std::string(info.param.name); });

// A bracketed paste (ESC [ 200 ~ ... ESC [ 201 ~) is never play: dropped whole,
// however long and however it is cut, up to its closing marker or a second of
// silence; the key after it acts.
INSTANTIATE_TEST_SUITE_P(
    Pastes, DecoderTest,
    ::testing::Values(
        DecoderCase{"Whole", {{"\x1b[200~w a s d\r\x1b[201~s", 0}}, 100, {'s'}},
        DecoderCase{"SplitAcrossReadsWithPauses",
                    {{"\x1b[200~w a", 0}, {" s", 400}, {" d\r\x1b[", 1300}, {"201", 2200}, {"~s", 3100}}, 5000, {'s'}},
        DecoderCase{"OpeningMarkerSplit", {{"\x1b", 0}, {"[2", 10}, {"00~wasd\r", 500}, {"\x1b[201~", 900}}, 3000, {}},
        DecoderCase{"HoldsSequencesAndHalfMarkers",
                    {{"\x1b[200~\x1b[Bw\x1b[201\x1b\x1b[20x\x1b]0;\x07\r\x9d" "d\x1b[201~s", 0}}, 100, {'s'}},
        DecoderCase{"Megabyte", {{"\x1b[200~" + std::string(1 << 20, 'w') + "\r\x1b[201~d", 0}}, 100, {'d'}},
        DecoderCase{"UnterminatedThenSilence", {{"\x1b[200~wasd\r", 0}, {"w", 1000}}, 3000, {'w'}},
        DecoderCase{"UnterminatedWaitsItsSilence", {{"\x1b[200~wasd\r", 0}, {"w", 999}}, 3000, {}},
        // Cut after its Esc by the Esc's wait: the Esc is a key, the paste is still a paste.
        DecoderCase{"AfterALateEsc", {{"\x1b", 0}, {"[200~wasd\r\x1b[201~s", 60}}, 100, {27, 's'}},
        DecoderCase{"WithAlt", {{"\x1b\x1b[200~wasd\r\x1b[201~s", 0}}, 100, {'s'}},
        // The closing marker alone, and other keys with ~, are nothing.
        DecoderCase{"ClosingMarkerAlone", {{"\x1b[201~w", 0}}, 100, {'w'}},
        DecoderCase{"OtherTildeKeys", {{"\x1b[2~\x1b[20~\x1b[2000~\x1b[200;2~w\x1b[201~", 0}}, 100, {'w'}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each kind of string with each terminator, at the title and in a round:
// nothing of it is a key, and the key after it is.
TEST(DecoderStrings, EveryKindWithEveryTerminator) {
    const std::string openers[] = {"\x1b]", "\x1bP", "\x1bX", "\x1b^", "\x1b_"};
    const std::string ends[] = {"\x07", "\x1b\\", "\x9c"};
    for (const std::string& opener : openers)
        for (const std::string& end : ends) {
            const std::string bytes = opener + "0;my dw \r\x80 wasd" + end + "s";
            SCOPED_TRACE(::testing::PrintToString(bytes));
            KeyDecoder decoder;
            for (char b : bytes) decoder.feed(static_cast<unsigned char>(b), 0);
            decoder.tick(5000);
            Keys keys;
            for (Event event; decoder.pop(event);) append(event, keys);
            EXPECT_EQ(keys, Keys{'s'});
        }
}
// clang-format on

// The reader, fed by a script of bytes arriving at given times on a clock of
// its own: no test waits for real time.
class ScriptedSource : public term::KeySource {
public:
    void arrive(const std::string& bytes, Millis at) { arrivals_.push_back({bytes, at}); }
    void wakeAt(Millis at) { wakes_.push_back(at); }
    void close() { closed_ = true; }  // end of input after the last arrival
    void pass(Millis ms) { clock_ += ms; }

    Millis now() override { return clock_; }
    int wait(Millis timeout, Ready& ready) override {
        for (;;) {
            land();
            ready.bytes = !buffered_.empty() || atEnd();
            ready.wake = !wakes_.empty() && wakes_.front() <= clock_;
            if (ready.wake) wakes_.erase(wakes_.begin());
            if (ready.bytes || ready.wake) return 1;
            Millis next = -1;
            if (!arrivals_.empty()) next = arrivals_.front().at;
            if (!wakes_.empty() && (next < 0 || wakes_.front() < next)) next = wakes_.front();
            if (timeout >= 0 && (next < 0 || clock_ + timeout <= next)) {
                clock_ += timeout;
                return 0;
            }
            if (next < 0) {
                ADD_FAILURE() << "the reader waits for ever at " << clock_ << " ms";
                errno = EBADF;
                return -1;
            }
            clock_ = std::max(clock_, next);
        }
    }
    long read(unsigned char* bytes, std::size_t size) override {
        land();
        if (buffered_.empty()) {
            if (atEnd()) return 0;
            errno = EAGAIN;
            return -1;
        }
        const std::size_t n = std::min(size, buffered_.size());
        buffered_.copy(reinterpret_cast<char*>(bytes), n);
        buffered_.erase(0, n);
        reads_++;
        return static_cast<long>(n);
    }
    bool pending() override {
        land();
        return !buffered_.empty() || atEnd();
    }
    int reads() const { return reads_; }

private:
    struct Arrival {
        std::string bytes;
        Millis at;
    };
    void land() {
        while (!arrivals_.empty() && arrivals_.front().at <= clock_) {
            buffered_ += arrivals_.front().bytes;
            arrivals_.erase(arrivals_.begin());
        }
    }
    bool atEnd() const { return closed_ && arrivals_.empty() && buffered_.empty(); }

    std::vector<Arrival> arrivals_;
    std::vector<Millis> wakes_;
    std::string buffered_;  // arrived, not yet read
    Millis clock_ = 0;
    bool closed_ = false;
    int reads_ = 0;
};

// Reads events until their keys fill `count` places in a table, or until the end of input.
Keys readKeys(KeyReader& reader, std::size_t count) {
    Keys keys;
    for (Event event; keys.size() < count && reader.next(event);) append(event, keys);
    return keys;
}

struct ReaderCase {
    const char* name;
    std::string bytes;  // arriving together
    Keys keys;
};

class ReaderTableTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTableTest, GivesTheKeysAndNothingElse) {
    const ReaderCase& c = GetParam();
    ScriptedSource source;
    KeyReader reader(source);
    source.arrive(c.bytes, 0);
    source.arrive("z", 1000);  // a marker: nothing is left over before it
    Keys expected = c.keys;
    expected.push_back('z');
    EXPECT_EQ(readKeys(reader, expected.size()), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Bytes, ReaderTableTest,
    ::testing::Values(
        ReaderCase{"CarriageReturnIsEnter", "\r", {13}},
        ReaderCase{"LineFeedIsEnter", "\n", {13}},
        ReaderCase{"LoneEsc", "\x1b", {27}},
        ReaderCase{"ArrowUp", "\x1b[A", {EXT, 'H'}},
        ReaderCase{"Click", "\x1b[<0;5;2M", {CLICK, 4, 1}},
        ReaderCase{"ReleasesAndTheWheel", "\x1b[<0;5;2m\x1b[<64;5;2M\x1b[M#ad\x1b[35;5;2M", {REL, 4, 1, REL, 64, 67, REL, 4, 1}},
        ReaderCase{"F1AsSs3", "\x1bOP", {}},
        ReaderCase{"F5WithParameters", "\x1b[15~", {}},
        ReaderCase{"AltD", "\x1b" "d", {}},
        ReaderCase{"Utf8TwoBytes", "\xc3\xa9", {}},
        ReaderCase{"Utf8FourBytes", "\xf0\x9f\x98\x80", {}},
        ReaderCase{"GameKeys", "wasd\r", {'w', 'a', 's', 'd', 13}},
        ReaderCase{"SpaceAndUppercase", " W", {' ', 'W'}},
        ReaderCase{"KeysAroundSequencesInOneRead", "w\x1b[Bd\x1b[1;5Cs", {'w', EXT, 'P', 'd', MOD, 'M', CTRL, 's'}},
        // 255 bytes that are no key put the Esc last in a read of 256: the rest is read too.
        ReaderCase{"ArrowCutByTheReadSize", std::string(255, '\x80') + "\x1b[A", {EXT, 'H'}},
        // A flood of parameters far beyond one read still lets the keys after it through.
        ReaderCase{"FloodOfParameters", "\x1b[" + std::string(64 * 256, '1') + "A w", {' ', 'w'}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Keys split in time: the rest of an arrow that comes within the Esc wait is
// part of it; later, the Esc was a key of its own.
struct SplitCase {
    const char* name;
    std::string first;
    Millis pause;
    std::string rest;
    Keys keys;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, IsOneKeyOnlyWithinTheWait) {
    const SplitCase& c = GetParam();
    ScriptedSource source;
    KeyReader reader(source);
    source.arrive(c.first, 0);
    source.arrive(c.rest, c.pause);
    source.close();
    EXPECT_EQ(readKeys(reader, 100), c.keys);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Splits, SplitTest,
    ::testing::Values(
        SplitCase{"EscThen10msArrowRest", "\x1b", 10, "[A", {EXT, 'H'}},
        SplitCase{"EscThen49msArrowRest", "\x1b", 49, "[A", {EXT, 'H'}},
        SplitCase{"EscBracketThen10msFinal", "\x1b[", 10, "A", {EXT, 'H'}},
        SplitCase{"EscBracketThen49msFinal", "\x1b[", 49, "A", {EXT, 'H'}},
        SplitCase{"EscThen50msKey", "\x1b", 50, "d", {27, 'd'}},
        SplitCase{"EscThen150msKey", "\x1b", 150, "d", {27, 'd'}},
        SplitCase{"EscThen49msKeyIsAltKey", "\x1b", 49, "d", {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// An arrow and a click, cut by a pause at every byte, or with a pause between
// every two bytes: still the one event, but where the pause comes right after
// the Esc and outlasts its wait. Then the Esc is a key, and the rest is dropped.
struct CutCase {
    const char* name;
    std::string bytes;
    Keys keys;
};

class CutTest : public ::testing::TestWithParam<std::tuple<CutCase, Millis>> {
protected:
    // What the reader makes of `pieces`, each arriving `pause` after the one
    // before, and of a marker key a good while after them.
    static Keys read(const std::vector<std::string>& pieces, Millis pause) {
        ScriptedSource source;
        KeyReader reader(source);
        Millis at = 0;
        for (const std::string& piece : pieces) {
            source.arrive(piece, at);
            at += pause;
        }
        source.arrive("z", at + term::SEQUENCE_WAIT);
        source.close();
        return readKeys(reader, 100);
    }
    Keys expected(std::size_t cut) const {
        const auto& [c, pause] = GetParam();
        Keys keys = cut == 1 && pause >= term::ESC_WAIT ? Keys{27} : c.keys;
        keys.push_back('z');
        return keys;
    }
};

TEST_P(CutTest, AtEveryByte) {
    const auto& [c, pause] = GetParam();
    for (std::size_t cut = 1; cut < c.bytes.size(); cut++)
        EXPECT_EQ(read({c.bytes.substr(0, cut), c.bytes.substr(cut)}, pause), expected(cut))
            << "cut after " << cut;
}

TEST_P(CutTest, BetweenEveryTwoBytes) {
    const auto& [c, pause] = GetParam();
    std::vector<std::string> pieces;
    for (char b : c.bytes) pieces.emplace_back(1, b);
    EXPECT_EQ(read(pieces, pause), expected(1));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cuts, CutTest,
    ::testing::Combine(
        ::testing::Values(
            CutCase{"Arrow", "\x1b[A", {EXT, 'H'}},
            CutCase{"Ss3Arrow", "\x1bOD", {EXT, 'K'}},
            CutCase{"ModifiedArrow", "\x1b[1;5C", {MOD, 'M', CTRL}},
            // Presses on the title's LEAVE, the old form's with a space for its button.
            CutCase{"OldFormClick", "\x1b[M 7#", {CLICK, 22, 2}},
            CutCase{"SgrClick", "\x1b[<0;23;3M", {CLICK, 22, 2}},
            CutCase{"SgrRelease", "\x1b[<0;23;3m", {REL, 22, 2}}),
        ::testing::Values(10, 49, 55, 100, 900)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "Pause" + std::to_string(std::get<1>(info.param)) + "ms";
    });
// clang-format on

TEST(Reader, LoneEscIsDecidedExactlyAtItsWait) {
    ScriptedSource source;
    KeyReader reader(source);
    source.arrive("\x1b", 7);
    EXPECT_EQ(readKeys(reader, 1), Keys{27});
    EXPECT_EQ(source.now(), 7 + term::ESC_WAIT);
}

// The game is slow between two reads (drawing, or stopped) while the rest of
// a key arrives: what was waiting is read as part of it, never as a lone Esc.
struct StallCase {
    const char* name;
    std::string first;   // there before the reader starts
    std::string during;  // arrives while the reader is held up before its next wait
    Keys keys;           // what they are, read before the marker sent after
};

class StallTest : public ::testing::TestWithParam<StallCase> {};

TEST_P(StallTest, ASequenceStaysWhole) {
    const StallCase& c = GetParam();
    ScriptedSource source;
    KeyReader reader(source);
    int waits = 0;
    reader.beforeWait = [&] {
        if (++waits != 2) return;
        source.arrive(c.during, source.now());
        source.pass(3 * term::ESC_WAIT);
        source.arrive("z", source.now());
    };
    source.arrive(c.first, 0);
    Keys expected = c.keys;
    expected.push_back('z');
    EXPECT_EQ(readKeys(reader, c.keys.size() + 1), expected);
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
        StallCase{"SgrReportAfterItsStart", "\x1b[<0;1", "0;5m", {REL, 9, 4}},
        StallCase{"OldFormReportAfterItsStart", "\x1b[M", " ad", {CLICK, 64, 67}},
        StallCase{"ModifiedArrowAfterItsStart", "\x1b[1;", "2A", {MOD, 'H', SHIFT}},
        StallCase{"LongCsiCutByTheReadSize", std::string(254, '\x80') + "\x1b[1;5" + std::string(300, '1') + "d", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Reader, EndOfInput) {
    ScriptedSource source;
    KeyReader reader(source);
    source.arrive("w\x1b", 0);
    source.close();
    Event event;
    EXPECT_EQ(readKeys(reader, 2), (Keys{'w', 27}));  // nothing can follow the Esc any more
    EXPECT_FALSE(reader.next(event));
    EXPECT_FALSE(reader.next(event));
}

TEST(Reader, WakesForSignalsAndDrawsBeforeEachWait) {
    ScriptedSource source;
    KeyReader reader(source);
    int waits = 0, wakes = 0;
    source.wakeAt(20);
    reader.beforeWait = [&] { waits++; };
    reader.onWake = [&] {
        wakes++;
        source.arrive("s", source.now());
    };
    EXPECT_EQ(readKeys(reader, 1), Keys{'s'});
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(waits, 2);  // once before the wake, once before the key
}

// The way out asks the terminal for its status and drops what comes before
// the answer (CSI 0 n): reports the terminal made before it read the mouse
// off, keys, anything. A terminal that never answers costs the bound.
struct StatusCase {
    const char* name;
    std::vector<std::pair<std::string, Millis>> arrivals;
    bool closed;    // end of input after them
    bool replied;   // what the wait says
    Millis endsAt;  // when it ends, on the script's clock
};

class StatusReplyTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusReplyTest, DropsEverythingUpToIt) {
    const StatusCase& c = GetParam();
    ScriptedSource source;
    KeyReader reader(source);
    for (const auto& [bytes, at] : c.arrivals) source.arrive(bytes, at);
    if (c.closed) source.close();
    EXPECT_EQ(reader.dropUntilStatusReply(term::STATUS_WAIT), c.replied);
    EXPECT_EQ(source.now(), c.endsAt);
    source.arrive("z", 1000);  // what comes after the answer is read as ever
    source.close();
    EXPECT_EQ(readKeys(reader, 100), Keys{'z'});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Status, StatusReplyTest,
    ::testing::Values(
        StatusCase{"AtOnce", {{"\x1b[0n", 0}}, false, true, 0},
        StatusCase{"TwoClicksOnLeaveBeforeIt",
                   {{"\x1b[<0;23;3M\x1b[<0;23;3m", 5}, {"\x1b[<0;23;3M\x1b[<0;23;3m\x1b[0n", 10}}, false, true, 10},
        StatusCase{"KeysAndAPasteBeforeIt", {{"w\x1b[200~s\x1b[201~\r\x1b", 20}, {"[0n", 40}}, false, true, 40},
        StatusCase{"OtherStatusesAreNoAnswer", {{"\x1b[3n\x1b[?0n\x1b[00n\x1b]0n\x07", 0}, {"\x1b[0n", 60}}, false, true, 60},
        StatusCase{"NeverAnswered", {{"\x1b[<0;23;3M", 10}}, false, false, term::STATUS_WAIT},
        StatusCase{"AnswerTooLate", {{"\x1b[0n", term::STATUS_WAIT}}, false, false, term::STATUS_WAIT},
        StatusCase{"EndOfInputFirst", {{"\x1b[<0;23;3m", 30}}, true, false, 30}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
