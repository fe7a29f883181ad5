#include "posix/tty.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include "posix/ansi.h"
#include "posix/clock.h"
#include "posix/ready.h"

namespace term {

namespace {

enum State : int { Closed, Running, Leaving };

termios savedModes;                             // the modes found at start
termios gameModes;                              // the modes while the game runs
volatile sig_atomic_t haveModes = 0;            // standard input is a terminal we changed
volatile sig_atomic_t state = Closed;           // Running between ttyOpen and the way out
volatile sig_atomic_t resized = 0;              // SIGWINCH since the last repaint
volatile sig_atomic_t resumed = 0;              // SIGCONT since the last repaint
volatile sig_atomic_t stopsItself = 0;          // continued in the background, it stops again
int wakePipe[2] = {-1, -1};                     // signal handlers poke the key reader here
void (*exitHook)() = nullptr;                   // the console's last frame, at the normal end
char leaveBytes[2][64];                         // modes off, colours reset and caret below the drawing
volatile sig_atomic_t leaveLength[2] = {0, 0};  // the length of each of the two
volatile sig_atomic_t leaveSlot = 0;            // the one of the two that handlers read
alignas(16) char altStack[64 * 1024];           // where a crash on a full stack is handled
const char* modesOff = "";                      // switches off what the game switched on
int keptInk = -1;                               // ttyKeepBelow's last word, for a change of modesOff
int keptRows = 0;

// How long a way out waits on a terminal that takes no output, and again once
// what it held back is dropped: a signal ends the game within a second.
constexpr int LEAVE_WAIT_MS = 500;
constexpr int FLUSHED_WAIT_MS = 250;

// Only async-signal-safe calls from here on, until the handlers end.

// Writes all of `bytes`, waiting out a full non-blocking terminal for at most
// `waitMs` in all (-1: for ever). False with errno telling why when it fails.
bool writeWaiting(int fd, const char* bytes, size_t length, int waitMs) {
    const Millis deadline = monotonicMillis() + waitMs;
    size_t done = 0;
    while (done < length) {
        const ssize_t n = write(fd, bytes + done, length - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        // The two are one on every system we know; POSIX lets them differ.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        const int left = waitMs < 0 ? -1 : static_cast<int>(deadline - monotonicMillis());
        if (waitMs >= 0 && left <= 0) {
            errno = ETIMEDOUT;
            return false;
        }
        Readiness ready;
        if (waitReady(fd, true, -1, left, ready) < 0 && errno != EINTR) return false;
    }
    return true;
}

// The same within `waitMs` even where writes block: the descriptor is
// non-blocking for the while. That flag belongs to the open file, which the
// shell shares, so it is put back before anything else can run.
bool writeBounded(int fd, const char* bytes, size_t length, int waitMs) {
    const int flags = fcntl(fd, F_GETFL);
    const bool switched = flags != -1 && !(flags & O_NONBLOCK) && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
    const bool written = writeWaiting(fd, bytes, length, waitMs);
    const int error = errno;
    if (switched) fcntl(fd, F_SETFL, flags);
    errno = error;
    return written;
}

void restoreModes() {
    if (haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

// Once the bytes that switch the mouse off are out: what the terminal sent and
// the game never read (a release, a second click, a late reply) is dropped, so
// that none of it reaches the shell as typed text.
void dropInput() {
    if (haveModes) tcflush(STDIN_FILENO, TCIFLUSH);
}

// Whether the game's process group holds the terminal. A stop for reading or
// changing a terminal that another group holds leaves that terminal alone.
bool inForeground() {
    const pid_t holder = tcgetpgrp(haveModes ? STDIN_FILENO : STDOUT_FILENO);
    return holder == -1 || holder == getpgrp();
}

// Back to the modes found, colours reset, caret at column 0 below the drawing,
// as far as the terminal takes it. When the game ends and the terminal takes
// nothing, the frame it holds back is dropped, as the terminal itself drops
// output on Ctrl+C, so that the colour reset gets through once it reads again.
void leave(bool ending) {
    restoreModes();
    const int slot = leaveSlot;
    std::atomic_signal_fence(std::memory_order_acquire);
    const char* bytes = leaveBytes[slot];
    const size_t length = static_cast<size_t>(leaveLength[slot]);
    if (!writeBounded(STDOUT_FILENO, bytes, length, LEAVE_WAIT_MS) && ending && errno == ETIMEDOUT) {
        tcflush(STDOUT_FILENO, TCOFLUSH);
        writeBounded(STDOUT_FILENO, bytes, length, FLUSHED_WAIT_MS);
    }
    dropInput();
}

void wake(volatile sig_atomic_t& flag) {
    flag = 1;
    const char byte = 0;
    const ssize_t ignored = write(wakePipe[1], &byte, 1);
    (void)ignored;
}

void setBlocked(int sig, int how) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(how, &set, nullptr);
}

// Every other signal waits while this runs: no SIGCONT puts game mode back
// half-way through, no second fatal signal writes over the first.
void onFatal(int sig) {
    if (state != Closed) leave(true);
    state = Closed;
    // SA_RESETHAND has put the default action back: delivered now, it ends us
    // as the shell expects (130 for Ctrl+C) and a crash still dumps core.
    raise(sig);
    setBlocked(sig, SIG_UNBLOCK);
}

void handle(int sig, void (*handler)(int), int flags, const sigset_t& mask) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    action.sa_mask = mask;
    sigaction(sig, &action, nullptr);
}

// The stops: Ctrl+Z, and SIGTTIN and SIGTTOU sent to the game as a shell's
// `kill -TTOU` does. The last two restart what they interrupt, so that the
// change to game mode they may stop at start is made once continued.
int stopFlags(int sig) { return sig == SIGTSTP ? 0 : SA_RESTART; }

void onSuspend(int sig);

// With SIGCONT held back, so a SIGCONT racing the stop cannot put game mode
// back just before we stop.
void watchStop(int sig) {
    sigset_t cont;
    sigemptyset(&cont);
    sigaddset(&cont, SIGCONT);
    handle(sig, onSuspend, stopFlags(sig), cont);
}

// Any stop leaves the terminal as found first, unless the stop came because
// the game touched a terminal another group holds, or stopped itself there;
// once continued in the foreground, game mode comes back.
void onSuspend(int sig) {
    const int saved = errno;
    if (state != Closed && inForeground()) leave(false);
    // Stop for real with the default action. Where the stop is discarded (an
    // orphaned process group, e.g. when the game leads its session), raise
    // returns at once and the game carries on.
    signal(sig, SIG_DFL);
    setBlocked(sig, SIG_UNBLOCK);
    raise(sig);
    setBlocked(sig, SIG_BLOCK);
    watchStop(sig);
    if (state == Running && haveModes && inForeground()) tcsetattr(STDIN_FILENO, TCSANOW, &gameModes);
    wake(resumed);
    errno = saved;
}

// Continued in the foreground (`fg`, or a SIGCONT from elsewhere while in
// front): game mode and a full repaint. Continued while another group holds
// the terminal (`bg`, or a SIGCONT while the shell has it), the game stops
// again at once, as a full-screen program must: the shell's `fg` continues
// only a stopped job, and a running one would never learn that it is in
// front again. The SIGTTOU goes to the whole group, as the terminal's would,
// and is held back until this handler returns.
void onContinue(int) {
    const int saved = errno;
    const bool inFront = inForeground();
    if (state == Running && !inFront && stopsItself) {
        kill(0, SIGTTOU);
    } else {
        if (state == Running && haveModes && inFront) tcsetattr(STDIN_FILENO, TCSANOW, &gameModes);
        wake(resumed);
    }
    errno = saved;
}

void onResize(int) {
    const int saved = errno;
    wake(resized);
    errno = saved;
}

// Whether a signal's default action ends the process: all but those that stop
// it or are ignored by default, and the two that cannot be caught.
bool endsProcess(int sig) {
    switch (sig) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
#ifdef SIGINFO
    case SIGINFO:  // the BSDs' and macOS's Ctrl+T, ignored by default
#endif
        return false;
    case SIGPIPE:
        return false;  // ignored: a closed output shows as a failed write instead
    default:
        return true;
    }
}

// The signals numbered below NSIG, a name every system we know has though
// POSIX does not.
#ifdef NSIG
constexpr int SIGNALS_BELOW = NSIG;
#else
constexpr int SIGNALS_BELOW = 65;
#endif

bool ignoredAtStart(int sig) {
    struct sigaction old {};
    return sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

void watchSignals() {
    stack_t stack{};
    stack.ss_sp = altStack;
    stack.ss_size = sizeof altStack;
    sigaltstack(&stack, nullptr);

    sigset_t all;
    sigfillset(&all);
    // Every signal by number, as each system has its own besides POSIX's
    // (SIGPWR, SIGSTKFLT, SIGEMT...); the C library's own refuse and stay as
    // they are. One ignored by whoever started us (nohup) stays ignored.
    auto watch = [&all](int sig) {
        if (endsProcess(sig) && !ignoredAtStart(sig))
            handle(sig, onFatal, static_cast<int>(SA_RESETHAND | SA_ONSTACK), all);
    };
    for (int sig = 1; sig < SIGNALS_BELOW; sig++) watch(sig);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    // The real-time ones, which FreeBSD numbers past NSIG.
    for (int sig = SIGRTMIN > SIGNALS_BELOW ? SIGRTMIN : SIGNALS_BELOW; sig <= SIGRTMAX; sig++) watch(sig);
#endif

    // Ctrl+Z always suspends; the two others stay ignored where whoever
    // started us ignores them, to let a background job draw.
    watchStop(SIGTSTP);
    for (int sig : {SIGTTIN, SIGTTOU})
        if (!ignoredAtStart(sig)) watchStop(sig);
    stopsItself = !ignoredAtStart(SIGTTOU);
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) sigaddset(&stops, sig);
    handle(SIGCONT, onContinue, SA_RESTART, stops);
    sigset_t none;
    sigemptyset(&none);
    // No POSIX.1-2017 name either, but every system with TIOCGWINSZ has it.
    handle(SIGWINCH, onResize, SA_RESTART, none);
    signal(SIGPIPE, SIG_IGN);
}

void openWakePipe() {
    if (pipe(wakePipe) != 0) ttyDie(std::string("cannot watch for signals: ") + std::strerror(errno));
    // The key reader waits on it with select(2), whose sets end at FD_SETSIZE:
    // with every descriptor below taken (by whatever started us), say so.
    if (!selectable(wakePipe[0]))
        ttyDie("cannot watch for signals: descriptor " + std::to_string(wakePipe[0]) +
               " is beyond select()'s FD_SETSIZE (" + std::to_string(FD_SETSIZE) + ")");
    for (int fd : wakePipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    for (int fd : wakePipe) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

void enterGameModes() {
    if (tcgetattr(STDIN_FILENO, &savedModes) != 0) return;
    gameModes = savedModes;
    // Keys one at a time and unechoed; Ctrl+C and Ctrl+Z keep their meaning,
    // Enter arrives as the CR it is, Ctrl+S and Ctrl+Q are plain keys.
    gameModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    gameModes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IGNCR | INLCR | IXON);
    // The renderer moves with CR; left turned into a newline, it would move down too.
    gameModes.c_oflag &= ~static_cast<tcflag_t>(OCRNL);
#ifdef NOKERNINFO
    // Ctrl+T on the BSDs and macOS: the tty would print its status line into
    // the drawing. The SIGINFO that comes with it is ignored.
    gameModes.c_lflag |= NOKERNINFO;
#endif
    gameModes.c_cc[VMIN] = 1;
    gameModes.c_cc[VTIME] = 0;
    // Recorded before the change, so that a signal just after it still undoes
    // it; undoing a change that failed does no harm.
    std::atomic_signal_fence(std::memory_order_release);
    haveModes = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &gameModes) != 0) haveModes = 0;
}

void atExit() {
    if (exitHook) exitHook();
}

// Signals held back while the main line leaves, so no handler leaves twice.
void blockSignals(sigset_t* was = nullptr) {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, was);
}

