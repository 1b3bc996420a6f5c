#include "tests/ui/x11_facts.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::optional<XWindowFacts> findXWindow(const wxString &title) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) return {};
    std::optional<XWindowFacts> facts;
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, root, &root, &parent, &children, &count);
    Atom wmState = XInternAtom(display, "_NET_WM_STATE", False);
    Atom skip = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
    Atom wmIcon = XInternAtom(display, "_NET_WM_ICON", False);
    for (unsigned i = 0; i < count && !facts; ++i) {
        char *name = nullptr;
        if (!XFetchName(display, children[i], &name) || !name) continue;
        bool match = wxString::FromUTF8(name) == title;
        XFree(name);
        if (!match) continue;
        XWindowFacts found;
        Window owner = 0;
        found.transient = XGetTransientForHint(display, children[i], &owner) != 0;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, children[i], wmState, 0, 64, False, XA_ATOM, &type, &format,
                               &items, &after, &data) == Success &&
            data) {
            for (unsigned long k = 0; k < items; ++k) {
                if (reinterpret_cast<Atom *>(data)[k] == skip) found.skipTaskbar = true;
            }
            XFree(data);
        }
        data = nullptr;
        if (XGetWindowProperty(display, children[i], wmIcon, 0, 4, False, AnyPropertyType, &type,
                               &format, &items, &after, &data) == Success &&
            data) {
            found.hasIcon = items > 0;
            XFree(data);
        }
        facts = found;
    }
    if (children) XFree(children);
    XCloseDisplay(display);
    return facts;
}
