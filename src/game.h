// X & 0: noughts and crosses against the computer, in a text console.
#pragma once

namespace xo {

// The whole program: the command line, then the title and the rounds until the
// person leaves. Returns the exit status.
int run(int argc, char** argv);

// A new round on the board, for the `myPlayer` already set: the cursor top-left,
// the computer's opening mark when it begins, the person's tentative mark, and
// the caret parked at (pozX, pozY).
void resetJoc();

}  // namespace xo
