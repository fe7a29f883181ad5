// Boards written as the screen shows them, for the game's unit tests.
#pragma once

#include "board.h"

namespace board_rows {

// The board set from its rows, top first ("X O", " 0 ", ...): every mark placed for good.
inline void setBoard(const char* top, const char* middle, const char* bottom) {
    const char* rows[3] = {top, middle, bottom};
    for (int j = 0; j < 3; j++)
        for (int i = 0; i < 3; i++) xo::joc[i][j] = xo::Cell{rows[j][i], rows[j][i] != ' '};
}
inline void setBoard(const char* const (&rows)[3]) { setBoard(rows[0], rows[1], rows[2]); }

}  // namespace board_rows
