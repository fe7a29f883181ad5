// X & 0: noughts and crosses against the computer, in a text console.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>

#include "board.h"
#include "console.h"

namespace xo {
namespace {

constexpr char KEY_ENTER = 13;
constexpr char KEY_ESC = 27;
constexpr char KEY_SPACE = 32;

char key;                 // the last key read
bool redraw = true;       // draw the cells and park the caret at the top of the loop
bool canPlace = true;     // the cursor's cell holds the tentative mark
int moves = 0;            // marks on the board this round, both sides
int moveLimit = 8;        // the computer answers while moves is below this
int scoreYou = 0;         // rounds won by the person
int scoreCalculator = 0;  // rounds won by the computer

// The next key. An extended key (arrows, Home, function keys...) comes from _getch
// as 0 or 0xE0 and then its code: one key, and never a game key, even where its code
// is a letter (Ctrl+Left is 0xE0 's').
char readKey() {
    for (;;) {
        const int c = _getch();
        if (c != 0 && c != 0xE0) return static_cast<char>(c);
        _getch();
    }
}

// Blocks until Space or Esc; every other key is ignored.
char waitSpaceOrEsc() {
    do key = readKey();
    while (key != KEY_SPACE && key != KEY_ESC);
    return key;
}

void showTitle() {
    std::cout << "           <<<  X & 0  >>>\n\n";
    setColor(fBROWN);
    std::cout << " |PLAY - Space|       |LEAVE - Esc| \n";
    setColor(fYELLOW);
    std::cout << "\n\n -> RULES :) ";
    setColor(fYELLOW);
    std::cout << "\n\n - switch your position with ";
    setColor(roundColor);
    std::cout << " W, A, S, D \n";
    setColor(fYELLOW);
    std::cout << " - press ";
    setColor(roundColor);
    std::cout << "ENTER";
    setColor(fYELLOW);
    std::cout << " to place";
}

void farewell() {
    setColor(fBROWN);
    std::cout << "\n\n\n                               Bye, bye ! <3\n";  // 31 spaces before
}

// Moves the cursor one cell, carrying the tentative mark with it.
void moveCursor(int dx, int dy) {
    Cell& left = joc[tabelX][tabelY];
    if (!left.definitiv) left.symbol = ' ';
    pozX += 4 * dx;
    tabelX += dx;
    pozY += 2 * dy;
    tabelY += dy;
    Cell& entered = joc[tabelX][tabelY];
    canPlace = !entered.definitiv;
    if (canPlace) entered.symbol = myPlayer;
}

void placeMark() {
    joc[tabelX][tabelY].definitiv = true;
    canPlace = false;
    moves++;
    moveLimit = myPlayer == '0' ? 9 : 8;
    if (moves < moveLimit) {
        genereaza0();
        moves++;
    }
}

void showResult(int color, const char* message) {
    gotoxy(0, 10);
    setColor(color);
    std::cout << message << '\n';
    setColor(scoreColor);
    std::cout << "\n SCORE: ";
    setColor(color);
    std::cout << " you = " << scoreYou << "  calculator = " << scoreCalculator << "\n";
    setColor(fBROWN);
    std::cout << "\nContinue - Space     Leave - Esc";
}

void nextRound() {
    round++;
    if (myPlayer == 'X') {
        myPlayer = '0';
        moves = 1;  // the computer's opening mark is about to be placed
    } else {
        myPlayer = 'X';
        moves = 0;
    }
    eraseLine(10);
    eraseLine(14);
    resetJoc();
    update();  // still decided: the computer's opening mark stays undrawn for now
    redraw = true;
    joc_terminat = false;
    canPlace = true;
}

// Decides a round that may be over; false when the person leaves.
bool roundOutcome() {
    if (testeazaCastig(myPlayer)) {
        joc_terminat = true;  // before the refresh, so the computer's reply stays hidden
        update();
        scoreYou++;
        showResult(fGREEN, "  -> you won ! :D");
    } else if (testeazaCastig(computerSymbol())) {
        update();
        joc_terminat = true;
        scoreCalculator++;
        showResult(fBRIGHT_RED, " -> you lost ! D: ");
    } else if (moves == 9) {
        update();
        joc_terminat = true;
        showResult(fYELLOW, " -> it's a tie ! .v.");
    } else {
        return true;
    }
    if (waitSpaceOrEsc() == KEY_ESC) {
        farewell();
        return false;
    }
    nextRound();
    return true;
}

// Plays rounds until the person leaves at the end of one.
void gameLoop() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    redraw = true;
    setColor(fBRIGHT_WHITE);
    resetJoc();
    scoreYou = 0;
    scoreCalculator = 0;
    canPlace = true;
    moves = 0;

