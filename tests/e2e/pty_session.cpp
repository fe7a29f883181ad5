#include "pty_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Records the supervisor sends up the status pipe.
enum Record : int { kPid = 1, kWaitStatus = 2, kExecFailed = 3 };

void writeRecord(int fd, int kind, int value) {
    int rec[2] = {kind, value};
    ssize_t n;
    do {
        n = write(fd, rec, sizeof rec);
    } while (n < 0 && errno == EINTR);
}

void setCloexec(int fd) { fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC); }

std::string utf8(uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

std::string quoted(std::string_view bytes) {
    std::string s = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            s += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            s += buf;
        }
    }
    return s + "\"";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Only what is async-signal-safe runs between fork and exec.
[[noreturn]] void runSupervisor(const Options& opt, char* const* argv, char* const* envp, int slave,
                                int stdinRead, int stderrWrite, int statusWrite) {
    // A session of its own with the pty as controlling terminal, like a login
    // shell. The program then runs in a process group of its own, in the
    // foreground, whose parent (this process) is in the same session: so its
    // group is not orphaned and Ctrl+Z really stops it, as under a shell.
    // In session-leader mode the program takes the terminal itself instead.
    if (!opt.sessionLeader) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
    }

    // Closed by a successful exec; an errno comes through it otherwise.
    int execCheck[2];
    if (pipe2(execCheck, O_CLOEXEC) != 0) _exit(1);
    pid_t child = fork();
    if (child == 0) {
        close(execCheck[0]);
        if (opt.sessionLeader) {
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
        } else {
            setpgid(0, 0);
            sigset_t ttou;
            sigemptyset(&ttou);
            sigaddset(&ttou, SIGTTOU);
            sigprocmask(SIG_BLOCK, &ttou, nullptr);
            tcsetpgrp(slave, getpid());
        }
        for (int sig = 1; sig < NSIG; ++sig) {
            if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        rlimit noCore{0, 0};  // a re-raised SIGQUIT or SIGSEGV leaves no core file
        setrlimit(RLIMIT_CORE, &noCore);

        dup2(opt.stdinFromPipe ? stdinRead : slave, 0);
        dup2(slave, 1);
        dup2(stderrWrite, 2);
        if (opt.closedStdin) close(0);
        if (opt.output == Output::Closed) close(1);
        if (opt.output == Output::Full) {
            const int full = open("/dev/full", O_WRONLY);
            if (full < 0 || dup2(full, 1) != 1) _exit(126);
            close(full);
        }
        if (opt.output == Output::ReaderGone) {
            int widowed[2];
            if (pipe(widowed) != 0 || dup2(widowed[1], 1) != 1) _exit(126);
            close(widowed[0]);
            close(widowed[1]);
        }
        if (opt.nonBlocking) fcntl(1, F_SETFL, fcntl(1, F_GETFL) | O_NONBLOCK);
        if (opt.openFilesLimit > 0) {
            rlimit files{rlim_t(opt.openFilesLimit), rlim_t(opt.openFilesLimit)};
            setrlimit(RLIMIT_NOFILE, &files);
        }
        int execError = execCheck[1];
        if (opt.takenBelow > 0) {
            // Every descriptor from 3 up takes /dev/null where it is free or
            // would close at exec; the one that tells of a failed exec moves above.
            execError = fcntl(execCheck[1], F_DUPFD_CLOEXEC, opt.takenBelow);
            const int null = open("/dev/null", O_RDONLY);
            for (int fd = 3; fd < opt.takenBelow; fd++) {
                const int flags = fcntl(fd, F_GETFD);
                if (fd != null && (flags == -1 || (flags & FD_CLOEXEC))) dup2(null, fd);
            }
        }
        if (opt.user > 0 && getuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(opt.user) != 0 || setuid(opt.user) != 0)) {
            int err = errno;
            ssize_t ignored = write(execError, &err, sizeof err);
            (void)ignored;
            _exit(127);
        }
        execvpe(argv[0], argv, envp);
        int err = errno;
        ssize_t ignored = write(execError, &err, sizeof err);
        (void)ignored;
        _exit(127);
    }
    // Both sides, whichever runs first; a session leader makes its own group.
    if (!opt.sessionLeader) setpgid(child, child);
    close(execCheck[1]);
    if (stdinRead >= 0) close(stdinRead);
    close(stderrWrite);
    // Only the session leader gets SIGHUP when the terminal hangs up; staying
    // alive lets the program meet the hang-up as end of input.
    signal(SIGHUP, SIG_IGN);
    int err = 0;
    ssize_t n;
    do {
        n = read(execCheck[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    writeRecord(statusWrite, n == sizeof err ? kExecFailed : kPid, n == sizeof err ? err : child);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(child, &status, WUNTRACED | WCONTINUED);
        if (r < 0) {
            if (errno == EINTR) continue;
            _exit(1);
        }
        writeRecord(statusWrite, kWaitStatus, status);
        if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
    }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Pos& p) {
    return out << "(row " << p.row << ", column " << p.col << ")";
}

std::string ExitStatus::describe() const {
    if (exited) return "exit status " + std::to_string(code);
    if (signaled)
        return std::string("killed by signal ") + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return "still running";
}

struct SessionCallbacks {
    static int settermprop(VTermProp prop, VTermValue* val, void* user) {
        auto* s = static_cast<PtySession*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) s->cursorVisible_ = val->boolean != 0;
        if (prop == VTERM_PROP_MOUSE) s->mouseMode_ = val->number;
        return 1;
    }
    static int pushline(int, const VTermScreenCell*, void* user) {
        ++static_cast<PtySession*>(user)->scrolled_;
        return 1;
    }
    static void output(const char* bytes, size_t len, void* user) {
        // The terminal's answers to queries, and its mouse reports, go back to
        // the program; libvterm gives each whole.
        auto* s = static_cast<PtySession*>(user);
        std::string out(bytes, len);
        if (out == "\x1b[0n") {  // the answer to a status request
            if (!s->opt_.answersStatus) return;
            out = s->opt_.beforeStatusAnswer + out;
        }
        if (s->master_ >= 0) {
            ssize_t n = write(s->master_, out.data(), out.size());
            (void)n;
        }
    }
};

