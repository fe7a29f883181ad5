// Input records as a Windows console hands them over, whatever the keyboard
// layout, and what each gives the game.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "keys.h"

namespace {

struct Record {
    const char* name;
    WORD vk;
    WCHAR ch;
    DWORD state;  // Ctrl, Alt, Shift, ENHANCED_KEY
    bool down;
    WORD repeat;
    std::string game;  // what the game gets; empty: nothing at all
    WORD scan = 0;     // the scan code, where the game may see it
};

void PrintTo(const Record& r, std::ostream* os) { *os << r.name; }

class KeyRecords : public ::testing::TestWithParam<Record> {};

TEST_P(KeyRecords, GiveTheGameKeyOrNothing) {
    const Record& r = GetParam();
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& k = record.Event.KeyEvent;
    k.bKeyDown = r.down;
    k.wRepeatCount = r.repeat;
    k.wVirtualKeyCode = r.vk;
    k.wVirtualScanCode = r.scan;
    k.uChar.UnicodeChar = r.ch;
    k.dwControlKeyState = r.state;
    EXPECT_EQ(win_keys::gameBytes(record), r.game);
}

constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;  // as Windows reports AltGr

INSTANTIATE_TEST_SUITE_P(
    WindowsKeys, KeyRecords,
    ::testing::Values(Record{"PlainD", 'D', L'd', 0, true, 1, "d"},
                      // Polish layout: AltGr+A is ą, AltGr+S is ś; neither moves the cursor.
                      Record{"AltGrA", 'A', 0x0105, kAltGr, true, 1, ""},
                      Record{"AltGrS", 'S', 0x015B, kAltGr, true, 1, ""},
                      // A dead key (the acute on a Polish or German layout) gives no character yet.
                      Record{"DeadKey", VK_OEM_7, 0, 0, true, 1, ""},
                      Record{"AccentedA", 'A', 0x00E1, 0, true, 1, ""},
                      Record{"AltD", 'D', L'd', LEFT_ALT_PRESSED, true, 1, ""},
                      Record{"CtrlD", 'D', 0x04, LEFT_CTRL_PRESSED, true, 1, ""},
                      Record{"CtrlM", 'M', L'\r', LEFT_CTRL_PRESSED, true, 1, "\r"},
                      Record{"AltEsc", VK_ESCAPE, 0x1b, LEFT_ALT_PRESSED, true, 1, "\x1b"},
                      Record{"KeyUp", 'D', L'd', 0, false, 1, ""},
                      Record{"RepeatedThreeTimes", 'S', L's', 0, true, 3, "sss"},
                      Record{"ShiftAlone", VK_SHIFT, 0, SHIFT_PRESSED, true, 1, ""},
                      Record{"Enter", VK_RETURN, L'\r', 0, true, 1, "\r"},
                      // The grey arrows as _getch gives them: 0xE0 and the scan code (Left is 0x4B).
                      Record{"GreyLeft", VK_LEFT, 0, ENHANCED_KEY, true, 1, "\xE0\x4B", 0x4B},
                      Record{"CtrlGreyLeft", VK_LEFT, 0, ENHANCED_KEY | LEFT_CTRL_PRESSED, true, 1,
                             "\xE0\x73", 0x4B},
                      Record{"F1", VK_F1, 0, 0, true, 1, std::string("\0\x3B", 2), 0x3B}),
    [](const ::testing::TestParamInfo<Record>& info) { return std::string(info.param.name); });

TEST(WindowsKeys, ARecordOtherThanAKeyGivesNothing) {
    INPUT_RECORD record{};
    record.EventType = FOCUS_EVENT;
    record.Event.FocusEvent.bSetFocus = TRUE;
    EXPECT_EQ(win_keys::gameBytes(record), "");
}

}  // namespace
