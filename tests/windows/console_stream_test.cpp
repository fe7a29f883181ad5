// The game's text stream on a real console, where the game cannot show it: an
// erase split across writes, an escape that turns out to be something else, and
// the attribute an erased row takes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console_stream.h"

namespace {

struct Case {
    const char* name;
    std::vector<std::string> writes;  // each one write to the stream
    std::string row0;                 // row 0 afterwards, trailing spaces cut
    std::string row1;
    int caretRow;
    int caretCol;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string rowText(HANDLE out, SHORT row, SHORT width) {
    std::string text(size_t(width), ' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterA(out, &text[0], DWORD(width), COORD{0, row}, &read);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

class ConsoleStreamTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        FreeConsole();
        ASSERT_TRUE(AllocConsole());
        out = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_TRUE(GetConsoleScreenBufferInfo(out, &info)) << "no console (under wine it needs a display)";
        // A sequence that is not an erase is left to the console: here one that
        // shows it as it is.
        DWORD mode = 0;
        GetConsoleMode(out, &mode);
        SetConsoleMode(out, mode & ~DWORD(ENABLE_VIRTUAL_TERMINAL_PROCESSING));
        DWORD done;
        FillConsoleOutputCharacterA(out, ' ', DWORD(info.dwSize.X * info.dwSize.Y), COORD{0, 0}, &done);
        SetConsoleCursorPosition(out, COORD{0, 0});
    }
    void TearDown() override {
        CloseHandle(out);
        FreeConsole();
    }
    HANDLE out = INVALID_HANDLE_VALUE;
    CONSOLE_SCREEN_BUFFER_INFO info{};
};

TEST_P(ConsoleStreamTest, WritesTextAndErasesRows) {
    const Case& c = GetParam();
    ConsoleStream stream(out);
    std::ostream os(&stream);
    for (const std::string& w : c.writes) os << w;

    EXPECT_EQ(rowText(out, 0, info.dwSize.X), c.row0);
    EXPECT_EQ(rowText(out, 1, info.dwSize.X), c.row1);
    CONSOLE_SCREEN_BUFFER_INFO now;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(out, &now));
    EXPECT_EQ(now.dwCursorPosition.Y, c.caretRow);
    EXPECT_EQ(now.dwCursorPosition.X, c.caretCol);
}

INSTANTIATE_TEST_SUITE_P(
    WindowsConsole, ConsoleStreamTest,
    ::testing::Values(Case{"NewlineGoesToColumn0", {"ab\ncd"}, "ab", "cd", 1, 2},
                      Case{"EraseBlanksTheRowAndLeavesTheCaret", {"abc\x1b[2K", "d"}, "   d", "", 0, 4},
                      Case{"EraseSplitAcrossWrites", {"abc\x1b", "[", "2", "K", "d"}, "   d", "", 0, 4},
                      Case{"EraseOnlyTheCaretsRow", {"ab\ncd\x1b[2K"}, "ab", "", 1, 2},
                      // An ESC that begins no erase goes to the console; the one after it still erases.
                      Case{"EscThenErase", {"xy\x1b\x1b[2K"}, "", "", 0, 3},
                      Case{"NotAnEraseIsText", {"\x1b[2J!"}, "\x1b[2J!", "", 0, 5}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ConsoleStream, AnErasedRowTakesTheAttributeInForceAcrossTheWholeWidth) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    const HANDLE out = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(out, &info));
    SetConsoleCursorPosition(out, COORD{5, 2});
    SetConsoleTextAttribute(out, 0x1E);
    ConsoleStream stream(out);
    std::ostream os(&stream);
    os << "\x1b[2K";

    std::vector<WORD> attributes(size_t(info.dwSize.X));
    DWORD read = 0;
    ASSERT_TRUE(
        ReadConsoleOutputAttribute(out, attributes.data(), DWORD(attributes.size()), COORD{0, 2}, &read));
    for (size_t col = 0; col < attributes.size(); ++col) ASSERT_EQ(attributes[col], 0x1E) << "column " << col;
    CloseHandle(out);
    FreeConsole();
}

}  // namespace
