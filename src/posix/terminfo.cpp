#include "posix/terminfo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace term {

namespace {

constexpr const char* DEFAULT_DIR = "/usr/share/terminfo";  // curses' own, where TERMINFO_DIRS leaves a gap

bool isSmallFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_size >= 0 &&
           static_cast<std::size_t>(info.st_size) <= TERMINFO_MAX;
}

// Reads the file at `path` into `entry`, left empty unless it is a regular file
// of at most TERMINFO_MAX bytes that reads whole. False when there is no such
// name, so that the next directory is looked in; anything else that is there
// (a FIFO, a device, a directory, an unreadable file) is an unknown terminal.
bool readEntry(const std::string& path, std::string& entry) {
    entry.clear();
    struct stat info {};
    // Looked at before opening: opening a device or a FIFO may block or act.
    if (stat(path.c_str(), &info) != 0) return errno != ENOENT && errno != ENOTDIR;
    if (!isSmallFile(info)) return true;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return true;
    // And again once open: the name may have been pointed elsewhere in between.
    std::string bytes(TERMINFO_MAX + 1, '\0');
    std::size_t got = 0;
    bool whole = fstat(fd, &info) == 0 && isSmallFile(info);
    while (whole && got < bytes.size()) {
        const ssize_t n = read(fd, &bytes[got], bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (whole && got <= TERMINFO_MAX) entry = bytes.substr(0, got);
    return true;
}

// Whether the name itself says so, as screen-bce and screen-256color-bce do.
bool namedBce(const std::string& term) {
    for (std::size_t start = 0; start <= term.size();) {
        const std::size_t end = std::min(term.find_first_of("-.", start), term.size());
        if (term.compare(start, end - start, "bce") == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

namespace {

// A compiled entry's header and the start of its numbers; false for anything
// that is not an entry. Legacy entries keep 16-bit numbers, extended-number
// ones 32-bit; both are little-endian.
struct Header {
    std::size_t booleansAt, booleans, numbersAt, numbers, numberSize;
};

std::size_t word(const std::string& entry, std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(entry[at]) |
                                    static_cast<unsigned char>(entry[at + 1]) << 8);
}

bool readHeader(const std::string& entry, Header& header) {
    if (entry.size() < 12) return false;
    const std::size_t magic = word(entry, 0);
    if (magic != 0432 && magic != 01036) return false;
    header.booleansAt = 12 + word(entry, 2);
    header.booleans = word(entry, 4);
    header.numbers = word(entry, 6);
    header.numberSize = magic == 0432 ? 2 : 4;
    const std::size_t end = header.booleansAt + header.booleans;
    header.numbersAt = end + end % 2;  // numbers start on an even byte
    return true;
}

}  // namespace

bool terminfoBce(const std::string& entry) {
    constexpr std::size_t BCE = 28;  // its place among the booleans, fixed by term.h
    Header h{};
    if (!readHeader(entry, h) || h.booleans <= BCE) return false;
    const std::size_t at = h.booleansAt + BCE;
    return at < entry.size() && entry[at] == 1;
}

int terminfoColors(const std::string& entry) {
    constexpr std::size_t COLORS = 13;  // its place among the numbers, fixed by term.h
    Header h{};
    if (!readHeader(entry, h)) return -1;
    if (h.numbers <= COLORS) return 0;
    const std::size_t at = h.numbersAt + COLORS * h.numberSize;
    if (at + h.numberSize > entry.size()) return -1;
    long value = 0;
    for (std::size_t i = h.numberSize; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(entry[at + i]);
    // Absent and cancelled numbers are negative: no colours.
    const long negative = h.numberSize == 2 ? 0x8000 : 0x80000000L;
    return value >= negative ? 0 : static_cast<int>(value);
}

std::vector<std::string> terminfoDirs(const char* terminfo, const char* home, const char* terminfoDirs) {
    std::vector<std::string> dirs;
    if (terminfo) dirs.push_back(terminfo);
    if (home) dirs.push_back(std::string(home) + "/.terminfo");
    if (terminfoDirs) {
        const std::string all = terminfoDirs;
        for (std::size_t start = 0; start <= all.size();) {
            const std::size_t end = std::min(all.find(':', start), all.size());
            dirs.push_back(end > start ? all.substr(start, end - start) : DEFAULT_DIR);
            start = end + 1;
        }
    }
    for (const char* dir : {"/etc/terminfo", "/lib/terminfo", DEFAULT_DIR}) dirs.push_back(dir);
    return dirs;
}

std::string terminfoEntry(const std::string& name, const std::vector<std::string>& dirs) {
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') return "";
    char hex[3];  // macOS files entries under the first letter's code
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
    std::string entry;
    for (const std::string& dir : dirs)
        for (const std::string& letter : {std::string(1, name[0]), std::string(hex)})
            if (!dir.empty() && readEntry(dir + '/' + letter + '/' + name, entry)) return entry;
    return "";
}

bool bceFor(const std::string& term, bool insideScreen, bool entryBce) {
    auto startsWith = [&](const char* prefix) { return term.rfind(prefix, 0) == 0; };
    // tmux has it, inside screen too, though its entries leave the flag out; a
    // TERM of screen* inside tmux is still taken at its word.
    if (startsWith("tmux")) return true;
    // GNU screen lacks it unless told (defbce), and then calls itself screen-bce.
    if (startsWith("screen")) return namedBce(term) || entryBce;
    // Behind any other name (`term xterm-256color` in a .screenrc) only STY tells.
    if (insideScreen) return false;
    if (startsWith("xterm")) return true;
    return entryBce;
}

namespace {

// TERM's entry, where curses would find it for this process; `name` is TERM.
std::string currentEntry(std::string& name) {
    const char* term = std::getenv("TERM");
    name = term ? term : "";
    return terminfoEntry(
        name, terminfoDirs(std::getenv("TERMINFO"), std::getenv("HOME"), std::getenv("TERMINFO_DIRS")));
}

}  // namespace

bool terminalHasBce() noexcept {
    try {
        const char* sty = std::getenv("STY");
        std::string name;
        const std::string entry = currentEntry(name);
        return bceFor(name, sty && *sty, terminfoBce(entry));
    } catch (...) {
        return false;
    }
}

bool colorsFor(const char* noColor, const std::string& entry) {
    if (noColor && *noColor) return false;
    // No entry, or a broken one, tells nothing: the game's colours, as ever.
    const int colors = terminfoColors(entry);
    return colors < 0 || colors >= 8;
}

bool terminalHasColors() noexcept {
    try {
        std::string name;
        return colorsFor(std::getenv("NO_COLOR"), currentEntry(name));
    } catch (...) {
        return true;
    }
}

}  // namespace term