// Read and cleared with signals held back: one that sets it in between is not lost.
bool take(volatile sig_atomic_t& flag) {
    sigset_t was;
    blockSignals(&was);
    const bool set = flag;
    flag = 0;
    sigprocmask(SIG_SETMASK, &was, nullptr);
    return set;
}

}  // namespace

// A closed 0, 1 or 2 would be taken by a file or pipe of our own, which the
// game would then read as its keys or draw into.
void ttyKeepDescriptors() {
    bool stdoutClosed = false;
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) _exit(1);
        stdoutClosed = stdoutClosed || fd == STDOUT_FILENO;
    }
    // Nothing could be shown: end before the terminal is touched.
    if (stdoutClosed) ttyFail("output");
}

void ttyOpen(void (*onExit)()) {
    ttyKeepBelow(-1, 0);
    openWakePipe();
    exitHook = onExit;
    std::atexit(atExit);
    // Handlers first: from the moment the modes change, every way out undoes them.
    state = Running;
    watchSignals();
    enterGameModes();
}

void ttyClose(const std::string& lastFrame, void (*awaitReply)()) {
    if (state != Running) return;
    state = Leaving;
    // Where the keys come from the terminal, it may still send reports it made
    // before it read the modes off: what it sends up to its answer is dropped.
    const bool ask = haveModes && awaitReply && isatty(STDOUT_FILENO);
    const bool written = writeAll(
        STDOUT_FILENO, lastFrame + modesOff + ansi::RESET_COLORS + (ask ? ansi::STATUS_REQUEST : ""));
    const int error = errno;
    if (written && ask) awaitReply();
    // The modes and their record change together: a signal in between would leave again.
    sigset_t was;
    blockSignals(&was);
    dropInput();
    restoreModes();
    state = Closed;
    sigprocmask(SIG_SETMASK, &was, nullptr);
    if (!written) ttyOutputFailed(error);
}

