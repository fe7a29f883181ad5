#include "windows/console_state.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace term {

namespace {

// Everything the game writes lies within 44 columns and 19 rows, or the rows
// it reserves.
constexpr SHORT kMinColumns = 44;
SHORT minRows = 19;

HANDLE out = INVALID_HANDLE_VALUE;  // the screen buffer the game draws on
HANDLE in = INVALID_HANDLE_VALUE;   // where keys come from
bool outIsConsole = false;          // out is a console, and what follows was noted
bool inIsConsole = false;           // in is a console, and its mode was noted
WORD foundAttribute = 0;            // the colour in force at start
DWORD foundOutMode = 0;             // the output and input modes at start
DWORD foundInMode = 0;
COORD foundSize{0, 0};             // the screen buffer's size at start
bool mouseLeftAlone = false;       // --no-mouse: the input mode keeps its mouse as found
bool mouseIsTaken = false;         // clicks are input, and Quick Edit is off, while the game runs
std::atomic<bool> opened{false};   // open() has run: there is something to put back
std::atomic<bool> putBack{false};  // consoleRestore() has run (it may race with Ctrl+C's thread)

// A smaller buffer would wrap the rules and the farewell, and scroll the result.
void growBuffer() {
    if (foundSize.X >= kMinColumns && foundSize.Y >= minRows) return;
    const COORD size{std::max(foundSize.X, kMinColumns), std::max(foundSize.Y, minRows)};
    SetConsoleScreenBufferSize(out, size);
}

// The last of the game's rows with something on it, or -1.
int lastDrawnRow() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out, &info)) return -1;
    std::string row(size_t(info.dwSize.X), ' ');
    for (SHORT y = std::min(minRows, info.dwSize.Y); y-- > 0;) {
        DWORD read = 0;
        if (ReadConsoleOutputCharacterA(out, &row[0], DWORD(row.size()), COORD{0, y}, &read) &&
            row.find_first_not_of(' ', 0) < read)
            return y;
    }
    return -1;
}

// Leaving in the middle of the game: the prompt that follows goes below its screen.
void leaveMidGame() {
    if (outIsConsole && !putBack) SetConsoleCursorPosition(out, COORD{0, SHORT(lastDrawnRow() + 1)});
    consoleRestore();
}

// Runs on a thread of its own. Ctrl+C and Ctrl+Break end the game with the status
// Windows gives a program they end (wine's own handling would give 0); closing the
// window is left to the system, which ends the process once this returns.
BOOL WINAPI onControl(DWORD event) {
    leaveMidGame();
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ExitProcess(DWORD(STATUS_CONTROL_C_EXIT));
    return FALSE;
}

// Wine ends the thread a Ctrl+Break lands on, the game's own, calling no handler:
// this thread, which waits for that, then leaves as Ctrl+Break does. (At any
// other end of the game, the process ends this thread first.)
DWORD WINAPI watchGame(void* gameThread) {
    WaitForSingleObject(static_cast<HANDLE>(gameThread), INFINITE);
    leaveMidGame();
    ExitProcess(DWORD(STATUS_CONTROL_C_EXIT));
}

void startWatching() {
    HANDLE self = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, SYNCHRONIZE,
                         FALSE, 0))
        return;
    if (const HANDLE watcher = CreateThread(nullptr, 0, watchGame, self, 0, nullptr)) CloseHandle(watcher);
}

}  // namespace

void consoleNote() {
    out = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleMode(out, &foundOutMode) && GetConsoleScreenBufferInfo(out, &info)) {
        outIsConsole = true;
        foundAttribute = info.wAttributes;
        foundSize = info.dwSize;
    }
    // The runtime's _getch reads the console even when standard input is redirected.
    in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
    if (in != INVALID_HANDLE_VALUE && GetConsoleMode(in, &foundInMode)) {
        inIsConsole = true;
    } else {
        if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
        in = GetStdHandle(STD_INPUT_HANDLE);
    }
}

void consoleOpen() {
    if (opened.exchange(true)) return;
    if (outIsConsole) growBuffer();
    DWORD mode = foundInMode | ENABLE_PROCESSED_INPUT;  // Ctrl+C is a signal, not a key
    // A click is a click, not the start of a selection. Quick Edit can only be
    // switched with the extended flags, which consoleRestore() then sets back as found.
    if (!mouseLeftAlone)
        mode = (mode | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS) & ~DWORD(ENABLE_QUICK_EDIT_MODE);
    if (inIsConsole) mouseIsTaken = SetConsoleMode(in, mode) && !mouseLeftAlone;
    // A process started with CREATE_NEW_PROCESS_GROUP (as launchers and IDEs
    // start programs) has Ctrl+C ignored from the start, and so does the child of
    // one that ignored it: Ctrl+C is turned back on, as the only way out of a round.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(onControl, TRUE);
    startWatching();
}

void consoleRestore() {
    if (!opened || putBack.exchange(true)) return;
    if (outIsConsole) {
        SetConsoleTextAttribute(out, foundAttribute);
        SetConsoleMode(out, foundOutMode);
    }
    if (inIsConsole) SetConsoleMode(in, foundInMode);
}

void consoleEndOfInput() {
    leaveMidGame();
    std::fputs("x-and-0: input closed\n", stderr);
    std::exit(1);
}

bool consoleRestored() { return putBack; }

HANDLE consoleInput() { return in; }
bool consoleInputIsConsole() { return inIsConsole; }
bool consoleMouseTaken() { return mouseIsTaken; }
WORD consoleFoundAttribute() { return foundAttribute; }

void consoleLeaveMouseAlone() { mouseLeftAlone = true; }

void consoleReserveRows(int rows) { minRows = std::max(minRows, SHORT(rows)); }
int consoleRows() { return minRows; }

}  // namespace term