namespace {
VTermScreenCallbacks screenCallbacks() {
    VTermScreenCallbacks cb{};
    cb.settermprop = &SessionCallbacks::settermprop;
    cb.sb_pushline = &SessionCallbacks::pushline;
    return cb;
}
const VTermScreenCallbacks kScreenCallbacks = screenCallbacks();
}  // namespace

PtySession::PtySession(Options options) : opt_(std::move(options)) {
    if (opt_.argv.empty()) throw std::invalid_argument("PtySession: no program to run");
    // A write to a program that has gone must fail, not kill the test.
    ::signal(SIGPIPE, SIG_IGN);

    rows_ = opt_.rows;
    cols_ = opt_.cols;
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &SessionCallbacks::output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
    vterm_screen_reset(screen_, 1);

    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(cols_);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
        shutDown();
        throw std::runtime_error(std::string("openpty: ") + strerror(errno));
    }
    setCloexec(master_);
    setCloexec(slave_);
    if (opt_.setModes) {
        termios t{};
        tcgetattr(slave_, &t);
        opt_.setModes(t);
        tcsetattr(slave_, TCSANOW, &t);
    }
    tcgetattr(slave_, &initialModes_);

    int stdinP[2] = {-1, -1}, errP[2], statusP[2];
    if ((opt_.stdinFromPipe && pipe2(stdinP, O_CLOEXEC) != 0) || pipe2(errP, O_CLOEXEC) != 0 ||
        pipe2(statusP, O_CLOEXEC) != 0) {
        shutDown();
        throw std::runtime_error(std::string("pipe: ") + strerror(errno));
    }

    // Everything the child needs is prepared before fork.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool overridden = false;
        for (const auto& o : opt_.env) overridden |= o.compare(0, name.size() + 1, name + "=") == 0;
        if (!overridden) envStrings.push_back(entry);
    }
    for (const auto& o : opt_.env) envStrings.push_back(o);
    std::vector<char*> envp, argv;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (auto& a : opt_.argv) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t sup = fork();
    if (sup < 0) {
        shutDown();
        throw std::runtime_error(std::string("fork: ") + strerror(errno));
    }
    if (sup == 0) {
        close(master_);
        if (stdinP[1] >= 0) close(stdinP[1]);
        close(errP[0]);
        close(statusP[0]);
        // Drop every other descriptor, such as another session's master,
        // which would keep that terminal from hanging up.
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != slave_ && fd != stdinP[0] && fd != errP[1] && fd != statusP[1]) close(fd);
        }
        runSupervisor(opt_, argv.data(), envp.data(), slave_, stdinP[0], errP[1], statusP[1]);
    }
    supervisor_ = sup;
    if (stdinP[0] >= 0) close(stdinP[0]);
    close(errP[1]);
    close(statusP[1]);
    stdinPipe_ = stdinP[1];
    stderrPipe_ = errP[0];
    statusPipe_ = statusP[0];
    fcntl(stderrPipe_, F_SETFL, O_NONBLOCK);
    fcntl(statusPipe_, F_SETFL, O_NONBLOCK);
    fcntl(master_, F_SETFL, O_NONBLOCK);

    auto deadline = Clock::now() + opt_.timeout;
    try {
        while (pid_ < 0 && !finished_) {
            if (Clock::now() > deadline) fail("the program did not start");
            readStatusPipe(10);
        }
        if (pid_ < 0) fail("the program could not be started");
    } catch (...) {
        shutDown();  // no destructor runs for a constructor that throws
        throw;
    }
}

