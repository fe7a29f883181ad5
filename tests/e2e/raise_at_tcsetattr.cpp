// Preloaded into the game by the guard tests: raises a signal once, around a
// real tcsetattr, so that it lands at that very point of the game's handling
// of its terminal. XO_RAISE_AT says where:
//  - "before" or "after" the tcsetattr that turns echo off (game mode), so
//    that it lands between the terminal's change of modes and the game's
//    record of it;
//  - "after-restore": just after the first that turns echo back on, the
//    terminal put back as found, whether for a stop or on the way out;
// XO_RAISE_SIGNAL is the signal's number.
#include <dlfcn.h>
#include <signal.h>
#include <termios.h>

#include <cstdlib>
#include <cstring>

namespace {

enum class At { Nowhere, Before, After, AfterRestore };

// Read once, at the first call: the game's own change to game mode, on its
// main line, comes before any call from a signal handler.
At where() {
    const char* at = std::getenv("XO_RAISE_AT");
    if (!at) return At::Nowhere;
    if (std::strcmp(at, "before") == 0) return At::Before;
    if (std::strcmp(at, "after") == 0) return At::After;
    if (std::strcmp(at, "after-restore") == 0) return At::AfterRestore;
    return At::Nowhere;
}

int signalToRaise() {
    const char* sig = std::getenv("XO_RAISE_SIGNAL");
    return sig ? std::atoi(sig) : 0;
}

}  // namespace

extern "C" int tcsetattr(int fd, int when, const termios* modes) {
    using Real = int (*)(int, int, const termios*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "tcsetattr"));
    static const At at = where();
    static const int sig = signalToRaise();
    static bool raised = false;  // once: the handler's own tcsetattr passes through
    const bool echoOff = modes && !(modes->c_lflag & ECHO);
    const bool now =
        !raised && sig > 0 && modes &&
        ((echoOff && (at == At::Before || at == At::After)) || (!echoOff && at == At::AfterRestore));
    if (now) raised = true;
    if (now && at == At::Before) raise(sig);
    const int result = real(fd, when, modes);
    if (now && at != At::Before) raise(sig);
    return result;
}
