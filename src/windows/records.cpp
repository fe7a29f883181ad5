// The game's events on Windows, read as characters whatever the keyboard
// layout, with the console's input mode as the player had it plus Ctrl+C as a signal.
#include "windows/records.h"
#include "windows/present.h"

#include <deque>

#include "windows/console_state.h"

namespace term {

namespace {

std::deque<Event> pending;  // events read but not yet handed over: repeats
DWORD buttonsHeld = 0;      // the mouse buttons down, as the last mouse record had them

constexpr DWORD kCtrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
constexpr DWORD kAlt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kButtons = FROM_LEFT_1ST_BUTTON_PRESSED | RIGHTMOST_BUTTON_PRESSED |
                           FROM_LEFT_2ND_BUTTON_PRESSED | FROM_LEFT_3RD_BUTTON_PRESSED |
                           FROM_LEFT_4TH_BUTTON_PRESSED;

// Keys that only change what other keys mean are no key of their own.
bool isModifier(WORD vk) {
    switch (vk) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
        return true;
    default:
        return false;
    }
}

int modifiersOf(DWORD state) {
    return (state & SHIFT_PRESSED ? Event::SHIFT : 0) | (state & kAlt ? Event::ALT : 0) |
           (state & kCtrl ? Event::CTRL : 0);
}

// One key press, or nothing. With Ctrl or Alt only the characters a key of its
// own gives count: Ctrl+M is Enter, as Ctrl+[ is Esc; and Alt+Esc stays Esc, as
// Windows keeps it for itself and wine's console in a terminal makes Esc of the
// ESC ESC it reads. But Enter with Alt does nothing, as on a terminal, where it
// comes as Alt with a key; Shift changes nothing of a character it does not make
// (Shift+Enter is Enter, as a terminal cannot tell them apart).
bool eventOf(const KEY_EVENT_RECORD& k, Event& event) {
    // The grey arrows, and the keypad's with Num Lock off.
    static const struct {
        WORD vk;
        Event::Arrow arrow;
    } arrows[] = {{VK_UP, Event::Arrow::Up},
                  {VK_DOWN, Event::Arrow::Down},
                  {VK_LEFT, Event::Arrow::Left},
                  {VK_RIGHT, Event::Arrow::Right}};
    for (const auto& key : arrows)
        if (k.wVirtualKeyCode == key.vk) {
            event = Event::ofArrow(key.arrow, modifiersOf(k.dwControlKeyState));
            return true;
        }
    const WCHAR ch = k.uChar.UnicodeChar;
    if (ch == 0 || ch > 0x7F) return false;  // a dead key, a key with no character, or none in ASCII
    if (const DWORD chord = k.dwControlKeyState & (kCtrl | kAlt)) {
        const bool ownKey = ch == L'\x1b' || ch == L'\t' || ch == L'\b' || (ch == L'\r' && !(chord & kAlt));
        if (!ownKey) return false;
    }
    event = Event::ofKey(ch);
    return true;
}

// Reads records until one gives the game something. Mouse records count only
// while the game has the console's mouse.
void readConsoleEvents() {
    while (pending.empty()) {
        INPUT_RECORD r;
        DWORD n = 0;
        if (!ReadConsoleInputW(consoleInput(), &r, 1, &n)) consoleEndOfInput();
        if (n != 1) continue;
        if (r.EventType == MOUSE_EVENT && !consoleMouseTaken()) continue;
        const std::vector<Event> events = eventsOf(r, buttonsHeld);
        // The wheel may have scrolled the window off the game: the game is back in
        // view with the wheel's own record where the console gives one, and with the
        // pointer's next move where it gives none (wine's), before any key.
        if (events.empty() && r.EventType == MOUSE_EVENT) keepConsoleInView();
        for (const Event& event : events) pending.push_back(event);
    }
}

// Without a console, keys are the bytes of the standard input.
void readByte() {
    unsigned char c;
    DWORD n = 0;
    if (!ReadFile(consoleInput(), &c, 1, &n, nullptr) || n == 0) consoleEndOfInput();
    pending.push_back(Event::ofKey(c));
}

}  // namespace

std::vector<Event> eventsOf(const INPUT_RECORD& record, DWORD& held) {
    if (record.EventType == MOUSE_EVENT) {
        const MOUSE_EVENT_RECORD& mouse = record.Event.MouseEvent;
        const DWORD before = held;
        const COORD at = mouse.dwMousePosition;
        if (isClick(mouse, held)) return {Event::ofClick(at.X, at.Y)};
        const bool released =
            (before & FROM_LEFT_1ST_BUTTON_PRESSED) && !(held & FROM_LEFT_1ST_BUTTON_PRESSED);
        if (released) return {Event::ofRelease(at.X, at.Y)};
        return {};
    }
    if (record.EventType != KEY_EVENT) return {};
    const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
    Event event;
    if (!k.bKeyDown || isModifier(k.wVirtualKeyCode) || !eventOf(k, event)) return {};
    return std::vector<Event>(k.wRepeatCount > 1 ? k.wRepeatCount : 1, event);
}

bool isClick(const MOUSE_EVENT_RECORD& mouse, DWORD& held) {
    const DWORD flags = mouse.dwEventFlags;
    if (flags & (MOUSE_WHEELED | MOUSE_HWHEELED)) return false;  // its high word is the wheel's turn
    const DWORD before = held;
    held = mouse.dwButtonState & kButtons;
    if (flags & MOUSE_MOVED) return false;
    if (mouse.dwControlKeyState & (SHIFT_PRESSED | kCtrl | kAlt)) return false;
    const bool leftDown = held & FROM_LEFT_1ST_BUTTON_PRESSED;
    return leftDown && (!(before & FROM_LEFT_1ST_BUTTON_PRESSED) || (flags & DOUBLE_CLICK));
}

Event nextEvent() {
    while (pending.empty()) {
        presentConsole();
        if (consoleInputIsConsole())
            readConsoleEvents();
        else
            readByte();
    }
    const Event event = pending.front();
    pending.pop_front();
    return event;
}

}  // namespace term