PtySession::~PtySession() { shutDown(); }

void PtySession::shutDown() {
    if (watched_ > 0) kill(watched_, SIGKILL);
    if (!finished_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        auto deadline = Clock::now() + opt_.timeout;
        while (!finished_ && Clock::now() < deadline) readStatusPipe(10);
    }
    if (supervisor_ > 0) {
        if (!finished_) kill(supervisor_, SIGKILL);
        int st;
        waitpid(supervisor_, &st, 0);
    }
    supervisor_ = -1;
    for (int* fd : {&master_, &slave_, &stdinPipe_, &stderrPipe_, &statusPipe_}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
    if (vt_) vterm_free(vt_);
    vt_ = nullptr;
}

// ---- input ----------------------------------------------------------------

void PtySession::send(std::string_view bytes) {
    markSent();
    int fd = opt_.stdinFromPipe ? stdinPipe_ : master_;
    if (fd < 0) fail("send " + quoted(bytes) + ": the input is closed");
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            pump(1);
            continue;
        }
        if (n < 0) fail("send " + quoted(bytes) + ": " + strerror(errno));
        done += size_t(n);
    }
}

void PtySession::press(std::string_view bytes) {
    if (opt_.sync == Sync::Process) {
        waitUntilReading();
        send(bytes);
        waitUntilReading();
    } else {
        send(bytes);
        pump(0);
    }
}

void PtySession::press(std::string_view bytes, int row, int col, std::string_view expectedText) {
    press(bytes);
    waitForText(row, col, expectedText);
}

void PtySession::click(int row, int col, int button) {
    if (opt_.sync == Sync::Process) waitUntilReading();
    if (!mouseReporting()) fail("a click where the program has not asked for the mouse");
    // The terminal's reports go out through the output callback.
    markSent();
    vterm_mouse_move(vt_, row, col, VTERM_MOD_NONE);
    vterm_mouse_button(vt_, button, true, VTERM_MOD_NONE);
    // The button comes up later, as a person's does: by then the program may
    // have ended, or switched reporting off, and the release is not sent. A
    // button on screen acts on the release, and may end the program.
    if (opt_.sync == Sync::Process) {
        if (!waitUntilReadingUnlessEnded() || !mouseReporting()) return;
        markSent();
    }
    vterm_mouse_button(vt_, button, false, VTERM_MOD_NONE);
    if (opt_.sync == Sync::Process)
        waitUntilReadingUnlessEnded();
    else
        pump(0);
}

