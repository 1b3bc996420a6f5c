#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <initializer_list>

// Xlib's macros clash with the test framework's names: this header keeps them out.
typedef struct _XDisplay Display;

// Another X client on the test's display: types and moves the pointer through XTest
// as a person would, holds grabs of its own, and reads back what the screen shows.
class XInput {
public:
    XInput();
    ~XInput();
    XInput(const XInput &) = delete;
    XInput &operator=(const XInput &) = delete;

    Display *display() { return display_; }

    // Keys by keysym: one tap, or a chord pressed in order and let go in reverse.
    void tap(unsigned long keysym);
    void chord(std::initializer_list<unsigned long> keysyms);

    // The pointer, each step followed by a short run of the event loop.
    void moveTo(int x, int y);
    void button(bool down);
    // Presses at from, moves in small steps to to (and one pixel on, so a window that
    // snapped on the last step hears one more move), lets go.
    void drag(wxPoint from, wxPoint to);

    // The whole screen as the server holds it.
    wxImage screen();

private:
    Display *display_;
};

// openbox on the test's display while the object lives: a window manager that
// places, frames and constrains windows as desktops do.
class OpenboxRun {
public:
    OpenboxRun();
    ~OpenboxRun();
    OpenboxRun(const OpenboxRun &) = delete;
    OpenboxRun &operator=(const OpenboxRun &) = delete;

    // False when it could not be started (not installed).
    bool running() const { return running_; }

private:
    int pid_ = -1;
    bool running_ = false;
};
