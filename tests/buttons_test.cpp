// The buttons on the title act as a button does: the mouse goes down and comes
// up on the same one. A press alone, or a press and release on different
// places, does nothing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game.h"
#include "screen_console.h"

namespace {

using term::Event;

const Event onLeave = Event::ofClick(23, 2);   // |LEAVE - Esc| on the title's row 2
const Event offLeave = Event::ofClick(18, 2);  // between the two buttons
const Event onPlay = Event::ofClick(5, 2);

Event releaseOf(const Event& press) { return Event::ofRelease(press.x, press.y); }

std::string row(int y) {
    std::string text;
    for (int x = 0; x < 44; x++) text += screen_console::screen().at(x, y).ch;
    return text;
}

int play(const std::vector<Event>& events) {
    screen_console::script(events);
    char name[] = "x-and-0";
    char* argv[] = {name, nullptr};
    return xo::run(1, argv);
}

TEST(Buttons, LeaveActsOnTheReleaseOnIt) {
    EXPECT_EQ(play({onLeave, releaseOf(onLeave)}), 0);
    EXPECT_NE(row(11).find("Bye, bye ! <3"), std::string::npos);
}

TEST(Buttons, NothingWithoutAPressAndAReleaseOnTheSameButton) {
    const std::vector<std::vector<Event>> tries = {
        {onLeave},                       // held down
        {onLeave, releaseOf(offLeave)},  // slid off
        {offLeave, releaseOf(onLeave)},  // slid on
        {onPlay, releaseOf(onLeave)},    // from one button to the other
        {releaseOf(onLeave)},            // a release with no press
    };
    for (const auto& events : tries) {
        EXPECT_THROW(play(events), screen_console::ScriptEnded);
        EXPECT_EQ(row(11), std::string(44, ' ')) << "no farewell";
        EXPECT_NE(row(2).find("|LEAVE - Esc|"), std::string::npos) << "still the title";
    }
}

}  // namespace