bool PtySession::waitUntilReadingUnlessEnded() {
    try {
        waitUntilReading();
        return true;
    } catch (const std::runtime_error&) {
        if (!finished_) throw;
        return false;
    }
}

void PtySession::closeInputPipe() {
    if (stdinPipe_ >= 0) close(stdinPipe_);
    stdinPipe_ = -1;
}

void PtySession::hangUp() {
    pump(0);
    if (master_ >= 0) close(master_);
    master_ = -1;
}

// ---- waiting --------------------------------------------------------------

// The program has dealt with a key when all of this holds at once:
//  - it is asleep in select(2) or poll(2) with an infinite timeout (or in a
//    read(2) of standard input): waiting for the next key. A finite wait is
//    the 50 ms that tells a lone Esc from an escape sequence, so that is not
//    enough;
//  - it has gone to sleep at least once since the key was sent (its count of
//    voluntary context switches grew): without this, a program that has not
//    woken up yet would look as if it had already handled the key;
//  - no input is left unread, and nothing it wrote is still unread on the
//    master: polling the master also flushes the pty's internal buffer, and
//    the program writes each frame before it blocks, so once it is blocked
//    and the master is empty the model screen shows everything.
// Every wait is bounded; the clock only ends a wait, it never decides one.
namespace {

// The C library's select() may be the system's select or its pselect6, as
// its poll() may be poll or ppoll; -2 where the system has no such call.
#if defined(__x86_64__)
constexpr long kRead = 0, kWrite = 1, kPoll = 7, kPpoll = 271, kSelect = 23, kPselect = 270;
#elif defined(__aarch64__)
constexpr long kRead = 63, kWrite = 64, kPoll = -2, kPpoll = 73, kSelect = -2, kPselect = 72;
#else
#error "which system calls wait for a key on this architecture?"
#endif

// A wait for the terminal, with a time-out or without: -1 when `nr` is none.
int waitsOnTheClock(long nr, const unsigned long long (&arg)[6]) {
    if (nr == kPoll) return static_cast<int>(arg[2] & 0xffffffffu) >= 0;  // timeout < 0: infinite
    if (nr == kPpoll) return arg[2] != 0;                                 // no timespec: infinite
    if (nr == kSelect || nr == kPselect) return arg[4] != 0;              // no timeval or timespec: infinite
    return -1;
}

// The system call a process is blocked in, from /proc/PID/syscall; false
// when it is running or not in one.
bool blockedIn(pid_t pid, long* nr, unsigned long long (&arg)[6], std::string* why) {
    const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
    std::string sys = readFile(path);
    if (sys.empty()) {
        *why = "cannot read " + path;
        return false;
    }
    std::istringstream in(sys);
    in >> *nr;
    for (auto& a : arg) in >> std::hex >> a;
    *why = "now: " + sys.substr(0, sys.find('\n'));
    return static_cast<bool>(in);
}

// A process's count of voluntary context switches; false when it is gone.
bool voluntarySwitches(const std::string& dir, unsigned long long* switches) {
    const std::string status = readFile(dir + "/status");
    const auto at = status.find("voluntary_ctxt_switches:");
    if (at == std::string::npos) return false;
    *switches = std::stoull(status.substr(at + std::strlen("voluntary_ctxt_switches:")));
    return true;
}

}  // namespace

