#include "platform/gui/hot_key.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/fd_watch.h"

uint32_t keysymFromVirtualKey(uint32_t vk) {
    if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
    if (vk >= 0x70 && vk <= 0x87) return XK_F1 + (vk - 0x70);  // F1..F24
    if (vk >= 0x60 && vk <= 0x69) return XK_KP_0 + (vk - 0x60);
    // clang-format off
    static const std::map<uint32_t, uint32_t> named = {
        {0x08, XK_BackSpace}, {0x09, XK_Tab},       {0x0D, XK_Return},   {0x13, XK_Pause},
        {0x1B, XK_Escape},    {0x20, XK_space},     {0x21, XK_Prior},    {0x22, XK_Next},
        {0x23, XK_End},       {0x24, XK_Home},      {0x25, XK_Left},     {0x26, XK_Up},
        {0x27, XK_Right},     {0x28, XK_Down},      {0x2D, XK_Insert},   {0x2E, XK_Delete},
        {0x6A, XK_KP_Multiply}, {0x6B, XK_KP_Add},  {0x6D, XK_KP_Subtract}, {0x6E, XK_KP_Decimal},
        {0x6F, XK_KP_Divide}, {0xBA, XK_semicolon}, {0xBB, XK_equal},    {0xBC, XK_comma},
        {0xBD, XK_minus},     {0xBE, XK_period},    {0xBF, XK_slash},    {0xC0, XK_grave},
        {0xDB, XK_bracketleft}, {0xDC, XK_backslash}, {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
    };
    // clang-format on
    auto it = named.find(vk);
    return it == named.end() ? 0 : it->second;
}

namespace {

// A grab that another client holds already fails asynchronously with BadAccess; the
// request is made under this handler and synced, so the failure is seen at once.
int grabError = 0;
int noteGrabError(Display *, XErrorEvent *event) {
    grabError = event->error_code;
    return 0;
}

// Grabs on the root window through a connection of our own, watched by the event
// loop, so that wx's connection and its event handling stay untouched.
class XHotKeys final : public HotKeys, public FdWatchListener {
public:
    ~XHotKeys() override {
        for (auto &[id, key] : keys_) ungrab(key);
        watch_.reset();
        if (display_) XCloseDisplay(display_);
    }

    bool registerHotKey(int id, uint32_t modifiers, uint32_t virtualKey,
                        HotKeyListener &listener) override {
        unregisterHotKey(id);
        if (!open()) return false;
        const KeySym sym = keysymFromVirtualKey(virtualKey);
        const KeyCode code = sym ? XKeysymToKeycode(display_, sym) : 0;
        if (code == 0) return false;
        Key key{code, xModifiers(modifiers), &listener};

        XSync(display_, False);
        grabError = 0;
        XErrorHandler previous = XSetErrorHandler(noteGrabError);
        // The lock keys count as modifiers to X: grab every combination of them, or the
        // key stops working while Num Lock is on.
        for (unsigned locks : lockVariants())
            XGrabKey(display_, code, key.modifiers | locks, DefaultRootWindow(display_), False,
                     GrabModeAsync, GrabModeAsync);
        XSync(display_, False);
        XSetErrorHandler(previous);
        if (grabError != 0) {
            ungrab(key);
            XSync(display_, False);
            return false;
        }
        keys_[id] = key;
        return true;
    }

    void unregisterHotKey(int id) override {
        auto it = keys_.find(id);
        if (it == keys_.end()) return;
        ungrab(it->second);
        XFlush(display_);
        keys_.erase(it);
    }

private:
    struct Key {
        KeyCode code;
        unsigned modifiers;
        HotKeyListener *listener;
    };

    bool open() {
        if (display_) return true;
        display_ = XOpenDisplay(nullptr);
        if (!display_) return false;
        // Without this, holding the key down repeats as release-press pairs.
        XkbSetDetectableAutoRepeat(display_, True, nullptr);
        watch_ = std::make_unique<FdWatch>(ConnectionNumber(display_), *this);
        watch_->watchInput();
        return true;
    }

    static unsigned xModifiers(uint32_t modifiers) {
        unsigned mask = 0;
        if (modifiers & kShift) mask |= ShiftMask;
        if (modifiers & kControl) mask |= ControlMask;
        if (modifiers & kAlt) mask |= Mod1Mask;
        return mask;
    }

    // Caps Lock, Num Lock and Scroll Lock, wherever this keyboard map put the last two.
    std::vector<unsigned> lockVariants() {
        unsigned numLock = maskOf(XK_Num_Lock);
        unsigned scrollLock = maskOf(XK_Scroll_Lock);
        const unsigned locks[] = {LockMask, numLock, scrollLock};
        std::vector<unsigned> variants;
        for (unsigned combo = 0; combo < 8; ++combo) {
            unsigned mask = 0;
            for (int bit = 0; bit < 3; ++bit)
                if (combo & (1u << bit)) mask |= locks[bit];
            bool seen = false;
            for (unsigned v : variants) seen = seen || v == mask;
            if (!seen) variants.push_back(mask);
        }
        return variants;
    }

    unsigned maskOf(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(display_, sym);
        if (code == 0) return 0;
        XModifierKeymap *map = XGetModifierMapping(display_);
        unsigned mask = 0;
        for (int mod = 0; mod < 8 && !mask; ++mod)
            for (int k = 0; k < map->max_keypermod; ++k)
                if (map->modifiermap[mod * map->max_keypermod + k] == code) mask = 1u << mod;
        XFreeModifiermap(map);
        return mask;
    }

    void ungrab(const Key &key) {
        for (unsigned locks : lockVariants())
            XUngrabKey(display_, key.code, key.modifiers | locks, DefaultRootWindow(display_));
    }

    void onFdReadable() override {
        const unsigned relevant = ShiftMask | ControlMask | Mod1Mask;
        while (display_ && XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != KeyPress) continue;
            for (auto &[id, key] : keys_) {
                if (event.xkey.keycode == key.code &&
                    (event.xkey.state & relevant) == key.modifiers) {
                    key.listener->onHotKey(id);
                    break;  // the listener may have changed the keys
                }
            }
        }
    }

    Display *display_ = nullptr;
    std::unique_ptr<FdWatch> watch_;
    std::map<int, Key> keys_;
};

HotKeys *current = nullptr;

}  // namespace

HotKeys &hotKeys() {
    // Never destroyed: its watch must not outlive the event loop at exit, and the
    // server lets the grabs go when the process ends.
    static XHotKeys *real = new XHotKeys;
    return current ? *current : *real;
}

void setHotKeys(HotKeys *replacement) {
    current = replacement;
}
