#include "game_console.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace xo_win {

namespace {

// Long enough for a loaded machine; the wait ends as soon as the screen is right.
constexpr auto kPatience = std::chrono::seconds(20);
constexpr DWORD kLookEvery = 5;  // ms between looks at the console, or until the game ends

std::string lastError(const std::string& what) {
    return what + " failed, error " + std::to_string(GetLastError());
}

HANDLE openConsole(const char* name) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherit, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error(lastError(std::string("opening ") + name));
    return h;
}

// The game is beside this program, as in the build folder.
std::string gamePath(const std::string& program) {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path(self, n);
    return path.substr(0, path.find_last_of("\\/") + 1) + program;
}

// Ctrl+C and Ctrl+Break typed into the console reach every program attached to
// it: this one stays.
BOOL WINAPI stay(DWORD) { return TRUE; }

void sizeConsole(HANDLE out, SHORT cols, SHORT rows, SHORT bufferRows) {
    // The window is given the size it keeps before the buffer is: made any other
    // size, a window manager may size it again later, and wine then grows the
    // buffer to fit. The window never exceeds the buffer, so the buffer first
    // holds both sizes.
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out, &info))
        throw std::runtime_error(lastError("GetConsoleScreenBufferInfo"));
    SetConsoleScreenBufferSize(out, COORD{std::max(info.dwSize.X, cols), std::max(info.dwSize.Y, rows)});
    const SMALL_RECT window{0, 0, SHORT(cols - 1), SHORT(rows - 1)};
    SetConsoleWindowInfo(out, TRUE, &window);
    if (!SetConsoleScreenBufferSize(out, COORD{cols, std::max(rows, bufferRows)}))
        throw std::runtime_error(lastError("SetConsoleScreenBufferSize"));
    SetConsoleWindowInfo(out, TRUE, &window);
}

// Under wine, a console window handed to a window manager is sized by it, when it
// likes, and wine's console follows by growing the buffer to fit. So the console
// made for the game is kept from any window manager, through wine's own setting
// for that (the X11 driver's "Managed"), put back as the tests end.
class UnmanagedUnderWine {
public:
    UnmanagedUnderWine() {
        if (!GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")) return;  // not wine
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\X11 Driver", 0, nullptr, 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        DWORD size = sizeof found_ - 1;
        hadOne_ = RegQueryValueExA(key_, "Managed", nullptr, nullptr, reinterpret_cast<BYTE*>(found_),
                                   &size) == ERROR_SUCCESS;
        RegSetValueExA(key_, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
    }
    ~UnmanagedUnderWine() {
        if (!key_) return;
        if (hadOne_)
            RegSetValueExA(key_, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(found_),
                           DWORD(strlen(found_) + 1));
        else
            RegDeleteValueA(key_, "Managed");
        RegCloseKey(key_);
    }
    UnmanagedUnderWine(const UnmanagedUnderWine&) = delete;
    UnmanagedUnderWine& operator=(const UnmanagedUnderWine&) = delete;

private:
    HKEY key_ = nullptr;
    char found_[32] = {};
    bool hadOne_ = false;
};

}  // namespace

std::string Screen::dump() const {
    std::string text;
    for (int r = 0; r < rows; ++r) {
        std::string line;
        for (int c = 0; c < cols; ++c) line += ch(r, c) ? ch(r, c) : '?';
        text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    return text + "caret at row " + std::to_string(caret.row) + " column " + std::to_string(caret.col) + "\n";
}

GameConsole::GameConsole(const ConsoleSetup& setup) {
    // A console of our own, new for each game: wine makes it a window, so
    // without a display (DISPLAY) it is there in name only and the next step fails.
    FreeConsole();
    static const UnmanagedUnderWine unmanaged;  // from the first console to the end of the tests
    if (!AllocConsole()) throw std::runtime_error(lastError("AllocConsole"));
    SetConsoleCtrlHandler(stay, TRUE);
    in_ = openConsole("CONIN$");
    out_ = openConsole("CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info))
        throw std::runtime_error(lastError("reading the new console (under wine it needs a display)"));

    sizeConsole(out_, setup.cols, setup.rows, setup.bufferRows);
    SetConsoleTextAttribute(out_, setup.attribute);
    const DWORD cells = DWORD(setup.cols * std::max(setup.rows, setup.bufferRows));
    DWORD done;
    FillConsoleOutputCharacterA(out_, ' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(out_, setup.attribute, cells, COORD{0, 0}, &done);
    SetConsoleCursorPosition(out_, COORD{0, 0});
    if (!SetConsoleMode(in_, setup.inputMode)) throw std::runtime_error(lastError("SetConsoleMode"));
    FlushConsoleInputBuffer(in_);
    before_ = screen();

    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in_;
    start.hStdOutput = out_;
    start.hStdError = out_;
    PROCESS_INFORMATION game{};
    std::string path = gamePath(setup.program);
    std::string command = "\"" + path + "\"";
    if (!setup.arguments.empty()) command += " " + setup.arguments;
    if (!CreateProcessA(path.c_str(), &command[0], nullptr, nullptr, TRUE,
                        setup.ownGroup ? CREATE_NEW_PROCESS_GROUP : 0, nullptr, nullptr, &start, &game))
        throw std::runtime_error(lastError("starting " + path));
    CloseHandle(game.hThread);
    process_ = game.hProcess;
    processId_ = game.dwProcessId;
}

GameConsole::~GameConsole() {
    if (process_) {
        if (running()) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, INFINITE);
        }
        CloseHandle(process_);
    }
    CloseHandle(in_);
    CloseHandle(out_);
    FreeConsole();
}

void GameConsole::press(WORD vk, char ch, DWORD state) {
    INPUT_RECORD keys[2] = {};
    for (int i = 0; i < 2; ++i) {
        KEY_EVENT_RECORD& k = keys[i].Event.KeyEvent;
        keys[i].EventType = KEY_EVENT;
        k.bKeyDown = i == 0;
        k.wRepeatCount = 1;
        k.wVirtualKeyCode = vk;
        k.wVirtualScanCode = WORD(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
        k.uChar.AsciiChar = ch;
        k.dwControlKeyState = state;
    }
    DWORD written = 0;
    if (!WriteConsoleInputA(in_, keys, 2, &written) || written != 2)
        throw std::runtime_error(lastError("WriteConsoleInput"));
}

void GameConsole::mouse(Pos at, DWORD buttons, DWORD flags, DWORD state) {
    INPUT_RECORD records[2] = {};
    for (INPUT_RECORD& r : records) {
        r.EventType = MOUSE_EVENT;
        r.Event.MouseEvent.dwMousePosition = COORD{SHORT(at.col), SHORT(at.row)};
        r.Event.MouseEvent.dwControlKeyState = state;
    }
    records[0].Event.MouseEvent.dwButtonState = buttons;
    records[0].Event.MouseEvent.dwEventFlags = flags;
    const DWORD count = flags & (MOUSE_WHEELED | MOUSE_HWHEELED) ? 1 : 2;  // a press, then its release
    DWORD written = 0;
    if (!WriteConsoleInputA(in_, records, count, &written) || written != count)
        throw std::runtime_error(lastError("WriteConsoleInput"));
}

void GameConsole::scrollWindow(int rows) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info))
        throw std::runtime_error(lastError("GetConsoleScreenBufferInfo"));
    SMALL_RECT window = info.srWindow;
    window.Top = SHORT(window.Top + rows);
    window.Bottom = SHORT(window.Bottom + rows);
    if (!SetConsoleWindowInfo(out_, TRUE, &window))
        throw std::runtime_error(lastError("SetConsoleWindowInfo"));
}

