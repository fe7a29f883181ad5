#include "tty.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "ansi.h"

namespace term {

namespace {

termios savedModes;                   // the modes found at start
termios gameModes;                    // the modes while the game runs
volatile sig_atomic_t haveModes = 0;  // standard input is a terminal we changed
volatile sig_atomic_t isOpen = 0;     // between ttyOpen and ttyClose
volatile sig_atomic_t resized = 0;    // SIGWINCH since the last repaint
volatile sig_atomic_t resumed = 0;    // SIGCONT since the last repaint
int wakePipe[2] = {-1, -1};           // signal handlers poke the key reader here
void (*exitHook)() = nullptr;

constexpr int FATAL_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Only async-signal-safe calls from here on, until the handlers end.
void restoreModes() {
    if (haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

void resetColors() {
    const ssize_t ignored = write(STDOUT_FILENO, ansi::RESET_COLORS, std::strlen(ansi::RESET_COLORS));
    (void)ignored;
}

void wake(volatile sig_atomic_t& flag) {
    const int saved = errno;
    flag = 1;
    const char byte = 0;
    const ssize_t ignored = write(wakePipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

void onFatal(int sig) {
    // SA_RESETHAND has put the default action back: re-raised, it ends us as the
    // shell expects (130 for Ctrl+C) and a crash still dumps core.
    if (isOpen) {
        restoreModes();
        resetColors();
    }
    raise(sig);
}

void onSuspend(int) {
    const int saved = errno;
    restoreModes();
    resetColors();
    // Stop for real with the default action; SIGCONT's handler takes it from there.
    signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);
    sigprocmask(SIG_BLOCK, &tstp, nullptr);
    struct sigaction again {};
    again.sa_handler = onSuspend;
    sigemptyset(&again.sa_mask);
    sigaction(SIGTSTP, &again, nullptr);
    errno = saved;
}

void onContinue(int) {
    if (haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &gameModes);
    wake(resumed);
}

void onResize(int) { wake(resized); }

void handle(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

void atExit() {
    if (exitHook) exitHook();
}

}  // namespace

void ttyOpen(void (*onExit)()) {
    if (tcgetattr(STDIN_FILENO, &savedModes) == 0) {
        gameModes = savedModes;
        // Keys one at a time and unechoed; Ctrl+C and Ctrl+Z keep their meaning,
        // Enter arrives as the CR it is, Ctrl+S and Ctrl+Q are plain keys.
        gameModes.c_lflag &= ~(ICANON | ECHO);
        gameModes.c_iflag &= ~(ICRNL | IXON);
        gameModes.c_cc[VMIN] = 1;
        gameModes.c_cc[VTIME] = 0;
        haveModes = tcsetattr(STDIN_FILENO, TCSANOW, &gameModes) == 0;
    }
    if (pipe(wakePipe) == 0) {
        for (int fd : wakePipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        for (int fd : wakePipe) fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    isOpen = 1;
    exitHook = onExit;
    std::atexit(atExit);

    for (int sig : FATAL_SIGNALS) handle(sig, onFatal, SA_RESETHAND);
    handle(SIGTSTP, onSuspend, 0);
    handle(SIGCONT, onContinue, SA_RESTART);
    handle(SIGWINCH, onResize, SA_RESTART);
    signal(SIGPIPE, SIG_IGN);  // a closed output shows as a failed write instead
}

void ttyClose(const std::string& lastFrame) {
    if (!isOpen) return;
    const bool written = writeAll(STDOUT_FILENO, lastFrame + ansi::RESET_COLORS);
    isOpen = 0;
    restoreModes();
    if (!written) ttyFail("output");
}

void ttyFail(const char* what) {
    isOpen = 0;
    restoreModes();
    resetColors();
    std::string message = std::string("x-and-0: ") + what + " closed\n";
    const ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
    (void)ignored;
    _exit(1);
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ttySize(int& columns, int& rows) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 && ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0)
        return false;
    if (size.ws_col == 0 || size.ws_row == 0) return false;
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

int ttyWakeFd() { return wakePipe[0]; }

bool ttyTakeResized() {
    const bool was = resized;
    resized = 0;
    return was;
}

bool ttyTakeResumed() {
    const bool was = resumed;
    resumed = 0;
    return was;
}

}  // namespace term
