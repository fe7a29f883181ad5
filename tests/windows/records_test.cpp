// Input records as a Windows console hands them over, whatever the keyboard
// layout, and what each gives the game.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "windows/records.h"

namespace {

// The events as the game's edge hands them over: an arrow is 0xE0 and its
// code, but none with a modifier.
std::string gameKeys(const std::vector<term::Event>& events) {
    std::string keys;
    for (const term::Event& event : events) {
        if (event.type == term::Event::Type::Key) keys += static_cast<char>(event.key);
        if (event.type == term::Event::Type::Arrow && event.modifiers == 0)
            keys += std::string("\xE0") + "HPKM"[static_cast<int>(event.arrow)];
    }
    return keys;
}

struct Record {
    const char* name;
    WORD vk;
    WCHAR ch;
    DWORD state;  // Ctrl, Alt, Shift, ENHANCED_KEY
    bool down;
    WORD repeat;
    std::string game;  // the keys the game reads, as _getch gives them; empty: nothing at all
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
    DWORD held = 0;
    EXPECT_EQ(gameKeys(term::eventsOf(record, held)), r.game);
}

constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;  // as Windows reports AltGr

INSTANTIATE_TEST_SUITE_P(
    WindowsKeys, KeyRecords,
    ::testing::Values(
        Record{"PlainD", 'D', L'd', 0, true, 1, "d"},
        // Polish layout: AltGr+A is ą, AltGr+S is ś; neither moves the cursor.
        Record{"AltGrA", 'A', 0x0105, kAltGr, true, 1, ""},
        Record{"AltGrS", 'S', 0x015B, kAltGr, true, 1, ""},
        // A dead key (the acute on a Polish or German layout) gives no character yet.
        Record{"DeadKey", VK_OEM_7, 0, 0, true, 1, ""}, Record{"AccentedA", 'A', 0x00E1, 0, true, 1, ""},
        Record{"AltD", 'D', L'd', LEFT_ALT_PRESSED, true, 1, ""},
        Record{"CtrlD", 'D', 0x04, LEFT_CTRL_PRESSED, true, 1, ""},
        Record{"CtrlM", 'M', L'\r', LEFT_CTRL_PRESSED, true, 1, "\r"},
        // One rule on every platform: W A S D however typed, Enter with
        // Shift is Enter, Enter with Alt (or Ctrl+M with it) is nothing.
        Record{"ShiftD", 'D', L'D', SHIFT_PRESSED, true, 1, "D"},
        Record{"CapsLockD", 'D', L'D', CAPSLOCK_ON, true, 1, "D"},
        Record{"ShiftEnter", VK_RETURN, L'\r', SHIFT_PRESSED, true, 1, "\r"},
        Record{"AltEnter", VK_RETURN, L'\r', LEFT_ALT_PRESSED, true, 1, ""},
        Record{"RightAltEnter", VK_RETURN, L'\r', RIGHT_ALT_PRESSED, true, 1, ""},
        Record{"ShiftAltEnter", VK_RETURN, L'\r', SHIFT_PRESSED | LEFT_ALT_PRESSED, true, 1, ""},
        Record{"AltKeypadEnter", VK_RETURN, L'\r', ENHANCED_KEY | LEFT_ALT_PRESSED, true, 1, ""},
        Record{"CtrlAltM", 'M', L'\r', LEFT_CTRL_PRESSED | LEFT_ALT_PRESSED, true, 1, ""},
        Record{"AltEsc", VK_ESCAPE, 0x1b, LEFT_ALT_PRESSED, true, 1, "\x1b"},
        Record{"KeyUp", 'D', L'd', 0, false, 1, ""},
        Record{"RepeatedThreeTimes", 'S', L's', 0, true, 3, "sss"},
        Record{"ShiftAlone", VK_SHIFT, 0, SHIFT_PRESSED, true, 1, ""},
        Record{"Enter", VK_RETURN, L'\r', 0, true, 1, "\r"},
        // The grey arrows as _getch gives them: 0xE0 and the scan code (Left is 0x4B).
        Record{"GreyLeft", VK_LEFT, 0, ENHANCED_KEY, true, 1, "\xE0\x4B", 0x4B},
        Record{"CtrlGreyLeft", VK_LEFT, 0, ENHANCED_KEY | LEFT_CTRL_PRESSED, true, 1, "", 0x4B},
        // Other extended keys are no key of the game's.
        Record{"F1", VK_F1, 0, 0, true, 1, "", 0x3B},
        Record{"Home", VK_HOME, 0, ENHANCED_KEY, true, 1, "", 0x47}),
    [](const ::testing::TestParamInfo<Record>& info) { return std::string(info.param.name); });

// The keypad's arrows (NumLock off) are arrows too; its Enter is Enter. An
// arrow with a modifier is no arrow, Shift's included, which the runtime would
// give as the plain arrow.
INSTANTIATE_TEST_SUITE_P(
    WindowsArrows, KeyRecords,
    ::testing::Values(Record{"KeypadUp", VK_UP, 0, 0, true, 1, "\xE0\x48", 0x48},
                      Record{"KeypadEnter", VK_RETURN, L'\r', ENHANCED_KEY, true, 1, "\r", 0x1C},
                      Record{"AltGreyRight", VK_RIGHT, 0, ENHANCED_KEY | LEFT_ALT_PRESSED, true, 1, "", 0x4D},
                      Record{"AltKeypadDown", VK_DOWN, 0, RIGHT_ALT_PRESSED, true, 1, "", 0x50},
                      Record{"ShiftGreyUp", VK_UP, 0, ENHANCED_KEY | SHIFT_PRESSED, true, 1, "", 0x48},
                      Record{"ShiftKeypadLeft", VK_LEFT, 0, SHIFT_PRESSED, true, 1, "", 0x4B}),
    [](const ::testing::TestParamInfo<Record>& info) { return std::string(info.param.name); });

// Mouse records, each after the buttons `held` before it: a click is the left
// button newly down, alone, not moving; the buttons held are kept up to date.
constexpr int CLICK = 1;
constexpr int RELEASE = 2;

struct Mouse {
    const char* name;
    DWORD held;  // before the record
    DWORD buttons;
    DWORD flags;
    DWORD state;  // Shift, Ctrl, Alt
    int event;    // CLICK, RELEASE, or 0 for none
    DWORD heldAfter;
};

void PrintTo(const Mouse& m, std::ostream* os) { *os << m.name; }

class MouseRecords : public ::testing::TestWithParam<Mouse> {};

TEST_P(MouseRecords, AreAClickOrNothing) {
    const Mouse& m = GetParam();
    INPUT_RECORD record{};
    record.EventType = MOUSE_EVENT;
    MOUSE_EVENT_RECORD& e = record.Event.MouseEvent;
    e.dwMousePosition = COORD{6, 5};
    e.dwButtonState = m.buttons;
    e.dwEventFlags = m.flags;
    e.dwControlKeyState = m.state;
    DWORD held = m.held;
    const std::vector<term::Event> events = term::eventsOf(record, held);
    EXPECT_EQ(held, m.heldAfter);
    if (m.event == 0) {
        EXPECT_TRUE(events.empty()) << "no key of any kind";
    } else {
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], m.event == CLICK ? term::Event::ofClick(6, 5) : term::Event::ofRelease(6, 5));
    }
}

