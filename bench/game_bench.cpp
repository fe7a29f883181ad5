// x-and-0-bench: what the console layer sends to the terminal while a game is
// played, key by key.
//
// Each iteration starts the real game (its main(), the real console layer) in
// a child process whose standard input and output are a pseudo-terminal, 80x24,
// as in a terminal window. The bytes counted are those the terminal gets, read
// from the pty's master after the tty's own output processing (a CR added to
// each LF); the write(2) calls are the kernel's count of the child's
// (/proc/PID/io). The parent types the keys, each once the game has read the
// one before and is blocked waiting again.
// The game is played twice: with TERM naming a terminal that has BCE, and with
// one that has not (GNU screen), where every blank must be painted.
//
// An observer of the console layer (src/term/observer.h) adds, inside the child:
//  - what a naive console would have sent for the same calls: every caret move
//    as CUP, every colour change as a full SGR, every character of text;
//  - the time the layer takes to compute a frame and to write it;
//  - whether the screen buffer changed since the last frame, read from the
//    buffer itself, so that a key's writes can be checked against it;
//  - a fixed seed for the computer's moves, so that every run plays the same.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "board.h"
#include "game.h"
#include "posix/render.h"
#include "term/console_api.h"
#include "term/observer.h"
#include "term/screen.h"

namespace {

// What the child tells the parent, in memory both share.
struct Shared {
    std::atomic<long> naiveBytes{0};
    std::atomic<long> frames{0};         // frames computed, one before each wait for a key
    std::atomic<long> changedFrames{0};  // ... of which the buffer had changed since the last
    std::atomic<long> sentFrames{0};     // frames written by the layer before a wait
    std::atomic<long> frameNanos{0};     // computing and writing those
    std::atomic<long> computeNanos{0};   // computing every frame
    // The board as of the last frame, for the parent to plan its keys.
    std::atomic<int> cursorX{0}, cursorY{0};
    std::atomic<bool> placed[3][3];
    std::atomic<bool> roundOver{false};
};

Shared* shared = nullptr;

long nanosNow() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000L + ts.tv_nsec;
}

// The child's view of the last frame's buffer, to tell whether it changed.
struct Snapshot {
    std::vector<term::Glyph> cells;
    int width = 0, height = 0, caretX = -1, caretY = -1;

    bool update(const term::Screen& s) {
        bool changed =
            s.width() != width || s.height() != height || s.caretX() != caretX || s.caretY() != caretY;
        cells.resize(static_cast<size_t>(s.width()) * s.height());
        for (int y = 0; y < s.height(); y++)
            for (int x = 0; x < s.width(); x++) {
                term::Glyph& g = cells[static_cast<size_t>(y) * s.width() + x];
                changed = changed || g != s.at(x, y);
                g = s.at(x, y);
            }
        width = s.width();
        height = s.height();
        caretX = s.caretX();
        caretY = s.caretY();
        return changed;
    }
};
Snapshot lastFrame;
long frameStarted = 0;

// Text the game writes, counted on its way into the layer's screen stream as
// the terminal would get it from a naive console: each LF with the CR the tty adds.
class NaiveText : public std::streambuf {
public:
    explicit NaiveText(std::streambuf* layer) : layer_(layer) {}

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) shared->naiveBytes += c == '\n' ? 2 : 1;
        return layer_->sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        shared->naiveBytes += n + std::count(s, s + n, '\n');
        return layer_->sputn(s, n);
    }

private:
    std::streambuf* layer_;
};

}  // namespace

namespace {

// Told by the layer, inside the child, of the game's calls and of each frame.
class Counting : public term::Observer {
public:
    void caretSet(int x, int y) override {
        shared->naiveBytes += static_cast<long>(
            std::string("\x1b[" + std::to_string(y + 1) + ';' + std::to_string(x + 1) + 'H').size());
    }
    void attributeSet(int attribute) override {
        shared->naiveBytes += static_cast<long>(term::sgr(static_cast<term::Attr>(attribute)).size());
    }
    void cleared() override { shared->naiveBytes += static_cast<long>(std::strlen("\x1b[2J\x1b[1;1H")); }
    void frameBegins() override {
        // The computer's moves fixed: rand() starts again from the same seed before every key.
        std::srand(1);
        frameStarted = nanosNow();
        sent = false;
    }
    void frameComputed(const term::Screen& buffer) override {
        shared->computeNanos += nanosNow() - frameStarted;
        shared->frames += 1;
        if (lastFrame.update(buffer)) shared->changedFrames += 1;
        shared->cursorX = xo::tabelX;
        shared->cursorY = xo::tabelY;
        for (int x = 0; x < 3; x++)
            for (int y = 0; y < 3; y++) shared->placed[x][y] = xo::joc[x][y].definitiv;
        shared->roundOver = xo::joc_terminat;
    }
    void outputCall() override { sent = true; }
    void frameEnds() override {
        if (!sent) return;
        shared->frameNanos += nanosNow() - frameStarted;
        shared->sentFrames += 1;
    }

private:
    bool sent = false;
};

}  // namespace

