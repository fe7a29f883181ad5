// Every escape sequence the console layer sends or recognises, in one place.
#pragma once

#include <string>

namespace term::ansi {

constexpr char ESC = '\x1b';
constexpr const char* CSI = "\x1b[";
constexpr const char* ERASE_LINE = "\x1b[2K";    // EL 2, as the game writes it
constexpr const char* ERASE_SCREEN = "\x1b[2J";  // ED 2, in the colours in force where the terminal has BCE
constexpr const char* RESET_COLORS = "\x1b[0m";  // SGR 0, for the shell after us
// Mouse: the terminal reports button presses and releases (1000) as SGR
// sequences, CSI < button ; column ; row M or m (1006); off in reverse order.
// A terminal without 1006 reports CSI M and three raw bytes; urxvt's own form
// is CSI button ; column ; row M. keys.cpp reads all three.
constexpr const char* MOUSE_ON = "\x1b[?1000h\x1b[?1006h";
constexpr const char* MOUSE_OFF = "\x1b[?1006l\x1b[?1000l";
// Bracketed paste: the terminal wraps what is pasted in CSI 200 ~ ... CSI 201 ~.
constexpr const char* PASTE_ON = "\x1b[?2004h";
constexpr const char* PASTE_OFF = "\x1b[?2004l";
constexpr const char* PASTE_BEGINS = "200";  // the parameter of CSI 200 ~
constexpr const char* PASTE_END = "\x1b[201~";
// Device status (DSR 5): the terminal answers CSI 0 n once it has read all
// that came before the request.
constexpr const char* STATUS_REQUEST = "\x1b[5n";
constexpr const char* STATUS_OK = "0";  // the parameter of CSI 0 n
// SGR colours are CSI fg ; bg m: 30-37 / 40-47 normal, 90-97 / 100-107 bright, never bold.

// Cursor motion. A left-out parameter counts as 1.
constexpr char CUP = 'H';  // CSI row ; column H, 1-based
constexpr char CUU = 'A';  // CSI n A, up
constexpr char CUD = 'B';  // CSI n B, down
constexpr char CUF = 'C';  // CSI n C, right
constexpr char CUB = 'D';  // CSI n D, left
constexpr char CR = '\r';  // to column 0, also from just past the right edge
constexpr char LF = '\n';  // down; to column 0 as well where the tty adds a CR (ONLCR)
constexpr char BS = '\b';  // left, never past column 0

// CUP to a 0-based position, in its shortest form.
inline std::string cup(int x, int y) {
    std::string out = CSI;
    if (y > 0) out += std::to_string(y + 1);
    if (x > 0) out += ';' + std::to_string(x + 1);
    return out + CUP;
}

}  // namespace term::ansi
