// The game's keys on Windows, as the runtime's _getch gives them, read as
// characters whatever the keyboard layout, with the console's input mode as the
// player had it plus Ctrl+C as a signal.
#include "keys.h"

#include "console_api.h"
#include "console_state.h"

namespace {

std::string pending;    // keys read but not yet handed over: an extended key's code, repeats
DWORD buttonsHeld = 0;  // the mouse buttons down, as the last mouse record had them
COORD clicked{0, 0};    // where the last click was, in the screen buffer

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

// The keys _getch gives as 0 or 0xE0 and a code: the cursor block, the keypad's
// centre and the function keys.
bool isExtended(WORD vk) {
    return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE || vk == VK_CLEAR ||
           (vk >= VK_F1 && vk <= VK_F24);
}

bool isArrow(WORD vk) { return vk >= VK_LEFT && vk <= VK_DOWN; }

// The code after 0 or 0xE0, as the runtime gives it: the key's scan code, but the
// cursor keys with Alt or Ctrl have codes of their own (Ctrl+Left is 0x73, an 's').
char extendedCode(const KEY_EVENT_RECORD& k) {
    static const struct {
        WORD vk;
        unsigned char ctrl, alt;
    } chords[] = {{VK_HOME, 0x77, 0x97},  {VK_UP, 0x8D, 0x98},    {VK_PRIOR, 0x86, 0x99},
                  {VK_LEFT, 0x73, 0x9B},  {VK_RIGHT, 0x74, 0x9D}, {VK_END, 0x75, 0x9F},
                  {VK_DOWN, 0x91, 0xA0},  {VK_NEXT, 0x76, 0xA1},  {VK_INSERT, 0x92, 0xA2},
                  {VK_DELETE, 0x93, 0xA3}};
    for (const auto& key : chords)
        if (key.vk == k.wVirtualKeyCode) {
            if (k.dwControlKeyState & kAlt) return char(key.alt);
            if (k.dwControlKeyState & kCtrl) return char(key.ctrl);
        }
    return char(k.wVirtualScanCode);
}

// One key press as bytes. With Ctrl or Alt only the characters a key of their
// own gives count: Ctrl+M is Enter, as Ctrl+[ is Esc; and Alt+Esc stays Esc, as
// Windows keeps it for itself and wine's console in a terminal makes Esc of the
// ESC ESC it reads.
std::string bytesOf(const KEY_EVENT_RECORD& k) {
    const WCHAR ch = k.uChar.UnicodeChar;
    if (ch == 0) {
        if (!isExtended(k.wVirtualKeyCode)) return {};  // a dead key, or a key with no character
        // The runtime gives Shift+arrows as plain arrows; an arrow with any
        // modifier is no move here, as on terminals.
        if (isArrow(k.wVirtualKeyCode) && (k.dwControlKeyState & SHIFT_PRESSED)) return {};
        const bool grey = (k.dwControlKeyState & ENHANCED_KEY) && !(k.dwControlKeyState & kAlt);
        const char prefix = grey ? char(0xE0) : 0;
        return {prefix, extendedCode(k)};
    }
    if (ch > 0x7F) return {};
    if ((k.dwControlKeyState & (kCtrl | kAlt)) && ch != L'\r' && ch != L'\x1b' && ch != L'\t' && ch != L'\b')
        return {};
    return std::string(1, char(ch));
}

// Reads records until one gives the game something: its keys, into pending, or
// a click, true. Mouse records count only while the game has the console's mouse.
bool readConsoleKey() {
    for (;;) {
        INPUT_RECORD r;
        DWORD n = 0;
        if (!ReadConsoleInputW(console_state::input(), &r, 1, &n)) console_state::endOfInput();
        if (n != 1) continue;
        if (r.EventType == MOUSE_EVENT) {
            if (win_keys::isClick(r.Event.MouseEvent, buttonsHeld) && console_state::mouseTaken()) {
                clicked = r.Event.MouseEvent.dwMousePosition;
                return true;
            }
            continue;
        }
        pending = win_keys::gameBytes(r);
        if (!pending.empty()) return false;
    }
}

// Without a console, keys are the bytes of the standard input.
void readByte() {
    char c;
    DWORD n = 0;
    if (!ReadFile(console_state::input(), &c, 1, &n, nullptr) || n == 0) console_state::endOfInput();
    pending += c;
}

}  // namespace

namespace win_keys {

std::string gameBytes(const INPUT_RECORD& record) {
    if (record.EventType != KEY_EVENT) return {};
    const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
    if (!k.bKeyDown || isModifier(k.wVirtualKeyCode)) return {};
    const std::string key = bytesOf(k);
    std::string bytes;
    for (WORD i = 0; i < (k.wRepeatCount > 1 ? k.wRepeatCount : 1); i++) bytes += key;
    return bytes;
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

}  // namespace win_keys

namespace xo {

int _getch() {
    if (pending.empty()) {
        console_layer::present();
        if (!console_state::inputIsConsole())
            readByte();
        else if (readConsoleKey())
            return KEY_CLICK;
    }
    const unsigned char c = pending.front();
    pending.erase(0, 1);
    return c;
}

}  // namespace xo

COORD clickPosition() { return clicked; }
