/*
 * Drives the test display as a separate X client. XInput opens its own connection, sends synthetic
 * keys, pointer moves and button presses through XTest, and syncs after each so the server has
 * them before the test checks anything; pointer steps then run the event loop briefly so the
 * application under test handles them. screen() reads the root window's pixels back into a
 * wxImage. OpenboxRun forks openbox, waits up to five seconds for a window manager to announce
 * itself on the root window, and stops it when destroyed.
 */
#include "tests/ui/x_input.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>

#include "tests/ui/harness.h"

// X11 last: its macros (None, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// Runs the event loop for 30 ms with a condition that never holds, so that pending events reach
// the application.
void settle() {
    pumpUntil([] { return false; }, std::chrono::milliseconds(30));
}

// Whether a window manager has said on the root window that it runs.
bool windowManagerRuns() {
    Display *d = XOpenDisplay(nullptr);
    if (!d) return false;
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type;
    int format;
    unsigned long count = 0;
    unsigned long after;
    unsigned char *data = nullptr;
    // Asks for one WINDOW-typed item; count stays 0 unless the property exists with that type.
    XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                       &count, &after, &data);
    if (data) XFree(data);
    XCloseDisplay(d);
    return count == 1;
}

}  // namespace

XInput::XInput() : display_(XOpenDisplay(nullptr)) {}

XInput::~XInput() {
    if (display_) XCloseDisplay(display_);
}

void XInput::tap(unsigned long keysym) {
    chord({keysym});
}

void XInput::chord(std::initializer_list<unsigned long> keysyms) {
    for (KeySym sym : keysyms)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), True, CurrentTime);
    for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
    // Waits until the server has processed the fake events, not only received them.
    XSync(display_, False);
}

void XInput::moveTo(int x, int y) {
    // Screen -1 moves the pointer on its current screen.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
    settle();
}

void XInput::button(bool down) {
    XTestFakeButtonEvent(display_, 1, down, CurrentTime);
    XSync(display_, False);
    settle();
}

void XInput::drag(wxPoint from, wxPoint to) {
    moveTo(from.x, from.y);
    button(true);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i)
        moveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    moveTo(to.x, to.y + 1);
    button(false);
}

wxImage XInput::screen() {
    Window root = DefaultRootWindow(display_);
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, root, &attributes);
    XImage *shot =
        XGetImage(display_, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    // A failed capture gives an empty, invalid wxImage.
    if (!shot) return wxImage();
    wxImage image(attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long p = XGetPixel(shot, x, y);
            // Red, green and blue are read from bits 16–23, 8–15 and 0–7 of each pixel value.
            image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    }
    XDestroyImage(shot);
    return image;
}

OpenboxRun::OpenboxRun() {
    pid_ = fork();
    if (pid_ == 0) {
        execlp("openbox", "openbox", "--sm-disable", static_cast<char *>(nullptr));
        // Reached only when exec failed; _exit skips the forked copy's atexit handlers and stdio
        // flushing.
        _exit(127);
    }
    // If openbox is missing, the child exits and the check never passes, so running_ becomes false
    // after five seconds while pid_ still names the child.
    running_ = pid_ > 0 && pumpUntil(windowManagerRuns, std::chrono::seconds(5));
}

OpenboxRun::~OpenboxRun() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Reaps the child, so no zombie is left, before the event loop settles.
    waitpid(pid_, nullptr, 0);
    settle();
}
