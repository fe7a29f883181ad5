// The game's keys on Windows, as the runtime's _getch gives them, read as
// characters whatever the keyboard layout, with the console's input mode as the
// player had it plus Ctrl+C as a signal.
#include "keys.h"

#include "console_api.h"
#include "console_state.h"

namespace {

std::string pending;  // keys read but not yet handed over: an extended key's code, repeats

constexpr DWORD kCtrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
constexpr DWORD kAlt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;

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

// The code after 0 or 0xE0, as the runtime gives it: the key's scan code, but the
// cursor keys with Ctrl have codes of their own (Ctrl+Left is 0x73, an 's').
char extendedCode(const KEY_EVENT_RECORD& k) {
    static const struct {
        WORD vk;
        unsigned char code;
    } withCtrl[] = {{VK_HOME, 0x77}, {VK_UP, 0x8D},   {VK_PRIOR, 0x86}, {VK_LEFT, 0x73},   {VK_RIGHT, 0x74},
                    {VK_END, 0x75},  {VK_DOWN, 0x91}, {VK_NEXT, 0x76},  {VK_INSERT, 0x92}, {VK_DELETE, 0x93}};
    if (k.dwControlKeyState & kCtrl)
        for (const auto& key : withCtrl)
            if (key.vk == k.wVirtualKeyCode) return char(key.code);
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
        const char prefix = k.dwControlKeyState & ENHANCED_KEY ? char(0xE0) : 0;
        return {prefix, extendedCode(k)};
    }
    if (ch > 0x7F) return {};
    if ((k.dwControlKeyState & (kCtrl | kAlt)) && ch != L'\r' && ch != L'\x1b' && ch != L'\t' && ch != L'\b')
        return {};
    return std::string(1, char(ch));
}

void readConsoleKey() {
    while (pending.empty()) {
        INPUT_RECORD r;
        DWORD n = 0;
        if (!ReadConsoleInputW(console_state::input(), &r, 1, &n)) console_state::endOfInput();
        if (n == 1) pending = win_keys::gameBytes(r);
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

}  // namespace win_keys

namespace xo {

int _getch() {
    if (pending.empty()) {
        console_layer::present();
        console_state::inputIsConsole() ? readConsoleKey() : readByte();
    }
    const unsigned char c = pending.front();
    pending.erase(0, 1);
    return c;
}

}  // namespace xo

// No click is read from the console yet: _getch never gives KEY_CLICK.
COORD clickPosition() { return {0, 0}; }
void leaveMouseAlone() {}