bool PtySession::processIsReading(unsigned long long* switches, std::string* why) const {
    const std::string dir = "/proc/" + std::to_string(watched());
    if (!voluntarySwitches(dir, switches)) {
        *why = "cannot read " + dir + "/status";
        return false;
    }
    long nr = -1;
    unsigned long long arg[6] = {};
    if (!blockedIn(watched(), &nr, arg, why)) return false;
    if (nr == kRead ? arg[0] != 0 : waitsOnTheClock(nr, arg) != 0) return false;
    // In the call is not yet asleep in it: a process can be in its select()
    // with a descriptor ready, about to return, when another takes its
    // processor. Asleep, and not woken meanwhile, it waits.
    const std::string stat = readFile(dir + "/stat");
    const auto end = stat.rfind(')');
    unsigned long long after = 0;
    if (end == std::string::npos || end + 2 >= stat.size() || stat[end + 2] != 'S' ||
        !voluntarySwitches(dir, &after) || after != *switches) {
        *why += " (not asleep in it)";
        return false;
    }
    return true;
}

bool PtySession::processIsStopped() const {
    const std::string stat = readFile("/proc/" + std::to_string(watched()) + "/stat");
    const auto end = stat.rfind(')');  // the name in parentheses may hold anything
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
}

bool PtySession::inputPending() const {
    int fd = opt_.stdinFromPipe ? stdinPipe_ : slave_;
    int n = 0;
    if (fd >= 0 && ioctl(fd, FIONREAD, &n) == 0) return n > 0;
    return false;
}

void PtySession::waitUntilReading() { settle(false); }

bool PtySession::waitUntilReadingOrStopped() { return settle(true); }

bool PtySession::settle(bool stopEnds) {
    if (opt_.sync != Sync::Process) {
        pump(0);
        return false;
    }
    auto deadline = Clock::now() + opt_.timeout;
    std::string why;
    for (;;) {
        pump(0);
        readStatusPipe(0);
        if (finished_) fail("the program ended while the test waited for it to read a key");
        unsigned long long sw = 0;
        if (stopEnds && processIsStopped()) {
            // Stopped for good: all it wrote before is in the pty by now.
            pollfd p{master_, POLLIN, 0};
            while (master_ >= 0 && poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) pump(0);
            awaitingWake_ = false;
            return true;
        } else if ((watched_ > 0 ? processIsStopped() : stopped_) && !stopEnds) {
            why = "the program is stopped";
        } else if (!processIsReading(&sw, &why)) {
            // why says where it is
        } else if (awaitingWake_ && sw <= switchesAtSend_) {
            why = "it has not woken since the key was sent";
        } else if (inputPending()) {
            why = "input is still unread";
        } else {
            pollfd p{master_, POLLIN, 0};
            if (master_ < 0 || poll(&p, 1, 0) == 0) {
                awaitingWake_ = false;
                return false;
            }
            continue;  // more output arrived: read it, then look again
        }
        if (Clock::now() > deadline) fail("the program did not come back to wait for a key (" + why + ")");
        pump(1);
    }
}

bool PtySession::waitUntilWaitingOnTheClock() {
    waitFor(
        [&] {
            if (finished_) return true;
            long nr = -1;
            unsigned long long arg[6] = {};
            std::string why;
            if (!blockedIn(watched(), &nr, arg, &why)) return false;
            return waitsOnTheClock(nr, arg) == 1;
        },
        "the program to wait with a time-out");
    return !finished_;
}

void PtySession::waitUntilWriteBlocks() {
    auto deadline = Clock::now() + opt_.timeout;
    std::string why;
    for (;;) {
        readStatusPipe(0);
        if (finished_) fail("the program ended while the test waited for it to block writing");
        long nr = -1;
        unsigned long long arg[6] = {};
        if (blockedIn(watched(), &nr, arg, &why) && nr == kWrite && arg[0] == 1) return;
        if (Clock::now() > deadline) fail("the program did not block writing to its output (" + why + ")");
        readStatusPipe(1);
    }
}