namespace {

enum class Kind { Title, Space, Move, Place, Ignored, Leave };

struct Key {
    Kind kind;
    std::string bytes;
};

struct KeyResult {
    Kind kind;
    bool changed;  // the screen buffer changed
    long writes;
    long bytes;
    long naive;
};

struct Game {
    std::string error;
    std::vector<KeyResult> keys;
    long frameNanos = 0;
    long sentFrames = 0;
    long computeNanos = 0;
    long frames = 0;
};

// The terminals the game is played on: one that erases in the colours in force
// (BCE), and GNU screen, which does not, so that every blank is painted.
const char* const TERMS[] = {"screen", "xterm-256color"};  // by the benchmark's bce argument

// The child: the game itself, its console on the given descriptors.
[[noreturn]] void runGame(int input, int output, const char* term) {
    setenv("TERM", term, 1);
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    static Counting counting;  // outlives the game, whose last frame comes at exit
    term::observe(&counting);
    xo::GetStdHandle(xo::STD_OUTPUT_HANDLE);  // opens the console, as the game's first call does
    // exit() leaves this frame in place, so `naive` outlives the streams' last flush.
    NaiveText naive(std::cout.rdbuf());
    std::cout.rdbuf(&naive);
    char name[] = "x-and-0";
    char* argv[] = {name, nullptr};
    std::exit(xo::run(1, argv));
}

// The kernel's word on the child: what it has read and written, and whether
// it is blocked waiting for a key.
struct ChildState {
    long readBytes = -1;
    long writes = -1;  // write(2) calls
    bool waiting = false;
};

// The system calls the C library's select() and poll() may make.
#if defined(__x86_64__)
constexpr long kPoll = 7, kPpoll = 271, kSelect = 23, kPselect = 270;
#elif defined(__aarch64__)
constexpr long kPoll = -2, kPpoll = 73, kSelect = -2, kPselect = 72;
#else
#error "which system calls wait for a key on this architecture?"
#endif

ChildState childState(pid_t pid) {
    ChildState state;
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string name; io >> name;) {
        long value;
        io >> value;
        if (name == "rchar:") state.readBytes = value;
        if (name == "syscw:") state.writes = value;
    }
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    syscall >> number;  // "running" when it is not in a system call
    unsigned long long arg[5] = {};
    for (auto& a : arg) syscall >> std::hex >> a;
    // Waiting for a key is a wait without end; one with a time-out only looks
    // whether more bytes of a key are there, in the middle of reading it.
    if (number == kSelect || number == kPselect) state.waiting = arg[4] == 0;  // no timeval or timespec
    if (number == kPoll) state.waiting = static_cast<int>(arg[2] & 0xffffffffu) < 0;  // timeout < 0
    if (number == kPpoll) state.waiting = arg[2] == 0;                                // no timespec
    return state;
}

