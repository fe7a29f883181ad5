// What a benchmark or a test may be told of the console layer's work, on either
// platform: it watches, and changes nothing the layer does. Every call comes on
// the game's own thread.
#pragma once

namespace term {

class Screen;

class Observer {
public:
    virtual ~Observer() = default;
    // The game's own console calls, as they reach the layer.
    virtual void caretSet(int /*x*/, int /*y*/) {}
    virtual void attributeSet(int /*attribute*/) {}
    virtual void cleared() {}
    // Just before a key is awaited, the screen is brought up to date: the frame
    // begins, is worked out from the buffer of cells, goes out in some output
    // calls (none when nothing changed), and ends.
    virtual void frameBegins() {}
    virtual void frameComputed(const Screen& /*buffer*/) {}
    virtual void outputCall() {}  // one call that writes to the terminal or the console
    virtual void frameEnds() {}
};

// From now on `observer` is told, or no one when it is null.
void observe(Observer* observer);

}  // namespace term