bool PtySession::endsWithin(std::chrono::milliseconds time) {
    auto deadline = Clock::now() + time;
    while (!finished_ && Clock::now() < deadline) readStatusPipe(1);
    return finished_;
}

void PtySession::holdOutput(bool hold) {
    if (tcflow(slave_, hold ? TCOOFF : TCOON) != 0) fail(std::string("tcflow: ") + strerror(errno));
}

void PtySession::waitForText(int r, int c, std::string_view expected) {
    waitFor([&] { return text(r, c, int(expected.size())) == expected; },
            "text " + quoted(expected) + " at row " + std::to_string(r) + ", column " + std::to_string(c));
}

void PtySession::waitFor(const std::function<bool()>& condition, std::string_view what) {
    auto deadline = Clock::now() + opt_.timeout;
    for (;;) {
        pump(0);
        if (condition()) return;
        if (Clock::now() > deadline) fail("timed out waiting for " + std::string(what));
        readStatusPipe(0);
        pump(5);
    }
}

ExitStatus PtySession::waitExit() {
    auto deadline = Clock::now() + opt_.timeout;
    while (!finished_) {
        if (Clock::now() > deadline) fail("the program did not end");
        pump(0);
        readStatusPipe(5);
    }
    // Everything it wrote is in the pty by now.
    if (master_ >= 0) {
        pollfd p{master_, POLLIN, 0};
        while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) pump(0);
    }
    if (stderrPipe_ >= 0) {
        while (Clock::now() < deadline) {
            char buf[4096];
            pollfd p{stderrPipe_, POLLIN, 10};
            poll(&p, 1, 10);
            ssize_t n = read(stderrPipe_, buf, sizeof buf);
            if (n > 0)
                stderr_.append(buf, size_t(n));
            else if (n == 0)
                break;
        }
        close(stderrPipe_);
        stderrPipe_ = -1;
    }
    ExitStatus st;
    if (WIFEXITED(waitStatus_)) {
        st.exited = true;
        st.code = WEXITSTATUS(waitStatus_);
    } else if (WIFSIGNALED(waitStatus_)) {
        st.signaled = true;
        st.signal = WTERMSIG(waitStatus_);
    }
    return st;
}

int PtySession::waitStopped() {
    auto deadline = Clock::now() + opt_.timeout;
    while (!stopped_) {
        if (finished_) fail("the program ended instead of stopping");
        if (Clock::now() > deadline) fail("the program did not stop");
        pump(0);
        readStatusPipe(5);
    }
    pump(0);
    return stopSignal_;
}

void PtySession::markSent() {
    // Taken while the program sleeps, so that the next wait can tell that it
    // woke up and went back to sleep since.
    if (opt_.sync == Sync::Process && !finished_ && !stopped_) {
        unsigned long long sw = 0;
        std::string why;
        processIsReading(&sw, &why);
        switchesAtSend_ = sw;
        awaitingWake_ = true;
    }
}

void PtySession::signal(int sig) {
    if (finished_) fail("cannot signal a program that has ended");
    if (sig == SIGCONT && watched_ <= 0) stopped_ = false;
    markSent();
    if (kill(watched(), sig) != 0) fail(std::string("kill: ") + strerror(errno));
}

void PtySession::resize(int rows, int cols) {
    pump(0);
    markSent();
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    if (ioctl(master_, TIOCSWINSZ, &ws) != 0) fail(std::string("TIOCSWINSZ: ") + strerror(errno));
}

// ---- a program run by another -------------------------------------------------

namespace {

// The parent and the name of a process, from /proc/PID/stat; false when it is gone.
bool parentAndName(pid_t pid, pid_t* parent, std::string* name, char* state) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size()) return false;
    *name = stat.substr(open + 1, close - open - 1);
    *state = stat[close + 2];
    *parent = static_cast<pid_t>(std::atol(stat.c_str() + close + 4));
    return true;
}

}  // namespace