    for (;;) {
        deseneaza_tabel();
        if (redraw) {
            update();
            gotoxy(pozX, pozY);
            redraw = false;
        }

        do key = readKey();
        while (key != 'a' && key != 'd' && key != 'w' && key != 's' && key != KEY_ENTER);

        if (key == 'd' && pozX <= 9) moveCursor(1, 0);
        if (key == 'a' && pozX > 2) moveCursor(-1, 0);
        if (key == 's' && pozY <= 4) moveCursor(0, 1);
        if (key == 'w' && pozY > 1) moveCursor(0, -1);
        if (key == KEY_ENTER && canPlace) {
            placeMark();
            if (moves > 4 && !roundOutcome()) return;
        }
        update();
    }
}

const char* const usage = "Usage: x-and-0 [--help | --version]\n";
const char* const help =
    "Noughts and crosses against the computer, in a text terminal.\n"
    "\n"
    "Keys:\n"
    "  title screen      Space plays, Esc leaves\n"
    "  during a round    w a s d move the highlighted cell, Enter places your mark\n"
    "  after a round     Space plays the next round, Esc leaves\n"
    "\n"
    "Options:\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n";

const char* const legal =
    "Copyright (C) 2026 the X & 0 authors\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// An answer nobody could read is a failure: the write is checked to the close.
int answer(const char* head, const char* body) {
    errno = 0;
    if (std::fputs(head, stdout) >= 0 && std::fputs(body, stdout) >= 0 && std::fflush(stdout) == 0 &&
        std::fclose(stdout) == 0)
        return 0;
    std::fprintf(stderr, "x-and-0: write error%s%s\n", errno ? ": " : "", errno ? std::strerror(errno) : "");
    return 1;
}

// Answers --help and --version, refuses anything else, before the terminal is
// touched. Returns the exit status, or -1 when there is a game to play.
int commandLine(int argc, char** argv) {
    if (argc <= 1) return -1;  // no arguments (or not even a name): play
    const bool helpAsked = std::strcmp(argv[1], "--help") == 0;
    const bool known = helpAsked || std::strcmp(argv[1], "--version") == 0;
    if (known && argc == 2)
        return helpAsked ? answer(usage, help) : answer("x-and-0 " XO_VERSION "\n", legal);
    if (known)
        std::fprintf(stderr, "x-and-0: extra argument '%s'\n", argv[2]);
    else
        std::fprintf(stderr, "x-and-0: unknown argument '%s'\n", argv[1]);
    std::fputs(usage, stderr);
    return 2;
}

}  // namespace
}  // namespace xo

int main(int argc, char** argv) {
    using namespace xo;
    if (const int status = commandLine(argc, argv); status >= 0) return status;
    hConsole = GetStdHandle(STD_OUTPUT_HANDLE);
    gotoxy(0, 0);
    setColor(fYELLOW);
    clearScreen();

    showTitle();
    if (waitSpaceOrEsc() == KEY_ESC) {
        farewell();
        return 0;
    }
    for (int row : {0, 2, 5, 7, 8}) eraseLine(row);
    gameLoop();
    return 0;
}
