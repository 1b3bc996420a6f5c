// The idle-input library: tells the program when the user last touched keyboard or
// mouse. On X the server already keeps that time (the screen saver extension's idle
// counter), so instead of hooking input we read it and turn it into a tick on the
// program's own clock. The counter is desktop-wide: input to any window counts.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdint>

#include "platform/monotonic_ticks.h"

namespace {

Display *display = nullptr;
XScreenSaverInfo *info = nullptr;
// Only ever moves forward (in wrapping arithmetic): the load counts as activity, as
// the program expects right after it loaded the library.
uint32_t lastTick = 0;

void advanceTo(uint32_t tick) {
    if (static_cast<int32_t>(tick - lastTick) > 0) lastTick = tick;
}

__attribute__((constructor)) void attach() {
    display = XOpenDisplay(nullptr);
    if (!display) return;
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase) ||
        !(info = XScreenSaverAllocInfo())) {
        XCloseDisplay(display);
        display = nullptr;
        return;
    }
    lastTick = monotonicTicks();
    // 0 means "no idle time here" to the program; a real tick of 0 is one millisecond
    // from the next, so it is moved rather than mistaken.
    if (lastTick == 0) lastTick = 1;
}

__attribute__((destructor)) void detach() {
    if (info) XFree(info);
    info = nullptr;
    if (display) XCloseDisplay(display);
    display = nullptr;
}

}  // namespace

// The tick of the last keyboard or mouse input, or 0 when there is no display or no
// screen saver extension; the program then runs no idle check.
extern "C" __attribute__((visibility("default"))) uint32_t getLastTickCount() {
    if (!display) return 0;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
        uint32_t candidate = monotonicTicks() - static_cast<uint32_t>(info->idle);
        if (candidate == 0) candidate = 1;
        advanceTo(candidate);
    }
    return lastTick;
}