class Driver {
public:
    ~Driver() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {master_, slave_})
            if (fd >= 0) close(fd);
    }

    std::string start(const char* term) {
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 24;
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return "openpty failed";
        if (fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) return "fcntl failed";
        std::fflush(nullptr);  // nothing of ours may be flushed again by the child
        pid_ = fork();
        if (pid_ < 0) return "fork failed";
        if (pid_ == 0) {
            close(master_);
            runGame(slave_, slave_, term);
        }
        return "";
    }

    // Waits until the child has read `readBytes` in all and is blocked for a key again.
    bool settle(long readBytes) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < giveUp) {
            const ChildState state = childState(pid_);
            if (state.readBytes >= readBytes && state.waiting) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return false;
    }

    bool waitForExit() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < giveUp) {
            answerStatusRequest();
            // Ended, but not yet reaped: its count of writes can still be read.
            siginfo_t info{};
            if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid_) {
                exitWrites_ = childState(pid_).writes;
                int status;
                waitpid(pid_, &status, 0);
                pid_ = -1;
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    long readBytes() const { return childState(pid_).readBytes; }

    // The write(2) calls the game has made since the last call, and the bytes
    // the terminal has got from them.
    void drain(long& writes, long& bytes) {
        const long writesNow = pid_ > 0 ? childState(pid_).writes : exitWrites_;
        writes += writesNow - writesSoFar_;
        writesSoFar_ = writesNow;
        readAll();
        bytes += static_cast<long>(read_.size());
        read_.clear();
    }

    bool type(const std::string& bytes) {
        return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

private:
    // Reads what the terminal has got so far.
    void readAll() {
        char buffer[1 << 16];
        // Polling the master first moves all that the tty holds into it.
        for (pollfd p{master_, POLLIN, 0}; poll(&p, 1, 0) > 0 && (p.revents & POLLIN);) {
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) return;
            read_.append(buffer, static_cast<size_t>(n));
        }
    }

    // The game asks for the terminal's status on its way out: answered as a
    // terminal does, so that it need not wait.
    void answerStatusRequest() {
        readAll();
        if (!answered_ && read_.find("\x1b[5n") != std::string::npos)
            answered_ = write(master_, "\x1b[0n", 4) == 4;
    }

    pid_t pid_ = -1;
    int master_ = -1, slave_ = -1;
    std::string read_;  // read from the terminal, not yet counted
    bool answered_ = false;
    long writesSoFar_ = 0;
    long exitWrites_ = 0;
};

std::string describe(const std::vector<Key>& keys, size_t i) {
    std::ostringstream s;
    s << "key " << i << " (";
    for (unsigned char c : keys[i].bytes) {
        if (c >= 0x20 && c < 0x7f)
            s << c;
        else
            s << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    }
    s << ")";
    return s.str();
}

// The keys that take the cursor from where it is to the first free cell, then place.
std::vector<Key> placeOnFirstFreeCell() {
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++) {
            if (shared->placed[x][y]) continue;
            std::vector<Key> keys;
            for (int dx = x - shared->cursorX; dx != 0; dx += dx > 0 ? -1 : 1)
                keys.push_back({Kind::Move, dx > 0 ? "d" : "a"});
            for (int dy = y - shared->cursorY; dy != 0; dy += dy > 0 ? -1 : 1)
                keys.push_back({Kind::Move, dy > 0 ? "s" : "w"});
            keys.push_back({Kind::Place, "\r"});
            return keys;
        }
    return {};
}

Game play(const char* term) {
    Game game;
    shared->naiveBytes = 0;
    shared->frames = shared->changedFrames = shared->sentFrames = 0;
    shared->frameNanos = shared->computeNanos = 0;

    Driver driver;
    if (std::string error = driver.start(term); !error.empty()) return {error, {}, 0, 0, 0, 0};

    // The title, and keys that it ignores.
    std::vector<Key> keys = {
        {Kind::Title, ""}, {Kind::Ignored, "x"}, {Kind::Ignored, "\x1b[A"}, {Kind::Space, " "}};
    // Twenty moves over the empty grid, from the top-left cell and back to the top right.
    for (const char* move :
         {"d", "d", "s", "s", "a", "a", "w", "w", "s", "d", "d", "w", "a", "a", "s", "s", "d", "d", "w", "w"})
        keys.push_back({Kind::Move, move});
    // Keys that change nothing in a round: the edges (in either case), Space, an arrow with Ctrl.
    for (const char* key : {"w", "d", "W", " ", "\x1b[1;5B"}) keys.push_back({Kind::Ignored, key});

    bool placedOnce = false;
    // The counts as of the last time the game waited for a key (zero before it started).
    long readSoFar = 0, naiveBefore = 0, changedBefore = 0;
    for (size_t i = 0; i < keys.size(); i++) {
        const Key& key = keys[i];
        readSoFar += static_cast<long>(key.bytes.size());
        if (!key.bytes.empty() && !driver.type(key.bytes)) return {"typing failed", {}, 0, 0, 0, 0};
        const bool settled = key.kind == Kind::Leave ? driver.waitForExit() : driver.settle(readSoFar);
        if (!settled) {
            game.error =
                describe(keys, i) + (key.kind == Kind::Leave ? ": the game did not end well"
                                                             : ": the game did not wait for the next key");
            return game;
        }
        // What the game read before its first wait (its terminfo entry) is no key.
        if (i == 0) readSoFar = driver.readBytes();
        KeyResult result{key.kind, shared->changedFrames > changedBefore, 0, 0,
                         shared->naiveBytes - naiveBefore};
        changedBefore = shared->changedFrames;
        naiveBefore = shared->naiveBytes;
        driver.drain(result.writes, result.bytes);
        game.keys.push_back(result);

        // Once the grid has been toured: place marks until the round is decided, then leave.
        if (i + 1 == keys.size() && key.kind != Kind::Leave) {
            if (shared->roundOver) {
                keys.push_back({Kind::Leave, "\x1b"});
            } else {
                for (const Key& next : placeOnFirstFreeCell()) keys.push_back(next);
                if (!placedOnce) keys.push_back({Kind::Ignored, "\r"});  // Enter again on the placed mark
                placedOnce = true;
            }
        }
    }
    game.frameNanos = shared->frameNanos;
    game.sentFrames = shared->sentFrames;
    game.computeNanos = shared->computeNanos;
    game.frames = shared->frames;
    return game;
}

