// Without colours (NO_COLOR, or a terminal whose terminfo entry has fewer than
// 8): no colour code reaches the terminal, the highlighted cell shows in
// reverse video, and a tentative mark is underlined where a placed one is not;
// every text and the caret stay where they are with colours.
#include <cstdlib>
#include <sstream>

#include "game_screen.h"

namespace xo_e2e {
namespace {

struct Colourless {
    const char* name;
    std::vector<std::string> env;
};

void PrintTo(const Colourless& way, std::ostream* out) { *out << way.name; }

// The parameters of every SGR in `bytes` that set a colour: 30-39, 40-49,
// 90-97, 100-107 (38 and 48 with what follows them).
std::vector<int> colourCodes(const std::string& bytes) {
    std::vector<int> found;
    for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 2)) {
        const size_t end =
            bytes.find_first_of("@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~", at + 2);
        if (end == std::string::npos || bytes[end] != 'm') continue;
        std::istringstream params(bytes.substr(at + 2, end - at - 2));
        for (std::string p; std::getline(params, p, ';');) {
            const int code = p.empty() ? 0 : std::atoi(p.c_str());
            if ((code >= 30 && code <= 49) || (code >= 90 && code <= 97) || (code >= 100 && code <= 107))
                found.push_back(code);
        }
    }
    return found;
}

class NoColours : public ::testing::TestWithParam<Colourless> {};

TEST_P(NoColours, TheHighlightIsReverseVideoAndATentativeMarkIsUnderlined) {
    e2e::Options plain = gameOptions();
    plain.env.insert(plain.env.end(), GetParam().env.begin(), GetParam().env.end());
    e2e::Options coloured = gameOptions();
    coloured.env.insert(coloured.env.end(), {"NO_COLOR=", "TERM=xterm"});
    e2e::PtySession s(plain), reference(coloured);
    waitForTitle(s);
    waitForTitle(reference);

    // The same texts and caret as with colours, and the looks: the cursor's
    // cell alone in reverse video, underlined only while its mark is tentative.
    BoardView view = BoardView::start(1, nullptr);
    auto check = [&](const std::string& when, bool onTheBoard) {
        SCOPED_TRACE(when);
        for (int r = 0; r < s.rows(); ++r) ASSERT_EQ(s.row(r), reference.row(r)) << "row " << r;
        EXPECT_EQ(s.cursor(), reference.cursor());
        for (int r = 0; r < s.rows(); ++r)
            for (int c = 0; c < s.cols(); ++c) {
                const bool highlight =
                    onTheBoard && r == markRow(view.cursor) && c == markColumn(view.cursor);
                const bool tentative = highlight && view.at(view.cursor) == Look::Tentative;
                const e2e::Cell cell = s.cell(r, c);
                ASSERT_EQ(cell.reverse, highlight) << "row " << r << " column " << c << "\n" << s.dump();
                ASSERT_EQ(cell.underline, tentative) << "row " << r << " column " << c << "\n" << s.dump();
            }
    };
    check("the title", false);

    // A free cell, the person's own placed mark and the computer's, each highlighted.
    for (const char* key : {" ", "\r", "d", "s", "a", "w"}) {
        s.press(key);
        reference.press(key);
        if (*key == '\r') {
            view.at(view.cursor) = Look::Mine;
            view.at({1, 0}) = Look::Theirs;  // the computer's answer, for this clock
        } else if (*key != ' ') {
            view.move(*key);
        }
        check(std::string("after ") + ::testing::PrintToString(std::string(key)), true);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(colourCodes(s.output()), std::vector<int>{});
    EXPECT_NE(colourCodes(reference.output()), std::vector<int>{}) << "the check itself sees colours";
}

INSTANTIATE_TEST_SUITE_P(Ways, NoColours,
                         ::testing::Values(Colourless{"NoColor", {"NO_COLOR=1", "TERM=xterm"}},
                                           Colourless{"Vt100", {"NO_COLOR=", "TERM=vt100"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xo_e2e
