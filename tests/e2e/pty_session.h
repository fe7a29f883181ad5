// Runs a terminal program in a pseudo-terminal and keeps a model of its
// screen (libvterm), so that end-to-end tests can type keys and look at every
// cell, colour, the cursor and the tty modes, as a person at a terminal would.
//
// The program is only an argument: the same tests can drive a native build or
// the same game under some other runner.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

// Colour of a cell as an ANSI 16-colour index (0-7 normal, 8-15 bright), or
// one of these when the terminal did not get an indexed colour.
constexpr int kDefaultColour = -1;  // SGR 39 / 49, the terminal's own colour
constexpr int kOtherColour = -2;    // RGB or 256-colour

struct Cell {
    std::string ch;  // UTF-8; an untouched cell reads as a space
    int fg = kDefaultColour;
    int bg = kDefaultColour;
    bool bold = false;
    bool reverse = false;
    bool underline = false;
};

struct Pos {
    int row = 0;
    int col = 0;
    bool operator==(const Pos& o) const { return row == o.row && col == o.col; }
};
std::ostream& operator<<(std::ostream& out, const Pos& p);

struct ExitStatus {
    bool exited = false;  // ended by exit(): code is valid
    int code = 0;
    bool signaled = false;  // killed: signal is valid
    int signal = 0;
    std::string describe() const;
};

// Where the program's standard output goes.
enum class Output {
    Terminal,
    Closed,      // `>&-`
    Full,        // `>/dev/full`: every write fails with ENOSPC
    ReaderGone,  // a pipe whose reading end is closed: EPIPE
};

// How the driver knows that the program has dealt with a key.
enum class Sync {
    // Watch the process: it is blocked waiting for the next key, it has woken
    // since the key was sent and all of its output has been read. Exact, but
    // only for a native program that waits with select(2), poll(2) or read(2).
    Process,
    // Only look at the screen: press() sends, and the test waits for what it
    // expects to see (press() with an expectation, waitForText, waitFor).
    Screen,
};

struct Options {
    std::vector<std::string> argv;  // the program and its arguments
    std::vector<std::string> env;   // "NAME=value": set on top of this process's environment
    int rows = 24;
    int cols = 80;
    bool stdinFromPipe = false;  // keys go through a pipe, not the terminal
    // The environment an earlier program or the shell may leave behind:
    bool closedStdin = false;  // started with standard input closed (`<&-`)
    bool nonBlocking = false;  // O_NONBLOCK set on the terminal
    int openFilesLimit = 0;    // RLIMIT_NOFILE when above 0 (`ulimit -n`)
    int takenBelow = 0;        // descriptors 3 to this one, not included, left open as by a leaky parent
    Output output = Output::Terminal;
    // Run as this user and group when the test runs as root and this is above 0.
    uid_t user = 0;
    // Applied to the terminal's modes before the program starts (`stty`).
    std::function<void(termios&)> setModes;
    // The program leads a session of its own with the terminal as its
    // controlling terminal (a tmux pane, `xterm -e`, `ssh -t`): its process
    // group is orphaned, so the kernel discards Ctrl+Z.
    bool sessionLeader = false;
    Sync sync = Sync::Process;
    std::chrono::milliseconds timeout{10000};  // bound of every wait
    // How the terminal answers a status request (CSI 5 n). As a terminal does,
    // libvterm answers CSI 0 n once it has read the request, and the driver
    // sends that on at once; a terminal may send reports it made before, here
    // `beforeStatusAnswer`, or never answer at all.
    bool answersStatus = true;
    std::string beforeStatusAnswer;
};

