// The command line, in a terminal: --help and --version answer on standard
// output, or say on standard error that they could not; anything else is
// refused on standard error with status 2, naming the argument at fault; and
// none of them changes the tty's modes or sends the terminal anything but text.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pty_session.h"

namespace {

enum class Stream { Out, Err };

struct Case {
    std::vector<std::string> args;
    Stream stream;  // where the answer goes; the other one stays empty
    int status;
    std::vector<std::string> firstLines;  // the answer begins with these lines (the usage has two)
    const char* stdoutTo = nullptr;       // standard output redirected there, not the terminal
};

// The usage, in three lines.
const std::string kUsage =
    "Usage: x-and-0 [--no-mouse] [--screen-reader] [--difficulty LEVEL]\n"
    "               [--players N]\n"
    "   or: x-and-0 --help | --version";

// A terminal tall enough for the whole help, read back from its screen.
constexpr int kHelpRows = 40;

const Case kCases[] = {
    {{"--help"}, Stream::Out, 0, {kUsage}},
    {{"--version"},
     Stream::Out,
     0,
     {"x-and-0 " XO_VERSION, "Copyright (C) 2026 the X & 0 authors",
      "License MIT: <https://opensource.org/licenses/MIT>."}},
    {{"--help"}, Stream::Err, 1, {"x-and-0: write error: No space left on device"}, "/dev/full"},
    {{"--version"}, Stream::Err, 1, {"x-and-0: write error: No space left on device"}, "/dev/full"},
    {{"--bogus"}, Stream::Err, 2, {"x-and-0: unknown argument '--bogus'", kUsage}},
    {{"-h"}, Stream::Err, 2, {"x-and-0: unknown argument '-h'", kUsage}},
    {{"help"}, Stream::Err, 2, {"x-and-0: unknown argument 'help'", kUsage}},
    {{""}, Stream::Err, 2, {"x-and-0: unknown argument ''", kUsage}},
    {{"--help", "extra"}, Stream::Err, 2, {"x-and-0: extra argument 'extra'", kUsage}},
    {{"--help", "--version"}, Stream::Err, 2, {"x-and-0: extra argument '--version'", kUsage}},
    {{"--version", "extra"}, Stream::Err, 2, {"x-and-0: extra argument 'extra'", kUsage}},
    {{"extra", "--help"}, Stream::Err, 2, {"x-and-0: unknown argument 'extra'", kUsage}},
    {{"--no-mouse", "extra"}, Stream::Err, 2, {"x-and-0: extra argument 'extra'", kUsage}},
    // --players: a missing, unknown or repeated number, and a level beside two players.
    {{"--players"}, Stream::Err, 2, {"x-and-0: --players needs a number (1, 2)", kUsage}},
    {{"--no-mouse", "--players"}, Stream::Err, 2, {"x-and-0: --players needs a number (1, 2)", kUsage}},
    {{"--players", "3"}, Stream::Err, 2, {"x-and-0: unknown number of players '3' (1, 2)", kUsage}},
    {{"--players=0"}, Stream::Err, 2, {"x-and-0: unknown number of players '0' (1, 2)", kUsage}},
    {{"--players="}, Stream::Err, 2, {"x-and-0: unknown number of players '' (1, 2)", kUsage}},
    {{"--players", "two"}, Stream::Err, 2, {"x-and-0: unknown number of players 'two' (1, 2)", kUsage}},
    {{"--players", "2x"}, Stream::Err, 2, {"x-and-0: unknown number of players '2x' (1, 2)", kUsage}},
    {{"--players", "--no-mouse"},
     Stream::Err,
     2,
     {"x-and-0: unknown number of players '--no-mouse' (1, 2)", kUsage}},
    {{"--players", "2", "--players=2"},
     Stream::Err,
     2,
     {"x-and-0: repeated number of players '2' (1, 2)", kUsage}},
    {{"--players=1", "--no-mouse", "--players", "1"},
     Stream::Err,
     2,
     {"x-and-0: repeated number of players '1' (1, 2)", kUsage}},
    {{"--players", "2", "--difficulty", "easy"},
     Stream::Err,
     2,
     {"x-and-0: --difficulty is for one player against the computer, not with --players 2", kUsage}},
    {{"--difficulty=hard", "--no-mouse", "--players=2"},
     Stream::Err,
     2,
     {"x-and-0: --difficulty is for one player against the computer, not with --players 2", kUsage}},
    {{"--players2"}, Stream::Err, 2, {"x-and-0: unknown argument '--players2'", kUsage}},
    {{"--players", "2", "--help"}, Stream::Err, 2, {"x-and-0: extra argument '--help'", kUsage}},
    {{"--screen-reader", "--screen-reader"},
     Stream::Err,
     2,
     {"x-and-0: extra argument '--screen-reader'", kUsage}},
};

std::string describe(const Case& c) {
    std::string s = "x-and-0";
    for (const std::string& a : c.args) s += " '" + a + "'";
    if (c.stdoutTo) s += std::string(" >") + c.stdoutTo;
    return s;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string::size_type start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

// The screen's rows, trailing blanks cut, down to the last row with text.
std::vector<std::string> screenLines(const e2e::PtySession& s) {
    std::vector<std::string> rows;
    for (int r = 0; r < s.rows(); r++) {
        std::string row = s.row(r);
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// Every cell in the terminal's own colours, plain: no colour or attribute was sent.
bool plainScreen(const e2e::PtySession& s) {
    for (int r = 0; r < s.rows(); r++)
        for (int c = 0; c < s.cols(); c++) {
            const e2e::Cell cell = s.cell(r, c);
            if (cell.fg != e2e::kDefaultColour || cell.bg != e2e::kDefaultColour || cell.bold || cell.reverse)
                return false;
        }
    return true;
}

void expectBeginsWith(const std::vector<std::string>& got, const std::vector<std::string>& texts,
                      const std::string& what) {
    std::vector<std::string> expected;
    for (const std::string& text : texts)
        for (const std::string& line : lines(text)) expected.push_back(line);
    ASSERT_GE(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(got[i], expected[i]) << what << ", line " << i;
}

TEST(CommandLine, AnswersOrRefusesWithoutTouchingTheTerminal) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(describe(c));
        e2e::Options options;
        options.rows = kHelpRows;
        options.argv = {XO_GAME_PATH};
        if (c.stdoutTo)
            options.argv = {"/bin/sh", "-c", std::string("exec \"$0\" \"$@\" >") + c.stdoutTo, XO_GAME_PATH};
        options.argv.insert(options.argv.end(), c.args.begin(), c.args.end());
        e2e::PtySession s(options);

        const e2e::ExitStatus status = s.waitExit();
        EXPECT_TRUE(status.exited && status.code == c.status) << status.describe();
        EXPECT_TRUE(e2e::sameModes(s.modes(), s.initialModes())) << e2e::describeModes(s.modes());
        EXPECT_TRUE(plainScreen(s)) << s.dump();
        EXPECT_TRUE(s.cursorVisible());
        EXPECT_EQ(s.scrolledLines(), 0);

        const std::vector<std::string> shown = screenLines(s);
        const std::vector<std::string> errors = lines(s.stderrText());
        if (c.stream == Stream::Out) {
            expectBeginsWith(shown, c.firstLines, "standard output");
            EXPECT_EQ(s.cursor(), (e2e::Pos{static_cast<int>(shown.size()), 0})) << "a line left unfinished";
            EXPECT_TRUE(errors.empty()) << s.stderrText();
        } else {
            expectBeginsWith(errors, c.firstLines, "standard error");
            if (c.status == 1) {
                EXPECT_EQ(errors.size(), 1u) << s.stderrText();
            }
            EXPECT_TRUE(shown.empty()) << s.dump();
            EXPECT_EQ(s.cursor(), (e2e::Pos{0, 0}));
        }
    }
}

// The options a line names: each "--" with the letters, digits and dashes after it.
std::set<std::string> optionsIn(const std::string& line) {
    std::set<std::string> found;
    for (auto at = line.find("--"); at != std::string::npos; at = line.find("--", at)) {
        auto end = line.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-", at + 2);
        if (end == std::string::npos) end = line.size();
        if (end > at + 2) found.insert(line.substr(at, end - at));
        at = end;
    }
    return found;
}

// Every option --help offers is one the game takes, and the usage lines offer
// the same ones as the list below it: each option either answers and ends with
// status 0, or starts the game, which Esc then leaves.
TEST(CommandLine, EveryOptionTheHelpOffersIsTaken) {
    e2e::Options options;
    options.rows = kHelpRows;
    options.argv = {XO_GAME_PATH, "--help"};
    e2e::PtySession help(options);
    ASSERT_TRUE(help.waitExit().exited);
    const std::vector<std::string> text = screenLines(help);
    ASSERT_FALSE(text.empty());
    // The first word of each line under "Options:", and the value it takes, if any.
    std::map<std::string, std::string> listed;
    bool inList = false;
    for (const std::string& line : text) {
        if (inList && line.rfind("  --", 0) == 0) {
            std::istringstream words(line);
            std::string option, value;
            words >> option >> value;
            listed[option] =
                !value.empty() && std::isupper(static_cast<unsigned char>(value[0])) ? value : "";
        }
        inList = inList || line == "Options:";
    }
    EXPECT_FALSE(listed.empty()) << help.dump();
    std::set<std::string> names;
    for (const auto& entry : listed) names.insert(entry.first);
    // The usage: its first line and the lines indented under it.
    std::string usage = text[0];
    for (std::size_t i = 1; i < text.size() && text[i].rfind(" ", 0) == 0; i++) usage += "\n" + text[i];
    EXPECT_EQ(optionsIn(usage), names) << "the usage, " << usage;

    // A value for each kind an option may take.
    const std::map<std::string, std::string> examples = {{"LEVEL", "hard"}, {"N", "2"}};
    for (const auto& [option, kind] : listed) {
        SCOPED_TRACE("x-and-0 " + option + " " + kind);
        options.argv = {XO_GAME_PATH, option};
        if (!kind.empty()) {
            ASSERT_EQ(examples.count(kind), 1u) << "no example of " << kind;
            options.argv.push_back(examples.at(kind));
        }
        e2e::PtySession s(options);
        s.waitFor([&] { return !s.running() || s.text(5, 0, 13) == " -> RULES :) "; },
                  "an answer or the title");
        if (s.running()) {
            s.waitUntilReading();
            s.send("\x1b");
        }
        const e2e::ExitStatus status = s.waitExit();
        EXPECT_TRUE(status.exited && status.code == 0) << status.describe() << "\n" << s.stderrText();
        EXPECT_FALSE(screenLines(s).empty()) << "neither an answer nor the game";
    }
}

}  // namespace
