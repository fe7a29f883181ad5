// Whether the terminal erases in the colour in force: the terminfo entry, where
// it is looked for, and the decision on TERM, STY and the entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "posix/terminfo.h"

namespace {

using Dirs = std::vector<std::string>;

// A compiled terminfo entry with a name, booleans (the flag at `bce` set) and
// numbers, `colors` the 14th of them and every other one absent.
std::string entry(int magic, int booleans, bool bce, int numbers = 0, long colors = -1) {
    const std::string names = "t|test";  // and its NUL
    std::string e;
    for (int word : {magic, static_cast<int>(names.size()) + 1, booleans, numbers, 0, 0}) {
        e += static_cast<char>(word & 0xff);
        e += static_cast<char>(word >> 8);
    }
    e += names + '\0';
    for (int i = 0; i < booleans; i++) e += static_cast<char>(i == 28 ? bce : i % 2);
    if (e.size() % 2) e += '\0';  // numbers start on an even byte
    const int size = magic == 0432 ? 2 : 4;
    for (int i = 0; i < numbers; i++)
        for (int byte = 0; byte < size; byte++)
            e += static_cast<char>((i == 13 ? colors : -1) >> (8 * byte) & 0xff);
    return e;
}

struct EntryCase {
    const char* name;
    std::string entry;
    bool bce;
};

class TerminfoTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(TerminfoTest, ReadsTheBceFlag) { EXPECT_EQ(term::terminfoBce(GetParam().entry), GetParam().bce); }

INSTANTIATE_TEST_SUITE_P(Entries, TerminfoTest,
                         ::testing::Values(EntryCase{"Legacy", entry(0432, 38, true), true},
                                           EntryCase{"LegacyWithout", entry(0432, 38, false), false},
                                           EntryCase{"ExtendedNumbers", entry(01036, 29, true), true},
                                           EntryCase{"ExtendedNumbersWithout", entry(01036, 29, false),
                                                     false},
                                           EntryCase{"TooFewBooleans", entry(0432, 28, true), false},
                                           EntryCase{"OtherMagic", entry(0433, 38, true), false},
                                           EntryCase{"Truncated", entry(0432, 38, true).substr(0, 30), false},
                                           EntryCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The number of colours, where the numbers start after an odd or an even count
// of names and booleans, in either format.
struct ColorsCase {
    const char* name;
    std::string entry;
    int colors;
};

class TerminfoColorsTest : public ::testing::TestWithParam<ColorsCase> {};

TEST_P(TerminfoColorsTest, ReadsTheColorsNumber) {
    EXPECT_EQ(term::terminfoColors(GetParam().entry), GetParam().colors);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TerminfoColorsTest,
    ::testing::Values(ColorsCase{"Legacy", entry(0432, 38, true, 15, 8), 8},
                      ColorsCase{"LegacyOddBooleans", entry(0432, 37, true, 15, 256), 256},
                      ColorsCase{"ExtendedNumbers", entry(01036, 38, true, 15, 16777216), 16777216},
                      ColorsCase{"Absent", entry(0432, 38, true, 15, -1), 0},
                      ColorsCase{"Cancelled", entry(0432, 38, true, 15, -2), 0},
                      ColorsCase{"TooFewNumbers", entry(0432, 38, true, 13, 8), 0},
                      ColorsCase{"Truncated", entry(0432, 38, true, 15, 8).substr(0, 60), -1},
                      ColorsCase{"NoEntry", "", -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Colours unless NO_COLOR says otherwise (set and not empty) or the entry has
// fewer than 8; an unknown terminal keeps them.
TEST(ColorsDecision, NoColorOrFewerThanEight) {
    const std::string eight = entry(0432, 38, true, 15, 8), two = entry(0432, 38, true, 15, 2),
                      none = entry(0432, 38, true, 15, -1);
    EXPECT_TRUE(term::colorsFor(nullptr, eight));
    EXPECT_TRUE(term::colorsFor("", eight));
    EXPECT_FALSE(term::colorsFor("1", eight));
    EXPECT_FALSE(term::colorsFor(nullptr, two));
    EXPECT_FALSE(term::colorsFor(nullptr, none));
    EXPECT_TRUE(term::colorsFor(nullptr, ""));
    EXPECT_TRUE(term::colorsFor(nullptr, eight.substr(0, 60)));
    EXPECT_FALSE(term::colorsFor("yes", ""));
}

// ---- where entries are looked for -------------------------------------------

struct DirsCase {
    const char* name;
    const char* terminfo;
    const char* home;
    const char* terminfoDirs;
    Dirs before;  // what comes before the system's own directories
};

class TerminfoDirsTest : public ::testing::TestWithParam<DirsCase> {};

// An empty entry of TERMINFO_DIRS stands for the default directory, in its place.
TEST_P(TerminfoDirsTest, InCursesOrder) {
    const DirsCase& c = GetParam();
    Dirs want = c.before;
    for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) want.push_back(dir);
    EXPECT_EQ(term::terminfoDirs(c.terminfo, c.home, c.terminfoDirs), want);
}

constexpr const char* kDefault = "/usr/share/terminfo";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Split, TerminfoDirsTest,
    ::testing::Values(
        DirsCase{"NothingSet", nullptr, nullptr, nullptr, {}},
        DirsCase{"OwnThenHome", "/t", "/h", nullptr, {"/t", "/h/.terminfo"}},
        DirsCase{"AllThree", "/t", "/h", "/a:/b", {"/t", "/h/.terminfo", "/a", "/b"}},
        DirsCase{"One", nullptr, nullptr, "/a", {"/a"}},
        DirsCase{"SetButEmpty", nullptr, nullptr, "", {kDefault}},
        DirsCase{"LeadingColon", nullptr, nullptr, ":/a", {kDefault, "/a"}},
        DirsCase{"TrailingColon", nullptr, nullptr, "/a:", {"/a", kDefault}},
        DirsCase{"DoubleColon", nullptr, nullptr, "/a::/b", {"/a", kDefault, "/b"}},
        DirsCase{"OnlyAColon", nullptr, nullptr, ":", {kDefault, kDefault}},
        DirsCase{"SpacesAreNames", nullptr, nullptr, " : /a", {" ", " /a"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- the entry's file ---------------------------------------------------------

class TerminfoFiles : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sub : {"", "/1", "/1/f", "/1/p", "/1/68", "/1/b", "/2", "/2/f", "/2/b"})
            mkdir((dir + sub).c_str(), 0755);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void put(const std::string& path, const std::string& bytes) {
        std::ofstream(dir + '/' + path, std::ios::binary) << bytes;
    }
    Dirs both() const { return {dir + "/1", dir + "/2"}; }

    std::string dir = ::testing::TempDir() + "terminfo-" + std::to_string(getpid());
};

TEST_F(TerminfoFiles, TheFirstDirectoryWithTheNameHasIt) {
    put("1/f/fancy", entry(0432, 38, true));
    put("2/f/fancy", entry(0432, 38, false));
    put("2/f/found", entry(0432, 38, false));
    put("1/68/hexed", entry(0432, 38, true));  // filed as macOS does
    EXPECT_EQ(term::terminfoEntry("fancy", both()), entry(0432, 38, true));
    EXPECT_EQ(term::terminfoEntry("found", both()), entry(0432, 38, false));
    EXPECT_EQ(term::terminfoEntry("hexed", both()), entry(0432, 38, true));
    EXPECT_EQ(term::terminfoEntry("missing", both()), "");
    // A name never leads out of the directories.
    EXPECT_EQ(term::terminfoEntry("../f/fancy", both()), "");
    EXPECT_EQ(term::terminfoEntry(".hidden", both()), "");
    EXPECT_EQ(term::terminfoEntry("", both()), "");
}

// Compiled entries are at most 32 KiB; a bigger file is no entry at all.
TEST_F(TerminfoFiles, AtMostTheLargestEntryIsRead) {
    const std::string head = entry(0432, 38, true);
    const std::string largest = head + std::string(term::TERMINFO_MAX - head.size(), 'x');
    put("1/b/big", largest);
    put("1/b/bigger", largest + 'x');
    EXPECT_EQ(term::terminfoEntry("big", both()), largest);
    EXPECT_EQ(term::terminfoEntry("bigger", both()), "");
}

// Something there that is no entry makes the terminal unknown; the search does
// not go on to an entry of the same name further down.
TEST_F(TerminfoFiles, AnythingElseOfThatNameIsUnknown) {
    mkdir((dir + "/1/b/bent").c_str(), 0755);
    put("2/b/bent", entry(0432, 38, true));
    EXPECT_EQ(term::terminfoEntry("bent", both()), "");
}

// ---- the decision -------------------------------------------------------------

struct DecisionCase {
    const char* term;
    bool insideScreen;  // STY set
    bool entryBce;
    bool trust;  // false: every blank is painted
};

class BceDecision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(BceDecision, PaintsUnlessTheTerminalIsKnownToErase) {
    const DecisionCase& c = GetParam();
    EXPECT_EQ(term::bceFor(c.term, c.insideScreen, c.entryBce), c.trust)
        << "TERM=" << c.term << (c.insideScreen ? " inside screen" : "")
        << (c.entryBce ? ", entry has bce" : "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, BceDecision,
    ::testing::Values(
        // The xterm family has it, and says so.
        DecisionCase{"xterm", false, false, true},
        DecisionCase{"xterm-256color", false, true, true},
        // GNU screen started with `term xterm-256color` does not.
        DecisionCase{"xterm-256color", true, true, false},
        DecisionCase{"xterm", true, false, false},
        DecisionCase{"linux", true, true, false},
        // tmux has it, inside screen too, though its entries leave the flag out.
        DecisionCase{"tmux-256color", false, false, true},
        DecisionCase{"tmux-256color", true, false, true},
        // screen without defbce, and with it, by name or by entry.
        DecisionCase{"screen", false, false, false},
        DecisionCase{"screen", true, false, false},
        DecisionCase{"screen.xterm-256color", true, false, false},
        DecisionCase{"screen-bce", true, true, true},
        DecisionCase{"screen-bce", false, false, true},
        DecisionCase{"screen-256color-bce", true, false, true},
        DecisionCase{"screen-bcex", false, false, false},
        DecisionCase{"screen.fancy", false, true, true},
        // Elsewhere the entry decides; no entry, no BCE.
        DecisionCase{"linux", false, true, true},
        DecisionCase{"vt100", false, false, false},
        DecisionCase{"", false, false, false}),
    [](const auto& info) {
        std::string name = std::string(info.param.term) + (info.param.insideScreen ? "InScreen" : "") +
                           (info.param.entryBce ? "WithBce" : "");
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name.empty() ? std::string("Unset") : name;
    });
// clang-format on

// The environment reaches the decision: TERM and its entry, and STY.
TEST_F(TerminfoFiles, TheEnvironmentDecides) {
    const std::string term = std::getenv("TERM") ? std::getenv("TERM") : "";
    put("1/f/fancy", entry(0432, 38, true));
    put("1/p/plain", entry(0432, 38, false));
    setenv("TERMINFO", (dir + "/1").c_str(), 1);
    unsetenv("STY");
    const std::pair<const char*, bool> cases[] = {{"fancy", true}, {"plain", false}, {"no-such-term", false}};
    for (const auto& [name, bce] : cases) {
        setenv("TERM", name, 1);
        EXPECT_EQ(term::terminalHasBce(), bce) << name;
    }
    setenv("TERM", "fancy", 1);
    setenv("STY", "", 1);
    EXPECT_TRUE(term::terminalHasBce()) << "an empty STY is none";
    setenv("STY", "1234.pts-0.host", 1);
    EXPECT_FALSE(term::terminalHasBce()) << "inside screen";
    unsetenv("TERM");
    unsetenv("STY");
    EXPECT_FALSE(term::terminalHasBce());
    unsetenv("TERMINFO");
    if (!term.empty()) setenv("TERM", term.c_str(), 1);
}

// Debian always has these.
TEST(SystemTerminfo, ReadsTheSystemsEntries) {
    const Dirs dirs = term::terminfoDirs(nullptr, nullptr, nullptr);
    if (term::terminfoEntry("xterm", dirs).empty() || term::terminfoEntry("screen", dirs).empty())
        GTEST_SKIP() << "no terminfo for xterm and screen here";
    EXPECT_TRUE(term::terminfoBce(term::terminfoEntry("xterm", dirs)));
    EXPECT_FALSE(term::terminfoBce(term::terminfoEntry("screen", dirs)));
    EXPECT_TRUE(term::terminfoBce(term::terminfoEntry("screen-bce", dirs)));
    EXPECT_EQ(term::terminfoColors(term::terminfoEntry("xterm", dirs)), 8);
    EXPECT_EQ(term::terminfoColors(term::terminfoEntry("vt100", dirs)), 0);
    EXPECT_EQ(term::terminfoColors(term::terminfoEntry("xterm-mono", dirs)), 0);
    EXPECT_EQ(term::terminfoColors(term::terminfoEntry("xterm-256color", dirs)), 256);
}

}  // namespace
