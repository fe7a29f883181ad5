// Runs a given x-and-0 binary (the one unpacked from the package) in a
// pseudo-terminal, as a person would start it: the title screen must come up,
// Esc must lead to the farewell, and the game must end with status 0 and give
// the terminal back in the modes it found.
#include <cstdio>
#include <exception>
#include <string>

#include "pty_session.h"

namespace {

int failures = 0;

void expect(bool ok, const std::string& what, const e2e::PtySession& s) {
    if (ok) return;
    failures++;
    std::fprintf(stderr, "FAILED: %s\n%s", what.c_str(), s.dump().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s GAME\n", argv[0]);
        return 2;
    }
    try {
        e2e::Options options;
        options.argv = {argv[1]};
        e2e::PtySession s(options);

        s.waitUntilReading();
        expect(s.text(0, 0, 26) == "           <<<  X & 0  >>>", "the title on row 0", s);
        expect(s.text(2, 0, 36) == " |PLAY - Space|       |LEAVE - Esc| ", "the play/leave keys on row 2", s);

        s.send("\x1b");
        const e2e::ExitStatus status = s.waitExit();
        expect(status.exited && status.code == 0, "exit status 0 after Esc, got " + status.describe(), s);
        expect(s.text(11, 31, 13) == "Bye, bye ! <3", "the farewell on row 11", s);
        expect(e2e::sameModes(s.modes(), s.initialModes()),
               "tty modes restored: " + e2e::describeModes(s.modes()), s);
        const std::string errors = s.stderrText();
        expect(errors.empty(), "nothing on standard error, got: " + errors, s);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "FAILED: %s\n", e.what());
        return 1;
    }
    if (failures == 0) std::printf("%s ran to the farewell with status 0\n", argv[1]);
    return failures == 0 ? 0 : 1;
}
