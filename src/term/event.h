// What the player does, as both back ends decode it: the bytes of a terminal
// (src/posix/keys.h) or the input records of a Windows console (src/windows/records.h).
#pragma once

namespace term {

struct Event {
    enum class Type { Key, Arrow, Click, Release };
    enum class Arrow { Up, Down, Left, Right };
    // The modifiers held with an arrow, where the platform tells them.
    static constexpr int SHIFT = 1;
    static constexpr int ALT = 2;
    static constexpr int CTRL = 4;

    Type type = Type::Key;
    int key = 0;              // Key: the character, as one byte (Enter 13, Esc 27)
    Arrow arrow = Arrow::Up;  // Arrow: which
    int modifiers = 0;        // Arrow: SHIFT, ALT and CTRL, or none
    int x = 0;                // Click, Release: the cell of the left button's press or of a
    int y = 0;                // button's release, counted from 0 at the top left

    static Event ofKey(int key) { return Event{Type::Key, key, Arrow::Up, 0, 0, 0}; }
    static Event ofArrow(Arrow arrow, int modifiers = 0) {
        return Event{Type::Arrow, 0, arrow, modifiers, 0, 0};
    }
    static Event ofClick(int x, int y) { return Event{Type::Click, 0, Arrow::Up, 0, x, y}; }
    static Event ofRelease(int x, int y) { return Event{Type::Release, 0, Arrow::Up, 0, x, y}; }
    bool operator==(const Event& o) const {
        return type == o.type && key == o.key && arrow == o.arrow && modifiers == o.modifiers && x == o.x &&
               y == o.y;
    }
};

// The next thing the player did, once the screen is up to date; blocks without
// using CPU. Each back end defines it, and ends the game itself at the end of input.
Event nextEvent();

}  // namespace term