pid_t PtySession::follow(const std::string& name) {
    auto deadline = Clock::now() + opt_.timeout;
    for (;;) {
        // The program's descendants, the tree walked down from it.
        std::vector<pid_t> tree{pid_};
        for (bool grew = true; grew;) {
            grew = false;
            if (DIR* proc = opendir("/proc")) {
                while (dirent* entry = readdir(proc)) {
                    const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
                    pid_t parent = 0;
                    std::string comm;
                    char state = 0;
                    if (pid <= 0 || std::find(tree.begin(), tree.end(), pid) != tree.end() ||
                        !parentAndName(pid, &parent, &comm, &state) ||
                        std::find(tree.begin(), tree.end(), parent) == tree.end())
                        continue;
                    tree.push_back(pid);
                    grew = true;
                    if (comm == name && state != 'Z') {
                        closedir(proc);
                        // It may have come to wait for a key already: nothing
                        // was sent to it that it must wake for.
                        watched_ = pid;
                        awaitingWake_ = false;
                        return pid;
                    }
                }
                closedir(proc);
            }
        }
        readStatusPipe(0);
        if (finished_) fail("the program ended before it ran " + name);
        if (Clock::now() > deadline) fail("no process named " + name + " was started");
        pump(5);
    }
}

void PtySession::unfollow() {
    watched_ = -1;
    awaitingWake_ = false;
}

void PtySession::waitFollowedStopped() {
    waitFor([&] { return processIsStopped(); }, "the followed process to stop");
}

void PtySession::waitFollowedEnded() {
    waitFor(
        [&] {
            pid_t parent = 0;
            std::string name;
            char state = 0;
            return !parentAndName(watched(), &parent, &name, &state) || state == 'Z';
        },
        "the followed process to end");
}

// ---- reading the program --------------------------------------------------

void PtySession::pump(int waitMs) {
    pollfd p[2] = {{master_, POLLIN, 0}, {stderrPipe_, POLLIN, 0}};
    if (poll(p, 2, waitMs) <= 0) return;
    char buf[8192];
    if (master_ >= 0 && (p[0].revents & POLLIN)) {
        ssize_t n;
        while ((n = read(master_, buf, sizeof buf)) > 0) {
            output_.append(buf, size_t(n));
            vterm_input_write(vt_, buf, size_t(n));
            outputBytes_ += size_t(n);
        }
    }
    if (stderrPipe_ >= 0 && (p[1].revents & POLLIN)) {
        ssize_t n;
        while ((n = read(stderrPipe_, buf, sizeof buf)) > 0) stderr_.append(buf, size_t(n));
    }
}

void PtySession::readStatusPipe(int waitMs) {
    if (statusPipe_ < 0) return;
    pollfd p{statusPipe_, POLLIN, 0};
    if (poll(&p, 1, waitMs) > 0) {
        char buf[256];
        ssize_t n;
        while ((n = read(statusPipe_, buf, sizeof buf)) > 0) statusBuf_.append(buf, size_t(n));
    }
    int rec[2];
    while (statusBuf_.size() >= sizeof rec) {
        std::memcpy(rec, statusBuf_.data(), sizeof rec);
        statusBuf_.erase(0, sizeof rec);
        if (rec[0] == kPid) {
            pid_ = rec[1];
        } else if (rec[0] == kExecFailed) {
            stderr_ += "cannot run " + opt_.argv[0] + ": " + strerror(rec[1]) + "\n";
        } else if (rec[0] == kWaitStatus) {
            if (WIFSTOPPED(rec[1])) {
                stopped_ = true;
                stopSignal_ = WSTOPSIG(rec[1]);
            } else if (WIFCONTINUED(rec[1])) {
                stopped_ = false;
            } else {
                finished_ = true;
                waitStatus_ = rec[1];
            }
        }
    }
}

[[noreturn]] void PtySession::fail(const std::string& what) const {
    std::string msg = what + "\nprogram: " + opt_.argv.back() + "\nscreen:\n" + dump();
    if (!stderr_.empty()) msg += "standard error:\n" + stderr_;
    throw std::runtime_error(msg);
}

