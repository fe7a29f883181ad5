#include "posix/bce.h"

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

bool terminfoBce(const std::string& entry) {
    constexpr int BCE = 28;  // its place among the booleans, fixed by term.h
    auto word = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(entry[at]) |
                                        static_cast<unsigned char>(entry[at + 1]) << 8);
    };
    if (entry.size() < 12) return false;
    const std::size_t magic = word(0);
    if (magic != 0432 && magic != 01036) return false;
    const std::size_t names = word(2), booleans = word(4);
    const std::size_t at = 12 + names + BCE;
    return booleans > BCE && at < entry.size() && entry[at] == 1;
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

bool terminalHasBce() noexcept {
    try {
        const char* term = std::getenv("TERM");
        const char* sty = std::getenv("STY");
        const std::string name = term ? term : "";
        const auto dirs =
            terminfoDirs(std::getenv("TERMINFO"), std::getenv("HOME"), std::getenv("TERMINFO_DIRS"));
        return bceFor(name, sty && *sty, terminfoBce(terminfoEntry(name, dirs)));
    } catch (...) {
        return false;
    }
}

}  // namespace term
