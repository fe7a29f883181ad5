#include "bce.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace term {

bool terminfoBce(const std::string& entry) {
    constexpr int BCE = 28;  // its place among the booleans, fixed by term.h
    auto word = [&](std::size_t at) {
        return static_cast<unsigned char>(entry[at]) | static_cast<unsigned char>(entry[at + 1]) << 8;
    };
    if (entry.size() < 12) return false;
    const int magic = word(0);
    if (magic != 0432 && magic != 01036) return false;
    const std::size_t names = word(2), booleans = word(4);
    const std::size_t at = 12 + names + BCE;
    return booleans > BCE && at < entry.size() && entry[at] == 1;
}

std::string terminfoEntry(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') return "";
    std::vector<std::string> dirs;
    if (const char* own = std::getenv("TERMINFO")) dirs.push_back(own);
    if (const char* home = std::getenv("HOME")) dirs.push_back(std::string(home) + "/.terminfo");
    if (const char* list = std::getenv("TERMINFO_DIRS")) {
        const std::string all = list;
        for (std::size_t start = 0; start <= all.size();) {
            const std::size_t end = std::min(all.find(':', start), all.size());
            if (end > start) dirs.push_back(all.substr(start, end - start));
            start = end + 1;
        }
    }
    for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) dirs.push_back(dir);

    char hex[3];  // macOS files entries under the first letter's code
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
    for (const std::string& dir : dirs)
        for (const std::string& letter : {std::string(1, name[0]), std::string(hex)}) {
            std::ifstream file(dir + '/' + letter + '/' + name, std::ios::binary);
            if (file) return std::string(std::istreambuf_iterator<char>(file), {});
        }
    return "";
}

// GNU screen lacks BCE by default, and a TERM of screen*
// inside tmux (which has it) is still taken at its word; tmux's own entries
// leave the flag out although it has it.
bool terminalHasBce(const char* term) {
    const std::string name = term ? term : "";
    auto startsWith = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    if (startsWith("screen")) return false;
    if (startsWith("xterm") || startsWith("tmux")) return true;
    return terminfoBce(terminfoEntry(name));
}

}  // namespace term
