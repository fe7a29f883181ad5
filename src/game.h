// X & 0: noughts and crosses against the computer, in a text console.
#pragma once

namespace xo {

// The whole program: the command line, then the title and the rounds until the
// person leaves. Returns the exit status.
int run(int argc, char** argv);

}  // namespace xo
