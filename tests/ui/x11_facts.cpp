#include "tests/ui/x11_facts.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace {

constexpr long kIconicState = 3;

// The title as the window gave it in UTF-8, else its plain WM_NAME (which holds no
// Chinese).
bool HasTitle(Display *display, Window window, const wxString &title) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                           False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                           &items, &after, &data) == Success &&
        data) {
        bool match = wxString::FromUTF8(reinterpret_cast<const char *>(data), items) == title;
        XFree(data);
        return match;
    }
    char *name = nullptr;
    if (!XFetchName(display, window, &name) || !name) return false;
    bool match = wxString::FromUTF8(name) == title;
    XFree(name);
    return match;
}

// Depth first: a window manager's frame holds the window it frames.
Window FindTitled(Display *display, Window start, const wxString &title) {
    if (HasTitle(display, start, title)) return start;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, start, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) found = FindTitled(display, children[i], title);
    if (children) XFree(children);
    return found;
}

// The property's items as longs (atoms, cardinals and window states alike).
std::vector<long> Property(Display *display, Window window, const char *name, Atom kind) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, kind,
                           &type, &format, &items, &after, &data) == Success &&
        data) {
        const long *longs = reinterpret_cast<const long *>(data);
        values.assign(longs, longs + items);
        XFree(data);
    }
    return values;
}

}  // namespace

std::optional<XWindowFacts> findXWindow(const wxString &title) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) return {};
    std::optional<XWindowFacts> facts;
    Window window = FindTitled(display, DefaultRootWindow(display), title);
    if (window) {
        XWindowFacts found;
        Window owner = 0;
        found.transient = XGetTransientForHint(display, window, &owner) != 0;
        const long skip =
            static_cast<long>(XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False));
        for (long state : Property(display, window, "_NET_WM_STATE", XA_ATOM))
            if (state == skip) found.skipTaskbar = true;
        found.hasIcon = !Property(display, window, "_NET_WM_ICON", AnyPropertyType).empty();
        XWindowAttributes attributes;
        found.mapped = XGetWindowAttributes(display, window, &attributes) &&
                       attributes.map_state != IsUnmapped;
        const Atom wmState = XInternAtom(display, "WM_STATE", False);
        std::vector<long> state = Property(display, window, "WM_STATE", wmState);
        found.iconic = !state.empty() && state[0] == kIconicState;
        facts = found;
    }
    XCloseDisplay(display);
    return facts;
}

bool isStackedAbove(const wxString &upper, const wxString &lower) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    int upperAt = -1;
    int lowerAt = -1;
    // The root's children come bottom first.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            if (upperAt < 0 && FindTitled(display, children[i], upper))
                upperAt = static_cast<int>(i);
            if (lowerAt < 0 && FindTitled(display, children[i], lower))
                lowerAt = static_cast<int>(i);
        }
    }
    if (children) XFree(children);
    XCloseDisplay(display);
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}
