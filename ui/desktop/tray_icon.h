#pragma once

#include <wx/icon.h>
#include <wx/string.h>

#include "ui/desktop/tray_click_model.h"

class wxTaskBarIcon;
class wxTaskBarIconEvent;

// Hears the mouse on a tray icon, with the id the icon was created with.
class TrayListener {
public:
    virtual void OnTrayNotify(int id, TrayMouse mouse) = 0;

protected:
    ~TrayListener() = default;
};

// One icon in the desktop's notification area (an XEmbed tray or one that speaks its
// protocol). The record of picture and tip is kept whether or not the icon is shown:
// after destroy, or while no picture was given, changes are only remembered.
class TrayIcon {
public:
    static constexpr size_t kMaxTip = 127;

    TrayIcon();
    // Removes the icon.
    ~TrayIcon();
    TrayIcon(const TrayIcon &) = delete;
    TrayIcon &operator=(const TrayIcon &) = delete;

    // Adds the icon, without picture or tip, reporting to listener (null allowed).
    void create(TrayListener *listener, int id);
    void setIcon(const wxIcon &icon);
    // The first kMaxTip characters of text.
    void setTip(const wxString &text);
    void destroy();

    bool created() const { return created_; }
    const wxIcon &icon() const { return icon_; }
    const wxString &tip() const { return tip_; }
    // Where the desktop's clicks arrive; tests send theirs here.
    wxTaskBarIcon &taskBarIcon() { return *taskBarIcon_; }

private:
    void Show();
    void OnLeftClick(wxTaskBarIconEvent &event);
    void OnRightPress(wxTaskBarIconEvent &event);
    void Report(TrayMouse mouse);

    wxTaskBarIcon *taskBarIcon_;
    TrayClickModel clicks_;
    TrayListener *listener_ = nullptr;
    int id_ = 0;
    bool created_ = false;
    wxIcon icon_;
    wxString tip_;
};

// The desktop's double-click time in milliseconds.
int DoubleClickTime();