class PtySession {
public:
    explicit PtySession(Options options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    pid_t pid() const { return pid_; }
    const Options& options() const { return opt_; }

    // ---- input -------------------------------------------------------
    // Writes bytes to the program's input and returns at once.
    void send(std::string_view bytes);
    // Sends one key (all bytes in one write) and waits until the program has
    // handled it. With Sync::Screen, waits for `expectedText` at (row, col)
    // when one is given; with Sync::Process the expectation is checked too.
    void press(std::string_view bytes);
    void press(std::string_view bytes, int row, int col, std::string_view expectedText);
    // Closes the pipe that feeds standard input (stdinFromPipe only).
    void closeInputPipe();
    // Closes the terminal's master side: the terminal goes away.
    void hangUp();

    // ---- waiting (bounded by options().timeout; throws on time-out) ----
    // Waits until the program is blocked waiting for a key and all its output
    // is on the model screen. With Sync::Screen it only reads what has come so
    // far: the checks that follow must wait for what they expect to see.
    void waitUntilReading();
    // The same, but false where the program has ended instead.
    bool waitUntilReadingUnlessEnded();
    void waitForText(int row, int col, std::string_view text);
    void waitFor(const std::function<bool()>& condition, std::string_view what);
    // Waits for the program to end; reads all its output first.
    ExitStatus waitExit();
    // Waits for the program to be stopped by a signal and returns it.
    int waitStopped();
    void signal(int sig);
    // Like waitUntilReading, but also done when the program is stopped, which
    // it says: for races where either is a right outcome.
    bool waitUntilReadingOrStopped();
    // Waits until the program is asleep on a clock: a wait with a time-out,
    // such as the one that tells a lone Esc from an escape sequence. False
    // when it ended instead.
    bool waitUntilWaitingOnTheClock();
    // Stops the terminal's output as Ctrl+S would, or lets it flow again: the
    // program's writes then find the terminal full.
    void holdOutput(bool hold);
    // Waits until the program is blocked writing to its standard output, with
    // nothing of the terminal read meanwhile.
    void waitUntilWriteBlocks();
    // Whether the program ends within `time`, with nothing of the terminal read
    // meanwhile; waitExit() then reads what it wrote.
    bool endsWithin(std::chrono::milliseconds time);
    // Changes the terminal's size, as a window resize does (SIGWINCH).
    void resize(int rows, int cols);
    bool running() const { return !finished_; }

    // ---- a program that the program runs (a game started from a shell) ------
    // From now on the waits, signal() and the checks of being stopped watch
    // the program's descendant of that name (as /proc shows it), waited for
    // if it has not started yet; its pid.
    pid_t follow(const std::string& name);
    // Back to watching the program itself.
    void unfollow();
    void waitFollowedStopped();
    // Until it has ended (and may not have been reaped yet).
    void waitFollowedEnded();

    // ---- the mouse, as the terminal reports it --------------------------
    // Whether the program has switched the terminal's mouse reporting on.
    bool mouseReporting() const { return mouseMode_ != 0; }
    // Presses and releases a mouse button (1 left, 2 middle, 3 right, 4 and 5
    // the wheel) at a cell, and waits as press() does. The terminal reports
    // it as the program asked; fails when the program has not asked.
    void click(int row, int col, int button = 1);

    // ---- the screen --------------------------------------------------
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    std::string row(int r) const;  // all columns, UTF-8
    std::string text(int r, int c, int len) const;
    Cell cell(int r, int c) const;
    Pos cursor() const;
    bool cursorVisible() const { return cursorVisible_; }
    // The colours that text written now would get (after ESC[0m: default).
    int penForeground() const;
    int penBackground() const;
    int scrolledLines() const { return scrolled_; }
    // How many bytes the program has written to the terminal so far.
    std::size_t outputBytes() const { return outputBytes_; }
    std::string dump() const;  // the screen with row numbers, for messages
    // Overwrites the model screen as if someone else had written on the
    // terminal (a shell while the program is suspended, say): every cell
    // becomes '#' in the terminal's default colours.
    void scribble();

    // ---- tty modes and standard error ----------------------------------
    const termios& initialModes() const { return initialModes_; }
    termios modes() const;
    std::string stderrText();  // all read so far; everything once ended
    // Changes the tty's modes under the running program, as `stty` from elsewhere.
    void changeModes(const std::function<void(termios&)>& change);
    // Every byte the program has written to the terminal so far.
    const std::string& output() const { return output_; }

private:
    void shutDown();
    void pump(int waitMs);  // reads the master and standard error into the model
    void markSent();        // notes, before a key or signal goes out, how often the program has slept
    void readStatusPipe(int waitMs);
    bool processIsReading(unsigned long long* switches, std::string* why) const;
    bool processIsStopped() const;
    bool settle(bool stopEnds);  // waitUntilReading, and also done when stopped if stopEnds
    bool inputPending() const;
    [[noreturn]] void fail(const std::string& what) const;
    static int colourIndex(const void* vtermColor);

    Options opt_;
    int rows_ = 0;
    int cols_ = 0;
    pid_t pid_ = -1;
    pid_t watched_ = -1;  // a descendant followed in place of the program
    pid_t watched() const { return watched_ > 0 ? watched_ : pid_; }
    pid_t supervisor_ = -1;
    int master_ = -1;
    int slave_ = -1;
    int stdinPipe_ = -1;
    int stderrPipe_ = -1;
    int statusPipe_ = -1;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    termios initialModes_{};
    bool cursorVisible_ = true;
    int mouseMode_ = 0;  // VTERM_PROP_MOUSE_*
    std::string output_;
    int scrolled_ = 0;
    std::size_t outputBytes_ = 0;
    bool finished_ = false;
    bool stopped_ = false;
    int stopSignal_ = 0;
    int waitStatus_ = 0;
    unsigned long long switchesAtSend_ = 0;
    bool awaitingWake_ = false;
    std::string stderr_;
    std::string statusBuf_;

    friend struct SessionCallbacks;
};

// True when every field of the two termios is the same (what `stty -g` shows).
bool sameModes(const termios& a, const termios& b);
std::string describeModes(const termios& t);

}  // namespace e2e