// Sums over the keys of one kind.
struct Tally {
    long keys = 0, writes = 0, bytes = 0, naive = 0;
    void add(const KeyResult& k) {
        keys++;
        writes += k.writes;
        bytes += k.bytes;
        naive += k.naive;
    }
};

void ScriptedGame(benchmark::State& state) {
    void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        state.SkipWithError("mmap failed");
        return;
    }
    shared = new (memory) Shared;

    Tally title, space, moves, places, ignored, leave, all, changed;
    Tally* const byKind[] = {&title, &space, &moves, &places, &ignored, &leave};  // in Kind's order
    long wrongKeys = 0, games = 0, frameNanos = 0, sentFrames = 0, computeNanos = 0, frames = 0;
    for (auto _ : state) {
        const Game game = play(TERMS[state.range(0)]);
        if (!game.error.empty()) {
            state.SkipWithError(game.error.c_str());
            break;
        }
        games++;
        for (const KeyResult& k : game.keys) {
            if (k.kind != Kind::Title) all.add(k);
            if (k.changed) changed.add(k);
            if (k.writes != (k.changed ? 1 : 0)) wrongKeys++;
            byKind[static_cast<int>(k.kind)]->add(k);
        }
        frameNanos += game.frameNanos;
        sentFrames += game.sentFrames;
        computeNanos += game.computeNanos;
        frames += game.frames;
    }
    munmap(memory, sizeof(Shared));
    if (games == 0) return;

    auto per = [](long total, long count) { return count ? static_cast<double>(total) / count : 0.0; };
    auto& c = state.counters;
    c["title_bytes"] = per(title.bytes, games);
    c["title_writes"] = per(title.writes, games);
    c["space_bytes"] = per(space.bytes, space.keys);
    c["space_naive"] = per(space.naive, space.keys);
    c["moves"] = per(moves.keys, games);
    c["move_bytes"] = per(moves.bytes, moves.keys);
    c["move_naive"] = per(moves.naive, moves.keys);
    c["move_writes"] = per(moves.writes, moves.keys);
    c["places"] = per(places.keys, games);
    c["place_bytes"] = per(places.bytes, places.keys);
    c["place_naive"] = per(places.naive, places.keys);
    c["ignored_keys"] = per(ignored.keys, games);
    c["ignored_writes"] = per(ignored.writes, games);
    c["leave_bytes"] = per(leave.bytes, leave.keys);
    c["leave_writes"] = per(leave.writes, leave.keys);
    c["keys"] = per(all.keys, games);
    c["changing_keys"] = per(changed.keys, games);
    c["changing_key_writes"] = per(changed.writes, games);
    c["wrong_write_counts"] = per(wrongKeys, games);
    c["bytes_per_key"] = per(all.bytes, all.keys);
    c["naive_bytes_per_key"] = per(all.naive, all.keys);
    c["frame_ns"] = per(frameNanos, sentFrames);
    c["compute_ns"] = per(computeNanos, frames);
}

}  // namespace

// --seconds=S, the least time each case runs, is the benchmark's own option:
// the library's --benchmark_min_time wants a unit in some versions and takes
// none in others. Every other option is the library's.
int main(int argc, char** argv) {
    double seconds = 0.5;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        char* end = nullptr;
        seconds = std::strtod(argv[i] + 10, &end);
        if (*end || !(seconds > 0)) {
            std::fprintf(stderr, "x-and-0-bench: --seconds wants a number of seconds above 0: %s\n", argv[i]);
            return 2;
        }
    }
    argc = kept;
    argv[argc] = nullptr;

    // The time shown is that of a whole scripted game, waits included; the layer's
    // own time per frame is the frame_ns counter. bce:1 is a terminal with BCE, bce:0 without.
    benchmark::RegisterBenchmark("ScriptedGame", ScriptedGame)
        ->ArgName("bce")
        ->Arg(1)
        ->Arg(0)
        ->MinTime(seconds)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
