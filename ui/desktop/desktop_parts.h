#pragma once

#include <string>

#include "ui/desktop/tray_click_model.h"

class ZynOption;

// What the main window's options switch on the desktop: the idle binding, the message
// hot key and the contact-list skin. The desktop behaviour installs its parts here;
// until then each does nothing.
class DesktopParts {
public:
    virtual ~DesktopParts() = default;
    // Idle checks on or off as the options say.
    virtual void bindIdle(const ZynOption &) {}
    // The hot key registered as the options say; unregistered with nullptr.
    virtual void bindHotKey(const ZynOption *) {}
    // The user is unloaded: the hot key goes and nothing of the tray keeps running.
    virtual void unloadUser() {}
    // The skin of that name applied to the contact list; empty: the plain look.
    virtual void applySkin(const std::string &) {}
    // A button of the caption strip was clicked (0 the rightmost).
    virtual void captionButtonClicked(int) {}
    // Whether the desktop shows the tray icon, a way back to a hidden window.
    virtual bool trayShown() { return false; }
    // The first message entered the empty unread queue / the last one left it: the tray
    // icon flashes the first pending message meanwhile.
    virtual void startTrayFlash() {}
    virtual void stopTrayFlash() {}
    // The user clicked the tray icon.
    virtual void trayNotify(int, TrayMouse) {}
};