bool GameConsole::controlBreak() { return GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, processId_); }

void GameConsole::type(const std::string& keys) {
    for (const char c : keys) {
        if (c == '\r')
            press(VK_RETURN, c);
        else if (c == '\x1b')
            press(VK_ESCAPE, c);
        else if (c == ' ')
            press(VK_SPACE, c);
        else
            press(WORD(VkKeyScanA(c) & 0xFF), c);
    }
}

Screen GameConsole::screen() const {
    Screen s;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info))
        throw std::runtime_error(lastError("GetConsoleScreenBufferInfo"));
    s.cols = info.dwSize.X;
    s.rows = info.dwSize.Y;
    s.caret = {info.dwCursorPosition.Y, info.dwCursorPosition.X};
    s.window = info.srWindow;
    s.attribute = info.wAttributes;
    s.cells.resize(size_t(s.cols * s.rows));
    SMALL_RECT all{0, 0, SHORT(s.cols - 1), SHORT(s.rows - 1)};
    if (!ReadConsoleOutputA(out_, s.cells.data(), info.dwSize, COORD{0, 0}, &all))
        throw std::runtime_error(lastError("ReadConsoleOutput"));
    GetConsoleMode(in_, &s.inputMode);
    GetConsoleMode(out_, &s.outputMode);
    return s;
}

Screen GameConsole::waitFor(const std::function<bool(const Screen&)>& done) const {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        const bool ended = !running();  // then this look is the last there will be
        Screen s = screen();
        if (done(s) || ended || std::chrono::steady_clock::now() > deadline) return s;
        WaitForSingleObject(process_, kLookEvery);
    }
}

bool GameConsole::running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

DWORD GameConsole::waitExit() const {
    const DWORD patience = DWORD(std::chrono::milliseconds(kPatience).count());
    if (WaitForSingleObject(process_, patience) != WAIT_OBJECT_0)
        throw std::runtime_error("the game did not end");
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

}  // namespace xo_win
