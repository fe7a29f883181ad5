#include "console_stream.h"

namespace {

constexpr char kEraseLine[] = "\x1b[2K";  // EL 2: the whole row
constexpr size_t kEraseLineSize = sizeof kEraseLine - 1;

}  // namespace

ConsoleStream::int_type ConsoleStream::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
}

// Runs of text go out in one write each; an erase is done where it stands in the text.
std::streamsize ConsoleStream::xsputn(const char* s, std::streamsize n) {
    std::string text;
    for (std::streamsize i = 0; i < n; i++) put(s[i], text);
    writeText(text);
    return n;
}

void ConsoleStream::put(char c, std::string& text) {
    if (escape_.empty() && c != kEraseLine[0]) {
        // A newline is CR LF, as the runtime writes it: column 0 of the next row
        // even on a console set not to return the carriage by itself.
        if (c == '\n') text += '\r';
        text += c;
        return;
    }
    escape_ += c;
    if (escape_.compare(0, escape_.size(), kEraseLine, escape_.size()) == 0) {
        if (escape_.size() < kEraseLineSize) return;
        writeText(text);
        eraseCaretRow();
        escape_.clear();
        return;
    }
    // Not ours: the console does with it what it does. The byte that told may
    // itself begin a sequence.
    escape_.pop_back();
    text += escape_;
    escape_.clear();
    put(c, text);
}

void ConsoleStream::writeText(std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        if (!WriteConsoleA(console_, text.data() + done, DWORD(text.size() - done), &written, nullptr) ||
            written == 0)
            break;
        done += written;
    }
    text.clear();
}

void ConsoleStream::eraseCaretRow() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console_, &info)) return;
    const COORD rowStart{0, info.dwCursorPosition.Y};
    DWORD done = 0;
    FillConsoleOutputCharacterA(console_, ' ', DWORD(info.dwSize.X), rowStart, &done);
    FillConsoleOutputAttribute(console_, info.wAttributes, DWORD(info.dwSize.X), rowStart, &done);
}
