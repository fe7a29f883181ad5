// The game's text stream on a Windows console.
#pragma once

#include <windows.h>

#include <streambuf>
#include <string>

// Writes text straight to the console, unbuffered, so that each character lands
// at the caret and in the attribute in force when it was written. ESC [ 2 K is
// given its meaning here, through the console API, on every console whether or
// not it interprets escape sequences: the caret's row is blanked in the
// attribute in force, and the caret stays where it is.
class ConsoleStream : public std::streambuf {
public:
    explicit ConsoleStream(HANDLE console) : console_(console) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    void put(char c, std::string& text);
    void writeText(std::string& text);
    void eraseCaretRow();

    HANDLE console_;
    std::string escape_;  // the start of ESC [ 2 K, held until it is whole or is not that
};
