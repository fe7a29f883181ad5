// Caret, colours and the drawing of the game screen, from the board.
#pragma once

#include <string>
#include <vector>

#include "board.h"
#include "term/console_api.h"

namespace xo {

extern HANDLE hConsole;  // where colour changes go; set once at start

// Console attributes: foreground in bits 0-3, background in bits 4-7.
constexpr int fBRIGHT_WHITE = 15;
constexpr int fBRIGHT_GREEN = 10;
constexpr int fBRIGHT_BLUE = 9;
constexpr int fBRIGHT_RED = 12;
constexpr int fYELLOW = 14;
constexpr int fBRIGHT_TEAL = 11;
constexpr int fBROWN = 6;
constexpr int fGREEN = 2;
constexpr int fBRIGHT_BROWN = 14;
constexpr int xDefinitiv = 114;  // the person's placed mark under the cursor
constexpr int oDefinitiv = 121;  // the computer's placed mark under the cursor
constexpr int roundColor = 246;
constexpr int scoreColor = 111;

// The grid's geometry, from where the board keeps the cursor's cell (pozX,
// pozY, where the caret is parked at the start of a round): the board's cell
// (i, j) shows its mark at column 2 + 4i, row 3 + 2j, two rows below its pozY;
// the grid's bars stand two columns either side of the marks and its lines one
// row above and below.
constexpr int cellColumn(int i) { return parkColumn(i); }
constexpr int cellRow(int j) { return parkRow(j) + 2; }
constexpr int barColumn(int k) { return cellColumn(k) - 2; }  // k = 0..3, left to right
constexpr int lineRow(int k) { return cellRow(k) - 1; }       // k = 0..3, top to bottom
// The cell a screen position (a click) falls on: the three columns between the
// bars on the cell's row. False on the grid's lines and off the board.
bool cellAt(int x, int y, int& i, int& j);

void setColor(int attribute);
void gotoxy(int x, int y);
void eraseLine(int row);

// The announcement a screen reader says: rows of its own below everything the
// game draws (the farewell's last row included), 44 columns wide, as many as
// the longest announcement takes.
constexpr int announcementRow = 19;
constexpr int announcementRows = 4;
constexpr int announcementWidth = 44;
// The text in lines of at most `width` characters, broken between words.
std::vector<std::string> wrapped(const std::string& text, int width);
// Erases the announcement's rows, all of them, and writes `text` there anew in
// bright white, which it leaves in force: rewritten whole, it is said whole.
void announce(const std::string& text);
void eraseAnnouncement();

void deseneaza_linie_top(int y);
void deseneaza_mijloc(int y);
void deseneaza_tabel();
void update();

}  // namespace xo