void ttyDie(const std::string& message) {
    blockSignals();
    if (state != Closed) leave(true);
    state = Closed;
    const std::string line = "x-and-0: " + message + "\n";
    writeBounded(STDERR_FILENO, line.data(), line.size(), LEAVE_WAIT_MS);
    _exit(1);
}

void ttyFail(const char* what) { ttyDie(std::string(what) + " closed"); }

void ttyKeepModesOff(const char* bytes) {
    modesOff = bytes;
    ttyKeepBelow(keptInk, keptRows);
}

void ttyOutputFailed(int error) {
    // A reader gone or a terminal hung up (EIO here, ENXIO elsewhere) closed it;
    // anything else is a fault worth naming.
    if (error == EPIPE || error == EIO || error == ENXIO) ttyFail("output");
    ttyDie(std::string("output failed: ") + std::strerror(error));
}

void ttyKeepBelow(int inkBottom, int rows) {
    keptInk = inkBottom;
    keptRows = rows;
    std::string bytes = std::string(modesOff) + ansi::RESET_COLORS;
    // Past the bottom row the terminal scrolls one line, so that nothing drawn
    // is left on the caret's row. Before anything is drawn the caret stays.
    if (inkBottom >= 0 && inkBottom < rows)
        bytes += ansi::cup(0, inkBottom);
    else if (inkBottom >= 0)
        bytes += ansi::cup(0, rows - 1) + ansi::LF;
    const int slot = 1 - leaveSlot;
    if (bytes.size() > sizeof leaveBytes[slot]) return;
    bytes.copy(leaveBytes[slot], bytes.size());
    leaveLength[slot] = static_cast<sig_atomic_t>(bytes.size());
    // The bytes are in place before a handler can find the slot.
    std::atomic_signal_fence(std::memory_order_release);
    leaveSlot = slot;
}

bool writeAll(int fd, const std::string& bytes) { return writeWaiting(fd, bytes.data(), bytes.size(), -1); }

bool ttyLineFeedReturns() {
    termios modes{};
    return tcgetattr(STDOUT_FILENO, &modes) == 0 && (modes.c_oflag & OPOST) && (modes.c_oflag & ONLCR);
}

// TIOCGWINSZ is no POSIX.1-2017 name (POSIX.1-2024 has tcgetwinsize), but
// Linux, macOS and the BSDs all have it, with this meaning.
bool ttySize(int& columns, int& rows) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 && ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0)
        return false;
    if (size.ws_col == 0 || size.ws_row == 0) return false;
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

bool ttyInForeground() { return inForeground(); }

int ttyWakeFd() { return wakePipe[0]; }

bool ttyTakeResized() { return take(resized); }

bool ttyTakeResumed() { return take(resumed); }

}  // namespace term