// ---- the screen -----------------------------------------------------------

int PtySession::colourIndex(const void* c) {
    auto* col = static_cast<const VTermColor*>(c);
    if (VTERM_COLOR_IS_DEFAULT_FG(col) || VTERM_COLOR_IS_DEFAULT_BG(col)) return kDefaultColour;
    if (VTERM_COLOR_IS_INDEXED(col) && col->indexed.idx < 16) return col->indexed.idx;
    return kOtherColour;
}

Cell PtySession::cell(int r, int c) const {
    VTermScreenCell vc{};
    VTermPos pos{r, c};
    Cell out;
    if (!vterm_screen_get_cell(screen_, pos, &vc)) {
        out.ch = "?";
        return out;
    }
    out.ch = vc.chars[0] ? utf8(vc.chars[0]) : " ";
    for (int i = 1; i < VTERM_MAX_CHARS_PER_CELL && vc.chars[i]; ++i) out.ch += utf8(vc.chars[i]);
    out.fg = colourIndex(&vc.fg);
    out.bg = colourIndex(&vc.bg);
    out.bold = vc.attrs.bold;
    out.reverse = vc.attrs.reverse;
    out.underline = vc.attrs.underline != 0;
    return out;
}

std::string PtySession::text(int r, int c, int len) const {
    std::string s;
    for (int i = 0; i < len && c + i < cols_; ++i) s += cell(r, c + i).ch;
    return s;
}

std::string PtySession::row(int r) const { return text(r, 0, cols_); }

Pos PtySession::cursor() const {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return {p.row, p.col};
}

int PtySession::penForeground() const {
    VTermValue v;
    vterm_state_get_penattr(vterm_obtain_state(vt_), VTERM_ATTR_FOREGROUND, &v);
    return colourIndex(&v.color);
}

int PtySession::penBackground() const {
    VTermValue v;
    vterm_state_get_penattr(vterm_obtain_state(vt_), VTERM_ATTR_BACKGROUND, &v);
    return colourIndex(&v.color);
}

std::string PtySession::dump() const {
    std::string out;
    for (int r = 0; r < rows_; ++r) {
        std::string line = row(r);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        char num[16];
        std::snprintf(num, sizeof num, "%2d|", r);
        out += num + line + "\n";
    }
    Pos c = cursor();
    out += "cursor: row " + std::to_string(c.row) + ", column " + std::to_string(c.col) + "\n";
    return out;
}

void PtySession::scribble() {
    std::string s = "\x1b[0m\x1b[H";
    for (int r = 0; r < rows_; ++r) {
        s += "\x1b[" + std::to_string(r + 1) + ";1H" + std::string(size_t(cols_), '#');
    }
    s += "\x1b[H";
    vterm_input_write(vt_, s.data(), s.size());
}

// ---- modes and standard error -----------------------------------------------

termios PtySession::modes() const {
    termios t{};
    if (tcgetattr(slave_, &t) != 0) fail(std::string("tcgetattr: ") + strerror(errno));
    return t;
}

void PtySession::changeModes(const std::function<void(termios&)>& change) {
    termios t = modes();
    change(t);
    if (tcsetattr(slave_, TCSANOW, &t) != 0) fail(std::string("tcsetattr: ") + strerror(errno));
}

std::string PtySession::stderrText() {
    pump(0);
    return stderr_;
}

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && a.c_line == b.c_line &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

std::string describeModes(const termios& t) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "iflag=%#x oflag=%#x cflag=%#x lflag=%#x", unsigned(t.c_iflag),
                  unsigned(t.c_oflag), unsigned(t.c_cflag), unsigned(t.c_lflag));
    std::string s = buf;
    s += " cc=";
    for (unsigned char c : t.c_cc) {
        std::snprintf(buf, sizeof buf, "%x:", c);
        s += buf;
    }
    return s;
}

}  // namespace e2e
