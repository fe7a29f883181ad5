// The waits of the key reader and of the writer, on a real terminal (a pty):
// select(2), where macOS's poll(2) would answer POLLNVAL for the terminal at
// once. Run once more with poll() answering so (tests/e2e), where a wait on
// the terminal that used it would not wait.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "posix/clock.h"
#include "posix/keys.h"
#include "posix/ready.h"

namespace {

using term::Millis;

class TerminalWait : public ::testing::Test {
protected:
    void SetUp() override {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        ASSERT_TRUE(isatty(terminal));
        termios modes{};
        ASSERT_EQ(tcgetattr(terminal, &modes), 0);
        modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);  // a byte is there to read at once
        ASSERT_EQ(tcsetattr(terminal, TCSANOW, &modes), 0);
        ASSERT_EQ(pipe(wake), 0);
    }
    void TearDown() override {
        for (int fd : {master, terminal, wake[0], wake[1]})
            if (fd >= 0) close(fd);
    }
    // Waits, bounded, until the byte typed at the master can be read.
    void typeAndWait(const char* byte) {
        ASSERT_EQ(write(master, byte, 1), 1);
        term::Readiness ready;
        ASSERT_EQ(term::waitReady(terminal, false, -1, 5000, ready), 1);
    }

    int master = -1;
    int terminal = -1;
    int wake[2] = {-1, -1};
};

TEST_F(TerminalWait, WaitsItsTimeWhileNothingComes) {
    term::TerminalSource source(terminal);
    source.setWakeFd(wake[0]);
    term::KeySource::Ready ready;
    EXPECT_EQ(source.wait(0, ready), 0);
    EXPECT_FALSE(ready.bytes || ready.wake);
    EXPECT_FALSE(source.pending());
    // The lone Esc's wait: it lasts, never ends at once.
    const Millis before = term::monotonicMillis();
    EXPECT_EQ(source.wait(term::ESC_WAIT, ready), 0);
    EXPECT_GE(term::monotonicMillis() - before, term::ESC_WAIT);
}

TEST_F(TerminalWait, TheTerminalAndTheWakeUpPipeBothReady) {
    term::TerminalSource source(terminal);
    source.setWakeFd(wake[0]);
    typeAndWait("k");
    ASSERT_EQ(write(wake[1], "", 1), 1);
    term::KeySource::Ready ready;
    EXPECT_EQ(source.wait(-1, ready), 2);
    EXPECT_TRUE(ready.bytes);
    EXPECT_TRUE(ready.wake);
    EXPECT_TRUE(source.pending());

    unsigned char byte = 0;
    EXPECT_EQ(source.read(&byte, 1), 1);
    EXPECT_EQ(byte, 'k');
    EXPECT_EQ(source.wait(-1, ready), 1);  // the wake-up alone now
    EXPECT_FALSE(ready.bytes);
    EXPECT_TRUE(ready.wake);
    EXPECT_FALSE(source.pending());
}

// The writer's wait: a terminal that takes no more is waited for, and is
// ready again once its side has read.
TEST_F(TerminalWait, AFullTerminalIsWaitedForUntilItReads) {
    ASSERT_EQ(fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK), 0);
    ASSERT_EQ(fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK), 0);
    // Full once what the tty holds has moved on to the master's side and
    // still nothing more goes in.
    const std::string block(4096, 'x');
    term::Readiness ready;
    bool full = false;
    for (int tries = 0; tries < 100 && !full; tries++) {
        while (write(terminal, block.data(), block.size()) > 0) {
        }
        ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << std::strerror(errno);
        full = term::waitReady(terminal, true, -1, 50, ready) == 0;
    }
    ASSERT_TRUE(full) << "the terminal always took more";
    EXPECT_FALSE(ready.fd);

    char drained[4096];
    const auto giveUp = term::monotonicMillis() + 5000;
    int n = 0;
    while (n == 0 && term::monotonicMillis() < giveUp) {
        while (read(master, drained, sizeof drained) > 0) {
        }
        n = term::waitReady(terminal, true, -1, 10, ready);
    }
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(ready.fd);
}

// A set holds descriptors below FD_SETSIZE only: one at or past it is refused,
// as the terminal or as the wake-up, and never written into a set.
TEST_F(TerminalWait, ADescriptorAtFdSetSizeIsRefused) {
    EXPECT_TRUE(term::selectable(FD_SETSIZE - 1));
    EXPECT_FALSE(term::selectable(FD_SETSIZE));
    EXPECT_FALSE(term::selectable(-1));
    term::Readiness ready;
    for (const auto& [fd, wakeFd] :
         {std::pair{FD_SETSIZE, -1}, {terminal, FD_SETSIZE}, {FD_SETSIZE + 64, -1}}) {
        errno = 0;
        EXPECT_EQ(term::waitReady(fd, false, wakeFd, 0, ready), -1) << fd << " and " << wakeFd;
        EXPECT_EQ(errno, EINVAL) << fd << " and " << wakeFd;
    }
    term::TerminalSource source(FD_SETSIZE);
    term::KeySource::Ready keys;
    errno = 0;
    EXPECT_EQ(source.wait(0, keys), -1);
    EXPECT_EQ(errno, EINVAL);
}

}  // namespace
