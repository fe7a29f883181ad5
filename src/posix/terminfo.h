// What the terminal's terminfo entry says, decided once at start, before the
// terminal is touched: whether it erases in the background colour in force
// (BCE), and whether it shows colours at all.
//
// Without BCE an erase shows the terminal's own colours, so the renderer paints
// blanks itself. A wrong "no" costs bytes, a wrong "yes" shows wrong colours: a
// terminal not known to have BCE is taken to lack it.
#pragma once

#include <string>
#include <vector>

namespace term {

// The largest compiled terminfo entry there can be; anything bigger is no entry.
constexpr std::size_t TERMINFO_MAX = 32768;

// The `bce` flag of a compiled terminfo entry, legacy or extended-number
// format; false for anything that is not one.
bool terminfoBce(const std::string& entry);

// The `colors` number of a compiled terminfo entry: 0 where it has none (absent
// or cancelled); -1 for anything that is not a whole entry, which tells nothing.
int terminfoColors(const std::string& entry);

// Where curses looks for entries, in its order, from the values of TERMINFO,
// HOME and TERMINFO_DIRS (null when unset). An empty entry of TERMINFO_DIRS
// stands for the system's default directory.
std::vector<std::string> terminfoDirs(const char* terminfo, const char* home, const char* terminfoDirs);

// The compiled terminfo entry for `name` from the first of `dirs` that has a
// file of that name; "" if none, or if that file is no regular file of a
// sensible size or cannot be read. Never blocks, never throws.
std::string terminfoEntry(const std::string& name, const std::vector<std::string>& dirs);

// The decision for a TERM value, inside GNU screen or not, given whether its
// entry has the flag. The one place where BCE is decided.
bool bceFor(const std::string& term, bool insideScreen, bool entryBce);

// The decision for this process's environment (TERM, STY and the terminfo
// directories); false on any trouble.
bool terminalHasBce() noexcept;

// Whether colours are shown, given NO_COLOR's value (null when unset) and the
// entry ("" when there is none): not where NO_COLOR is set and not empty, as
// no-color.org asks, nor where the entry has fewer than 8 colours (vt100,
// xterm-mono). A terminal without an entry, or a broken one, keeps its colours.
bool colorsFor(const char* noColor, const std::string& entry);
// The same for this process's environment; true on any trouble.
bool terminalHasColors() noexcept;

}  // namespace term
