#include "getch.h"

#include "term/event.h"

namespace xo {

namespace {

int pendingCode = -1;  // the second half of an arrow, still to hand out
COORD lastClick{0, 0};

SHORT cell(int n) { return static_cast<SHORT>(n < INT16_MAX ? n : INT16_MAX); }

}  // namespace

int _getch() {
    if (pendingCode >= 0) {
        const int code = pendingCode;
        pendingCode = -1;
        return code;
    }
    for (;;) {
        const term::Event event = term::nextEvent();
        switch (event.type) {
        case term::Event::Type::Key:
            return event.key;
        case term::Event::Type::Arrow:
            if (event.modifiers != 0) continue;  // an arrow with Shift, Ctrl or Alt is no move
            pendingCode = "HPKM"[static_cast<int>(event.arrow)];
            return 0xE0;
        case term::Event::Type::Click:
        case term::Event::Type::Release:
            lastClick = COORD{cell(event.x), cell(event.y)};
            return event.type == term::Event::Type::Click ? KEY_CLICK : KEY_RELEASE;
        }
    }
}

COORD clickPosition() { return lastClick; }

}  // namespace xo
