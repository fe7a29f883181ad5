// A stand-in terminal program for testing the driver itself: it waits for
// keys the way the game does (poll on standard input, 50 ms to tell a lone
// Esc), takes its time before answering, and then shows what it got.
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

void put(const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = write(1, s.data() + done, s.size() - done);
        if (n <= 0) _exit(1);
        done += size_t(n);
    }
}

bool byteWithin(int ms) {
    pollfd p{0, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

}  // namespace

int main() {
    termios saved{}, raw{};
    tcgetattr(0, &saved);
    raw = saved;
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &raw);

    put("\x1b[H\x1b[2J\x1b[91;40mprobe\x1b[0m");
    for (;;) {
        byteWithin(-1);
        unsigned char c;
        if (read(0, &c, 1) != 1) return 1;
        std::string key(1, char(c));
        if (c == 27) {
            while (byteWithin(50) && read(0, &c, 1) == 1) key += char(c);
        }
        // Slow on purpose: the driver must wait for the answer, not guess.
        timespec pause{0, 200 * 1000 * 1000};
        nanosleep(&pause, nullptr);
        std::string shown;
        for (unsigned char k : key) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", k);
            shown += hex;
        }
        put("\x1b[2;1H\x1b[2Kkey:" + shown);
        if (key == "q") {
            tcsetattr(0, TCSANOW, &saved);
            return 3;
        }
    }
}
