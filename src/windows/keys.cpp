// The game's keys on Windows, as the runtime's _getch gives them, read with the
// console's input mode as the player had it plus Ctrl+C as a signal.
#include <algorithm>
#include <string>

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

// One key press as bytes: a character, or 0 / 0xE0 (the grey keys) and a code,
// which is also what Alt with a character gives. Alt+Esc stays Esc: Windows keeps
// it for itself, and wine's console in a terminal makes Esc of the ESC ESC it reads.
std::string bytesOf(const KEY_EVENT_RECORD& k) {
    const char ch = k.uChar.AsciiChar;
    const bool alt = (k.dwControlKeyState & kAlt) && !(k.dwControlKeyState & kCtrl);  // AltGr types
    if (ch && (!alt || ch == '\x1b')) return std::string(1, ch);
    const char prefix = ch == 0 && (k.dwControlKeyState & ENHANCED_KEY) ? char(0xE0) : 0;
    return {prefix, extendedCode(k)};
}

void readConsoleKey() {
    while (pending.empty()) {
        INPUT_RECORD r;
        DWORD n = 0;
        if (!ReadConsoleInputA(console_state::input(), &r, 1, &n)) console_state::endOfInput();
        if (n == 0 || r.EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
        if (!k.bKeyDown || isModifier(k.wVirtualKeyCode)) continue;
        const std::string key = bytesOf(k);
        for (WORD i = 0; i < std::max<WORD>(k.wRepeatCount, 1); i++) pending += key;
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

namespace xo {

int _getch() {
    if (pending.empty()) console_state::inputIsConsole() ? readConsoleKey() : readByte();
    const unsigned char c = pending.front();
    pending.erase(0, 1);
    return c;
}

}  // namespace xo

// No click is read from the console yet: _getch never gives KEY_CLICK.
COORD clickPosition() { return {0, 0}; }
void leaveMouseAlone() {}
