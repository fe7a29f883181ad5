// A terminal that claims 65535x65535, as a misbehaving one may (or anyone
// with a pty): the game's memory stays small, comes back when the size does,
// and the game plays on.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "game_screen.h"

namespace xo_e2e {
namespace {

// A field of /proc/PID/status in kB, such as "VmRSS".
long statusKb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    ADD_FAILURE() << "no " << field << " for " << pid;
    return -1;
}

// Sets the size on the game's side of the pty, which the driver's model
// screen cannot follow to 65535x65535, and waits for the game to repaint.
void claimSize(e2e::PtySession& s, int cols, int rows) {
    const int tty = open(("/proc/" + std::to_string(s.pid()) + "/fd/0").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(tty, 0);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    ASSERT_EQ(ioctl(tty, TIOCSWINSZ, &size), 0);
    close(tty);
    s.signal(SIGWINCH);  // the kernel sent one too; this one lets the driver wait for the repaint
    s.waitUntilReading();
}

TEST(HugeTerminal, MemoryStaysSmallComesBackAndTheGamePlaysOn) {
    e2e::Options options = gameOptions();
    options.env.push_back("TERM=screen");  // no BCE: the most there is to paint
    e2e::PtySession s(options);
    waitForTitle(s);
    const long atStart = statusKb(s.pid(), "VmRSS");

    claimSize(s, 65535, 65535);
    const long peak = statusKb(s.pid(), "VmHWM");
    EXPECT_LT(peak - atStart, 8 * 1024) << "kB more at the peak than at the start";

    // Freed memory may stay with the allocator for reuse, a megabyte or two.
    // (AddressSanitizer holds freed memory back on purpose, to catch its reuse.)
    claimSize(s, 80, 24);
#ifndef XO_SANITIZED
    EXPECT_LT(statusKb(s.pid(), "VmRSS") - atStart, 4 * 1024) << "kB kept after the size came back";
#endif
    EXPECT_TRUE(shows(s, titleLayout()));
    s.press(" ", 0, 2, " ROUND 1 ");
    EXPECT_TRUE(shows(s, BoardView::start(1, nullptr).layout()));
}

}  // namespace
}  // namespace xo_e2e
