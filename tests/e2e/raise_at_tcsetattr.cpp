// Preloaded into the game by the guard tests: raises a signal once, just before
// or just after the real tcsetattr that turns echo off, so that it lands
// between the terminal's change of modes and the game's record of it.
// XO_RAISE_AT is "before" or "after", XO_RAISE_SIGNAL the signal's number.
#include <dlfcn.h>
#include <signal.h>
#include <termios.h>

#include <cstdlib>
#include <cstring>

extern "C" int tcsetattr(int fd, int when, const termios* modes) {
    using Real = int (*)(int, int, const termios*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "tcsetattr"));
    static bool raised = false;  // once: the handler's own tcsetattr passes through
    const char* at = std::getenv("XO_RAISE_AT");
    const char* sig = std::getenv("XO_RAISE_SIGNAL");
    const bool now = !raised && at && sig && modes && !(modes->c_lflag & ECHO);
    if (now) raised = true;
    if (now && std::strcmp(at, "before") == 0) raise(std::atoi(sig));
    const int result = real(fd, when, modes);
    if (now && std::strcmp(at, "after") == 0) raise(std::atoi(sig));
    return result;
}
