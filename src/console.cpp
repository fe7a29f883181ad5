#include "console.h"

#include <algorithm>
#include <iostream>

namespace xo {

HANDLE hConsole = nullptr;

bool cellAt(int x, int y, int& i, int& j) {
    for (i = 0; i < 3; i++)
        for (j = 0; j < 3; j++)
            if (y == cellRow(j) && x >= cellColumn(i) - 1 && x <= cellColumn(i) + 1) return true;
    return false;
}

void setColor(int attribute) { SetConsoleTextAttribute(hConsole, static_cast<WORD>(attribute)); }

void gotoxy(int x, int y) {
    const COORD position{static_cast<SHORT>(x), static_cast<SHORT>(y)};
    SetConsoleCursorPosition(GetStdHandle(STD_OUTPUT_HANDLE), position);
}

void eraseLine(int row) {
    gotoxy(0, row);
    std::cout << "\x1b[2K";  // EL 2: blank the whole row, caret stays
}

std::vector<std::string> wrapped(const std::string& text, int width) {
    std::vector<std::string> lines;
    for (std::size_t at = text.find_first_not_of(' '); at != std::string::npos;) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = text.find_first_not_of(' ', end);
        if (lines.empty() || lines.back().size() + 1 + word.size() > static_cast<std::size_t>(width))
            lines.push_back(word);  // a word longer than a line has one of its own
        else
            lines.back() += " " + word;
    }
    return lines;
}

void eraseAnnouncement() {
    for (int row = announcementRow; row < announcementRow + announcementRows; row++) eraseLine(row);
}

void announce(const std::string& text) {
    eraseAnnouncement();
    setColor(fBRIGHT_WHITE);
    const std::vector<std::string> lines = wrapped(text, announcementWidth);
    for (int k = 0; k < announcementRows && k < static_cast<int>(lines.size()); k++) {
        gotoxy(0, announcementRow + k);
        std::cout << lines[static_cast<std::size_t>(k)];
    }
}

void deseneaza_linie_top(int y) {
    for (int x = barColumn(0); x <= barColumn(3); x++) {
        gotoxy(x, y);
        std::cout << ((x - barColumn(0)) % (barColumn(1) - barColumn(0)) == 0 ? '+' : '-');
    }
}

void deseneaza_mijloc(int y) {
    for (int k = 0; k <= 3; k++) {
        gotoxy(barColumn(k), y);
        std::cout << '|';
    }
}

void deseneaza_tabel() {
    gotoxy(2, 0);
    setColor(roundColor);
    std::cout << " ROUND " << round << " ";
    setColor(fBRIGHT_WHITE);
    for (int k = 0; k < 3; k++) {
        deseneaza_linie_top(lineRow(k));
        deseneaza_mijloc(cellRow(k));
    }
    deseneaza_linie_top(lineRow(3));
}

void update() {
    const char computer = computerSymbol();
    const bool colours = consoleHasColors();
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            const Cell& cell = joc[i][j];
            const bool underCursor = i == tabelX && j == tabelY;
            // Without colours the cursor's cell is told by reverse video, and a
            // tentative mark from a placed one by its underline.
            int look = 0;
            if (!colours && underCursor) look = LOOK_REVERSE | (cell.definitiv ? 0 : LOOK_UNDERLINE);
            gotoxy(cellColumn(i), cellRow(j));
            // A tentative mark of the computer's symbol is player 2's, in the colour of its marks.
            if (underCursor)
                setColor((!cell.definitiv && cell.symbol == computer ? fBRIGHT_GREEN : fBRIGHT_TEAL) | look);
            if (cell.definitiv && cell.symbol == myPlayer)
                setColor((underCursor ? xDefinitiv : fBRIGHT_BLUE) | look);
            else if (cell.definitiv && cell.symbol == computer)
                setColor((underCursor ? oDefinitiv : fBRIGHT_GREEN) | look);
            // A decided round leaves the computer's marks as they are on screen.
            if (!(joc_terminat && cell.symbol == computer)) std::cout << cell.symbol;
            setColor(fBRIGHT_WHITE);
        }
}

}  // namespace xo
