// Whether the terminal erases in the background colour in force (BCE), decided
// once at start. Without BCE an erase shows the terminal's own colours, so the
// renderer paints blanks itself. A wrong "no" costs bytes, a wrong "yes" shows
// wrong colours: a terminal not known to have BCE is taken to lack it.
#pragma once

#include <string>

namespace term {

// The `bce` flag of a compiled terminfo entry, legacy or extended-number
// format; false for anything that is not one.
bool terminfoBce(const std::string& entry);

// The compiled terminfo entry for `name`, from where curses looks for it; "" if none.
std::string terminfoEntry(const std::string& name);

// The decision for a TERM value (null when unset): the families whose BCE is
// known first, then the terminfo entry.
bool terminalHasBce(const char* term);

}  // namespace term
