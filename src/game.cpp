// The game: the title, the rounds and their outcome, and the command line. It
// plays the board by its rules, with the computer's moves or a second person's,
// and the drawing.
#include "game.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>

#include "announce.h"
#include "board.h"
#include "computer.h"
#include "console.h"
#include "getch.h"

namespace xo {

namespace {

// The other side's move, in its turn: the computer places its mark at once;
// player 2 is the next to place, at the keys. True when a mark was placed.
bool secondMoves() {
    if (players == 2) {
        secondsTurn = true;
        return false;
    }
    computerMove();
    return true;
}

}  // namespace

void resetJoc() {
    clearJoc();
    secondsTurn = false;
    if (myPlayer == '0') secondMoves();
    placeTentativeMark(moverMark());
    gotoxy(pozX, pozY);
}

namespace {

constexpr char KEY_ENTER = 13;
constexpr char KEY_ESC = 27;
constexpr char KEY_SPACE = 32;

char key;                 // the last key read
bool redraw = true;       // draw the cells and park the caret at the top of the loop
bool canPlace = true;     // the cursor's cell holds the tentative mark
int moves = 0;            // marks on the board this round, both sides
int moveLimit = 8;        // the other side answers while moves is below this
int scoreYou = 0;         // rounds won by the person, or player 1
int scoreCalculator = 0;  // rounds won by the computer, or player 2

// For a screen reader (--screen-reader, or one the system says is running):
// while a key is awaited the caret stands on what has focus, a line below the
// game says each change in words, and q leaves where Esc does, as a reader may
// keep a lone Esc for itself.
bool speaking = false;
std::string said;           // what the announcement says at the next wait in a round
Spot placed{0, 0};          // the person's last placement
std::optional<Spot> reply;  // and the computer's answer to it, if it made one

// A line with two buttons on it, written from column 0: a click on one acts
// as its key.
struct Buttons {
    int row;
    const char* line;
    const char* space;  // the part of the line that stands for Space
    const char* esc;    // and for Esc
    COORD focus;        // for a screen reader, the caret on the answer most wanted: Space's
    COORD after;        // where the caret waits otherwise, right after what was written
};
const Buttons titleButtons{
    2, " |PLAY - Space|       |LEAVE - Esc| ", "|PLAY - Space|", "|LEAVE - Esc|", {2, 2}, {23, 8}};
const Buttons promptButtons{
    14, "Continue - Space     Leave - Esc", "Continue - Space", "Leave - Esc", {0, 14}, {32, 14}};

const Buttons* buttonsShown = nullptr;  // while Space or Esc is awaited; none during a round
char buttonPressed = 0;                 // the key of the button the mouse went down on, until it comes up
std::string clickKeys;                  // the keys a click stands for, still to hand out

bool onLabel(const Buttons& buttons, const char* label, COORD at) {
    const int from = static_cast<int>(std::strstr(buttons.line, label) - buttons.line);
    return at.Y == buttons.row && at.X >= from && at.X < from + static_cast<int>(std::strlen(label));
}

// The key of the button shown at a screen position, or 0.
char buttonAt(COORD at) {
    if (!buttonsShown) return 0;
    if (onLabel(*buttonsShown, buttonsShown->space, at)) return KEY_SPACE;
    if (onLabel(*buttonsShown, buttonsShown->esc, at)) return KEY_ESC;
    return 0;
}

// The keys a press of the mouse stands for: on a cell, the moves that walk the
// cursor there, columns first, or Enter on the cursor's own cell; else none. A
// button only notes the press: it acts on the release.
std::string keysOfClick(COORD at) {
    if (buttonsShown) {
        buttonPressed = buttonAt(at);
        return "";
    }
    int i, j;
    if (!cellAt(at.X, at.Y, i, j)) return "";
    if (i == tabelX && j == tabelY) return std::string(1, KEY_ENTER);
    const auto steps = [](int n) { return static_cast<std::size_t>(n > 0 ? n : 0); };
    std::string walk;
    walk.append(steps(i - tabelX), 'd').append(steps(tabelX - i), 'a');
    walk.append(steps(j - tabelY), 's').append(steps(tabelY - j), 'w');
    return walk;
}

// The key a release of the mouse stands for: a button's, when the mouse went
// down on that same button, as buttons in any window system do.
std::string keysOfRelease(COORD at) {
    const char pressed = buttonPressed;
    buttonPressed = 0;
    if (pressed == 0 || buttonAt(at) != pressed) return "";
    return std::string(1, pressed);
}

// The next key. An extended key (arrows, Home, function keys...) comes from _getch
// as 0 or 0xE0 and then its code: one key, and never a game key, even where its code
// is a letter (Ctrl+Left is 0xE0 's'), but for the arrows, which are w a s d. So are
// W A S D, however typed: a terminal sends the same letter for Shift and for Caps
// Lock; and Q is q. A press or release of the mouse is the keys it stands for, one at a time.
char readKey() {
    for (;;) {
        if (!clickKeys.empty()) {
            const char next = clickKeys[0];
            clickKeys.erase(0, 1);
            return next;
        }
        const int c = _getch();
        if (c == KEY_CLICK || c == KEY_RELEASE) {
            clickKeys = c == KEY_CLICK ? keysOfClick(clickPosition()) : keysOfRelease(clickPosition());
            continue;
        }
        if (c == 0 || c == 0xE0) {
            const int code = _getch();
            const char arrows[] = "HPKM", letters[] = "wsad";  // up, down, left, right
            for (int i = 0; i < 4; i++)
                if (code == arrows[i]) return letters[i];
            continue;
        }
        if (c == 'W' || c == 'A' || c == 'S' || c == 'D' || c == 'Q') return static_cast<char>(c - 'A' + 'a');
        return static_cast<char>(c);
    }
}

// Blocks until Space or Esc, or a click on the button of either; every other key
// is ignored, but q for a screen reader, which is Esc.
char waitSpaceOrEsc(const Buttons& buttons) {
    buttonsShown = &buttons;
    buttonPressed = 0;
    do key = readKey();
    while (key != KEY_SPACE && key != KEY_ESC && !(speaking && key == 'q'));
    buttonsShown = nullptr;
    return key == 'q' ? KEY_ESC : key;
}

// The answer to the buttons on screen. For a screen reader, `text` is said and
// the caret waits on Space's button; then it goes back where it always waits,
// for the farewell to land where it always does, with nothing said left below it.
char answerTo(const Buttons& buttons, const std::string& text) {
    if (speaking) {
        announce(text);
        gotoxy(buttons.focus.X, buttons.focus.Y);
    }
    const char chosen = waitSpaceOrEsc(buttons);
    if (speaking) {
        if (chosen == KEY_ESC) eraseAnnouncement();
        gotoxy(buttons.after.X, buttons.after.Y);
    }
    return chosen;
}

const char* const twoPlayersLine = " -> two players, one keyboard";
constexpr int twoPlayersRow = 3;

void showTitle() {
    std::cout << "           <<<  X & 0  >>>\n\n";
    setColor(fBROWN);
    std::cout << titleButtons.line << "\n";
    setColor(fYELLOW);
    if (players == 2) std::cout << twoPlayersLine;  // on row 3, which the title leaves free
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
    tabelX += dx;
    tabelY += dy;
    pozX = parkColumn(tabelX);
    pozY = parkRow(tabelY);
    Cell& entered = joc[tabelX][tabelY];
    canPlace = !entered.definitiv;
    if (canPlace) entered.symbol = moverMark();
}

// The cell the computer's move took: the one placed on `after` and not on `before`.
Spot newMark(const Board& before, const Board& after) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (after[i][j].definitiv && !before[i][j].definitiv) return {i, j};
    return {0, 0};
}

// Places the mover's mark. Player 2's placement hands the turn back; the
// person's (player 1's) is answered by the other side while the round's rules
// leave it a move.
void placeMark() {
    joc[tabelX][tabelY].definitiv = true;
    canPlace = false;
    moves++;
    placed = {tabelX, tabelY};
    reply.reset();
    if (secondsTurn) {
        secondsTurn = false;
        return;
    }
    moveLimit = moveLimitFor(myPlayer);
    if (moves < moveLimit) {
        const Board before = joc;
        if (secondMoves()) {
            moves++;
            reply = newMark(before, joc);
        }
    }
}

// What the result and the score call the two sides: the person and the
// computer, or the two players, each won round in the words of the score.
struct Sides {
    const char* firstWon;
    const char* secondWon;
    int secondWonColor;
    const char* firstScore;
    const char* secondScore;
};
const Sides personAndComputer{"  -> you won ! :D", " -> you lost ! D: ", fBRIGHT_RED,
                              " you = ", "  calculator = "};
const Sides twoPlayers{"  -> player 1 won ! :D", "  -> player 2 won ! :D", fGREEN,
                       " player 1 = ", "  player 2 = "};

const Sides& sides() { return players == 2 ? twoPlayers : personAndComputer; }

void showResult(int color, const char* message) {
    gotoxy(0, 10);
    setColor(color);
    std::cout << message << '\n';
    setColor(scoreColor);
    std::cout << "\n SCORE: ";
    setColor(color);
    std::cout << sides().firstScore << scoreYou << sides().secondScore << scoreCalculator << "\n";
    setColor(fBROWN);
    std::cout << "\n" << promptButtons.line;
}

void nextRound() {
    round++;
    if (myPlayer == 'X') {
        myPlayer = '0';
        moves = players == 2 ? 0 : 1;  // the computer's opening mark is about to be placed, not player 2's
    } else {
        myPlayer = 'X';
        moves = 0;
    }
    eraseLine(10);
    eraseLine(14);
    resetJoc();
    update();  // still decided: the computer's opening mark (player 2's tentative X) stays undrawn for now
    redraw = true;
    joc_terminat = false;
    canPlace = true;
    said = roundSaid();
}

// Decides a round that may be over, the person's (player 1's) mark tested
// first; false when the person leaves.
bool roundOutcome() {
    const Outcome decided = outcome(joc, moves, myPlayer, computerSymbol());
    switch (decided) {
    case Outcome::FirstWins:
        joc_terminat = true;  // before the refresh, so the computer's reply stays hidden
        update();
        scoreYou++;
        showResult(fGREEN, sides().firstWon);
        break;
    case Outcome::SecondWins:
        update();  // before the round is decided, so the winning mark is drawn
        joc_terminat = true;
        scoreCalculator++;
        showResult(sides().secondWonColor, sides().secondWon);
        break;
    case Outcome::Tie:
        update();
        joc_terminat = true;
        showResult(fYELLOW, " -> it's a tie ! .v.");
        break;
    case Outcome::Undecided:
        said = placedSaid(placed, reply);
        return true;
    }
    // A won round leaves the computer's reply unshown, and unsaid.
    const std::optional<Spot> shown = decided == Outcome::FirstWins ? std::nullopt : reply;
    if (answerTo(promptButtons, outcomeSaid(decided, scoreYou, scoreCalculator, placed, shown)) == KEY_ESC) {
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
    said = roundSaid();

    for (;;) {
        deseneaza_tabel();
        if (redraw) {
            update();
            gotoxy(pozX, pozY);
            redraw = false;
        }
        // Said anew at every key acted on, the same words too: a reader speaks what is rewritten.
        if (speaking) {
            announce(said);
            gotoxy(cellColumn(tabelX), cellRow(tabelY));
        }

        do key = readKey();
        while (key != 'a' && key != 'd' && key != 'w' && key != 's' && key != KEY_ENTER);

        if (key == 'd' && pozX <= 9) moveCursor(1, 0);
        if (key == 'a' && pozX > 2) moveCursor(-1, 0);
        if (key == 's' && pozY <= 4) moveCursor(0, 1);
        if (key == 'w' && pozY > 1) moveCursor(0, -1);
        said = key == KEY_ENTER ? takenSaid() : cursorSaid();  // unless a placement says more
        if (key == KEY_ENTER && canPlace) {
            placeMark();
            if (!roundOutcome()) return;
        }
        update();
    }
}

const char* const usage =
    "Usage: x-and-0 [--no-mouse] [--screen-reader] [--difficulty LEVEL]\n"
    "               [--players N]\n"
    "   or: x-and-0 --help | --version\n";
const char* const help =
    "Noughts and crosses against the computer or each other, in a text terminal.\n"
    "\n"
    "Keys:\n"
    "  title screen      Space plays, Esc leaves (with --screen-reader, q too)\n"
    "  during a round    w a s d move the highlighted cell, Enter places your mark\n"
    "  after a round     Space plays the next round, Esc leaves (q too, as above)\n"
    "  also              the arrow keys and the keypad's as w a s d, its Enter as\n"
    "                    Enter; W A S D Q as w a s d q, with Shift or Caps Lock;\n"
    "                    Enter with Shift as Enter; Enter with Alt does nothing\n"
    "  the mouse         a click moves to a cell, or on the highlighted one places\n"
    "                    your mark; PLAY, LEAVE, Continue and Leave are buttons\n"
    "\n"
    "Options:\n"
    "  --no-mouse        leave the terminal's mouse alone, for selecting text\n"
    "  --screen-reader   for a screen reader or a braille display: while a key is\n"
    "                    awaited the caret stands on the highlighted cell, PLAY or\n"
    "                    Continue; rows below the game say each change in words;\n"
    "                    q leaves where Esc does, as a screen reader may keep Esc\n"
    "                    for itself. Needs 23 rows. On Windows it is on by itself\n"
    "                    while a screen reader runs\n"
    "  --difficulty LEVEL\n"
    "                    how the computer plays: easy (the default) takes any free\n"
    "                    cell at random; medium completes its own line, else blocks\n"
    "                    yours, else plays as easy; hard never lets you win\n"
    "  --players N       1 to play the computer (the default), 2 to play each other\n"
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

// Refuses the command line: what is wrong with it, then how to use the game.
int refuse(const std::string& fault) {
    std::fprintf(stderr, "x-and-0: %s\n", fault.c_str());
    std::fputs(usage, stderr);
    return 2;
}

std::string quoted(const char* arg) { return std::string("'") + arg + "'"; }

// --help or --version as the only argument: answered before the terminal is
// touched. Returns the exit status, or -1 when the first argument asks neither.
int answerAsked(int argc, char** argv) {
    const bool helpAsked = std::strcmp(argv[1], "--help") == 0;
    const bool versionAsked = std::strcmp(argv[1], "--version") == 0;
    if (!helpAsked && !versionAsked) return -1;
    if (argc > 2) return refuse("extra argument " + quoted(argv[2]));
    return helpAsked ? answer(usage, help) : answer("x-and-0 " XO_VERSION "\n", legal);
}

// What the options ask for, applied once the whole command line is taken.
struct Chosen {
    bool noMouse = false;
    bool screenReader = false;
    bool levelGiven = false;
    Difficulty level = Difficulty::Easy;
    bool playersGiven = false;
    int players = 1;
};

// An option without a value, taken once: a second is an extra argument.
struct Flag {
    const char* name;
    bool Chosen::*given;
};

// An option with a value, as the next argument or after '=': taken once, and
// only with a value it knows.
struct Valued {
    const char* name;     // "--difficulty"
    const char* noun;     // what the refusals call its value: "difficulty"
    const char* needs;    // and a missing one: "a level"
    const char* choices;  // the values the refusals list
    bool Chosen::*given;
    bool (*take)(const char* value, Chosen& chosen);  // false for a value it does not know
};

const Flag flags[] = {{"--no-mouse", &Chosen::noMouse}, {"--screen-reader", &Chosen::screenReader}};

const Valued valuedOptions[] = {
    {"--difficulty", "difficulty", "a level", difficultyChoices, &Chosen::levelGiven,
     [](const char* value, Chosen& chosen) { return difficultyNamed(value, chosen.level); }},
    {"--players", "number of players", "a number", "1, 2", &Chosen::playersGiven,
     [](const char* value, Chosen& chosen) {
         const bool known = std::strcmp(value, "1") == 0 || std::strcmp(value, "2") == 0;
         if (known) chosen.players = value[0] - '0';
         return known;
     }},
};

bool takeFlag(const char* arg, Chosen& chosen) {
    for (const Flag& flag : flags)
        if (std::strcmp(arg, flag.name) == 0 && !(chosen.*flag.given)) {
            chosen.*flag.given = true;
            return true;
        }
    return false;
}

// The text after "name=" in `arg`, or nullptr when arg is not that.
const char* afterEquals(const char* arg, const char* name) {
    const std::size_t length = std::strlen(name);
    return std::strncmp(arg, name, length) == 0 && arg[length] == '=' ? arg + length + 1 : nullptr;
}

// What is wrong with `value` for `option`, or "" when it is taken.
std::string takeValue(const Valued& option, const char* value, Chosen& chosen) {
    const std::string choices = std::string(" (") + option.choices + ")";
    if (chosen.*option.given) return std::string("repeated ") + option.noun + " " + quoted(value) + choices;
    if (!option.take(value, chosen))
        return std::string("unknown ") + option.noun + " " + quoted(value) + choices;
    chosen.*option.given = true;
    return "";
}

// Takes argv[k] into `chosen`, and the value after it when it is an option that
// takes one (k then moves past that too). What is wrong with it, or "" when
// nothing is.
std::string takeArgument(int argc, char** argv, int& k, Chosen& chosen) {
    const char* const arg = argv[k];
    if (takeFlag(arg, chosen)) return "";
    for (const Valued& option : valuedOptions) {
        if (const char* value = afterEquals(arg, option.name)) return takeValue(option, value, chosen);
        if (std::strcmp(arg, option.name) != 0) continue;
        if (k + 1 == argc)
            return std::string(option.name) + " needs " + option.needs + " (" + option.choices + ")";
        return takeValue(option, argv[++k], chosen);
    }
    return (k == 1 ? "unknown argument " : "extra argument ") + quoted(arg);
}

// What is wrong with options that are each right alone, or "" when nothing is.
std::string conflict(const Chosen& chosen) {
    if (chosen.levelGiven && chosen.players == 2)
        return "--difficulty is for one player against the computer, not with --players 2";
    return "";
}

// Before the first console call, as the console's own settings must be. A
// screen reader the system says is running asks for what the option does.
void apply(const Chosen& chosen) {
    if (chosen.noMouse) leaveMouseAlone();
    difficulty = chosen.level;
    players = chosen.players;
    speaking = chosen.screenReader || screenReaderRunning();
    if (speaking) {
        reserveRows(announcementRow + announcementRows);
        rewriteErasedRows();
    }
}

// Answers --help and --version, takes the options (each once, in any order),
// refuses anything else, before the terminal is touched. Returns the exit
// status, or -1 when there is a game to play.
int commandLine(int argc, char** argv) {
    Chosen chosen;
    if (argc > 1) {  // else no arguments (or not even a name): play
        if (const int status = answerAsked(argc, argv); status >= 0) return status;
        for (int k = 1; k < argc; k++)
            if (const std::string fault = takeArgument(argc, argv, k, chosen); !fault.empty())
                return refuse(fault);
    }
    if (const std::string fault = conflict(chosen); !fault.empty()) return refuse(fault);
    apply(chosen);
    return -1;
}

}  // namespace

int run(int argc, char** argv) {
    if (const int status = commandLine(argc, argv); status >= 0) return status;
    hConsole = GetStdHandle(STD_OUTPUT_HANDLE);
    gotoxy(0, 0);
    setColor(fYELLOW);
    clearScreen();

    showTitle();
    if (answerTo(titleButtons, titleSaid()) == KEY_ESC) {
        farewell();
        return 0;
    }
    for (int row : {0, 2, 5, 7, 8}) eraseLine(row);
    if (players == 2) eraseLine(twoPlayersRow);
    gameLoop();
    return 0;
}

}  // namespace xo
