/*
 * Answers questions about the X11 windows of running tests by talking to the X server directly.
 * Each public function opens its own Display connection, finds a window by its title or by the X
 * id of a wx top-level window, and closes the connection before returning. Windows are found by a
 * depth-first search from the root, so a window inside a window manager's frame is still found,
 * and the root child holding it stands for the frame. From there the code reads the transient
 * hint, _NET_WM_STATE, icon, map state and WM_STATE, compares the stacking places of two windows,
 * measures the frame, or asks the window manager to iconify a window.
 */
#include "tests/ui/x11_facts.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include <functional>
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
    // Asks for up to 1024 32-bit units of UTF8_STRING; for this 8-bit property, items counts
    // bytes, so the text is read at its exact length without needing a terminator.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                           False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                           &items, &after, &data) == Success &&
        data) {
        bool match = wxString::FromUTF8(reinterpret_cast<const char *>(data), items) == title;
        XFree(data);
        return match;
    }
    char *name = nullptr;
    // Fallback when _NET_WM_NAME is absent or of another type; no name at all means no match.
    if (!XFetchName(display, window, &name) || !name) return false;
    bool match = wxString::FromUTF8(name) == title;
    XFree(name);
    return match;
}

using WindowTest = std::function<bool(Window)>;

// Depth first: a window manager's frame holds the window it frames.
Window FindWindow(Display *display, Window start, const WindowTest &wanted) {
    // The start window is tested before its children; 0 means nothing in this subtree matched.
    if (wanted(start)) return start;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, start, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    // Stops at the first child subtree that holds a match.
    for (unsigned i = 0; i < count && !found; ++i) found = FindWindow(display, children[i], wanted);
    if (children) XFree(children);
    return found;
}

WindowTest Titled(Display *display, const wxString &title) {
    // Captures the display, so the test must only be used while that connection is open.
    return [display, title](Window window) { return HasTitle(display, window, title); };
}

WindowTest Is(const wxTopLevelWindow &window) {
    GdkWindow *gdk = gtk_widget_get_window(GTK_WIDGET(window.GetHandle()));
    // 0 when the wx window has no GdkWindow yet, and then the test never matches.
    const Window id = gdk ? GDK_WINDOW_XID(gdk) : 0;
    return [id](Window candidate) { return id != 0 && candidate == id; };
}

// The property's items as longs (atoms, cardinals and window states alike).
std::vector<long> Property(Display *display, Window window, const char *name, Atom kind) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<long> values;
    // Reads at most 64 items of the given type; when the read fails or finds nothing, the vector
    // is empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, kind,
                           &type, &format, &items, &after, &data) == Success &&
        data) {
        // Xlib hands 32-bit property data back as an array of long, so the items are copied as
        // longs.
        const long *longs = reinterpret_cast<const long *>(data);
        values.assign(longs, longs + items);
        XFree(data);
    }
    return values;
}

std::optional<XWindowFacts> FactsOf(Display *display, Window window) {
    // 0 is FindWindow's not-found result, reported as no facts.
    if (!window) return {};
    XWindowFacts found;
    Window owner = 0;
    found.transient = XGetTransientForHint(display, window, &owner) != 0;
    const long skip = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False));
    const long above = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_ABOVE", False));
    // The window's state atoms, checked for the taskbar-skip and above flags.
    for (long state : Property(display, window, "_NET_WM_STATE", XA_ATOM)) {
        if (state == skip) found.skipTaskbar = true;
        if (state == above) found.above = true;
    }
    found.hasIcon = !Property(display, window, "_NET_WM_ICON", AnyPropertyType).empty();
    XWindowAttributes attributes;
    // Viewable and unviewable both count as mapped; only IsUnmapped does not.
    found.mapped =
        XGetWindowAttributes(display, window, &attributes) && attributes.map_state != IsUnmapped;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    // WM_STATE is typed with its own atom; its first item is the state, iconic when it equals
    // kIconicState.
    std::vector<long> state = Property(display, window, "WM_STATE", wmState);
    found.iconic = !state.empty() && state[0] == kIconicState;
    return found;
}

// Facts by a finder that needs the display.
std::optional<XWindowFacts> FindFacts(const std::function<WindowTest(Display *)> &wanted) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) return {};
    std::optional<XWindowFacts> facts =
        FactsOf(display, FindWindow(display, DefaultRootWindow(display), wanted(display)));
    XCloseDisplay(display);
    return facts;
}

// The root's children that hold the windows wanted, as their places in the stacking
// order (bottom first), -1 for one not found.
std::vector<int> StackPlaces(Display *display, const std::vector<WindowTest> &wanted) {
    // XQueryTree lists the root's children bottom first, so a larger place is higher in the stack.
    std::vector<int> places(wanted.size(), -1);
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i)
            for (size_t w = 0; w < wanted.size(); ++w)
                if (places[w] < 0 && FindWindow(display, children[i], wanted[w]))
                    places[w] = static_cast<int>(i);
    }
    if (children) XFree(children);
    return places;
}

bool StackedAbove(const std::function<std::vector<WindowTest>(Display *)> &upperThenLower) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) return false;
    std::vector<int> places = StackPlaces(display, upperThenLower(display));
    XCloseDisplay(display);
    // Both must be found and the first must sit higher than the second; otherwise false.
    return places[0] >= 0 && places[1] >= 0 && places[0] > places[1];
}

}  // namespace

std::optional<XWindowFacts> findXWindow(const wxString &title) {
    // Titled needs the display, so it is built inside FindFacts.
    return FindFacts([&title](Display *display) { return Titled(display, title); });
}

std::optional<XWindowFacts> findXWindow(const wxTopLevelWindow &window) {
    // Is needs no display; it takes the X id from the widget.
    return FindFacts([&window](Display *) { return Is(window); });
}

bool isStackedAbove(const wxString &upper, const wxString &lower) {
    return StackedAbove([&](Display *display) {
        return std::vector<WindowTest>{Titled(display, upper), Titled(display, lower)};
    });
}

bool isStackedAbove(const wxTopLevelWindow &upper, const wxTopLevelWindow &lower) {
    return StackedAbove([&](Display *) { return std::vector<WindowTest>{Is(upper), Is(lower)}; });
}

wxRect framedRect(const wxTopLevelWindow &window) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) return {};
    wxRect rect;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            // The root child holding the window is its frame, or the window itself when it was not
            // reparented.
            if (!FindWindow(display, children[i], Is(window))) continue;
            Window ignored = 0;
            int x = 0, y = 0;
            unsigned width = 0, height = 0, border = 0, depth = 0;
            if (XGetGeometry(display, children[i], &ignored, &x, &y, &width, &height, &border,
                             &depth))
                rect = wxRect(x, y, static_cast<int>(width + 2 * border),
                              static_cast<int>(height + 2 * border));
            // Only the first holding child is measured; an empty rect means none was found.
            break;
        }
    }
    if (children) XFree(children);
    XCloseDisplay(display);
    return rect;
}

void requestIconic(const wxTopLevelWindow &window) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) return;
    // An ICCCM WM_CHANGE_STATE client message, sent to the root with both substructure masks, is
    // how a client asks the window manager to iconify it.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(window.GetHandle())));
    event.xclient.message_type = XInternAtom(display, "WM_CHANGE_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = kIconicState;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Flushes so the request leaves before the connection closes.
    XFlush(display);
    XCloseDisplay(display);
}