constexpr DWORD kLeft = FROM_LEFT_1ST_BUTTON_PRESSED;
constexpr DWORD kRight = RIGHTMOST_BUTTON_PRESSED;
constexpr DWORD kWheelDown = 0xFF880000;  // -120 in the high word

INSTANTIATE_TEST_SUITE_P(
    WindowsMouse, MouseRecords,
    ::testing::Values(Mouse{"LeftPress", 0, kLeft, 0, 0, CLICK, kLeft},
                      Mouse{"LeftPressWithNumLock", 0, kLeft, 0, NUMLOCK_ON | ENHANCED_KEY, CLICK, kLeft},
                      Mouse{"LeftPressWhileRightHeld", kRight, kLeft | kRight, 0, 0, CLICK, kLeft | kRight},
                      Mouse{"DoubleClicksSecondPress", 0, kLeft, DOUBLE_CLICK, 0, CLICK, kLeft},
                      Mouse{"DoubleClickAfterALostRelease", kLeft, kLeft, DOUBLE_CLICK, 0, CLICK, kLeft},
                      Mouse{"LeftRelease", kLeft, 0, 0, 0, RELEASE, 0},
                      Mouse{"LeftStillHeld", kLeft, kLeft, 0, 0, 0, kLeft},
                      Mouse{"Drag", kLeft, kLeft, MOUSE_MOVED, 0, 0, kLeft},
                      Mouse{"MoveThenPressIsNoPress", 0, kLeft, MOUSE_MOVED, 0, 0, kLeft},
                      Mouse{"PlainMove", 0, 0, MOUSE_MOVED, 0, 0, 0},
                      Mouse{"RightPress", 0, kRight, 0, 0, 0, kRight},
                      Mouse{"MiddlePress", 0, FROM_LEFT_2ND_BUTTON_PRESSED, 0, 0, 0,
                            FROM_LEFT_2ND_BUTTON_PRESSED},
                      Mouse{"RightDoubleClick", 0, kRight, DOUBLE_CLICK, 0, 0, kRight},
                      Mouse{"WheelDown", 0, kWheelDown, MOUSE_WHEELED, 0, 0, 0},
                      Mouse{"WheelWithLeftHeld", kLeft, kWheelDown | kLeft, MOUSE_WHEELED, 0, 0, kLeft},
                      Mouse{"WheelSideways", 0, 0x00780000, MOUSE_HWHEELED, 0, 0, 0},
                      Mouse{"ShiftLeftPress", 0, kLeft, 0, SHIFT_PRESSED, 0, kLeft},
                      Mouse{"CtrlLeftPress", 0, kLeft, 0, RIGHT_CTRL_PRESSED, 0, kLeft},
                      Mouse{"AltLeftPress", 0, kLeft, 0, LEFT_ALT_PRESSED, 0, kLeft}),
    [](const ::testing::TestParamInfo<Mouse>& info) { return std::string(info.param.name); });

TEST(WindowsKeys, ARecordOtherThanAKeyGivesNothing) {
    INPUT_RECORD record{};
    record.EventType = FOCUS_EVENT;
    record.Event.FocusEvent.bSetFocus = TRUE;
    DWORD held = 0;
    EXPECT_TRUE(term::eventsOf(record, held).empty());
}

}  // namespace
