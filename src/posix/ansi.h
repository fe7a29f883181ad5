// Every escape sequence the console layer sends or recognises, in one place.
#pragma once

namespace term::ansi {

constexpr char ESC = '\x1b';
constexpr const char* CSI = "\x1b[";
constexpr const char* ERASE_LINE = "\x1b[2K";    // EL 2, as the game writes it
constexpr const char* ERASE_SCREEN = "\x1b[2J";  // ED 2, in the colours in force
constexpr const char* RESET_COLORS = "\x1b[0m";  // SGR 0, for the shell after us
// CUP is CSI row ; column H (1-based); SGR colours are CSI fg ; bg m:
// 30-37 / 40-47 normal, 90-97 / 100-107 bright, never bold.

}  // namespace term::ansi
