// What is said for a screen reader, on the rows below the game: the text
// broken between words within their width, and the mode on by itself where the
// system says a screen reader runs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console.h"
#include "game.h"
#include "screen_console.h"

namespace {

struct Wrap {
    const char* text;
    int width;
    std::vector<std::string> lines;
};

TEST(Wrapped, BreaksBetweenWordsWithinTheWidth) {
    const Wrap cases[] = {
        {"", 10, {}},
        {"Row 1, column 1: empty.", 44, {"Row 1, column 1: empty."}},
        {"aaaa bbbb", 9, {"aaaa bbbb"}},                // as wide as a line
        {"aaaa bbbbb", 9, {"aaaa", "bbbbb"}},           // one more
        {"a bb ccc dddd", 6, {"a bb", "ccc", "dddd"}},  // each line as full as it can be
        {"  a   b  ", 3, {"a b"}},                      // a space between words, none around
        {"abcdefghij k", 4, {"abcdefghij", "k"}},       // a word longer than a line, whole
    };
    for (const Wrap& c : cases) EXPECT_EQ(xo::wrapped(c.text, c.width), c.lines) << '"' << c.text << '"';
}

std::string row(int y) {
    std::string text;
    for (int x = 0; x < 44; x++) text += screen_console::screen().at(x, y).ch;
    return text.erase(text.find_last_not_of(' ') + 1);
}

// Without an option: the title as it always was, or as --screen-reader has it.
TEST(ScreenReaderRunning, TurnsTheModeOnWithoutTheOption) {
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "a screen reader runs" : "none runs");
        screen_console::screenReader = running;
        screen_console::script({});
        char name[] = "x-and-0";
        char* argv[] = {name, nullptr};
        EXPECT_THROW(xo::run(1, argv), screen_console::ScriptEnded);
        screen_console::screenReader = false;
        EXPECT_EQ(row(xo::announcementRow), running ? "X and 0. Space plays, q or Esc leaves." : "");
        EXPECT_EQ(screen_console::screen().caretX(), running ? 2 : 23);
        EXPECT_EQ(screen_console::screen().caretY(), running ? 2 : 8);
    }
}

}  // namespace
