#include "ui/desktop/tray_icon.h"

#include <wx/bmpbndl.h>
#include <wx/settings.h>
#include <wx/taskbar.h>

#include "platform/tick_clock.h"

TrayIcon::TrayIcon() : taskBarIcon_(new wxTaskBarIcon) {
    // The tray reports one left-down per click and a right-down for the menu.
    taskBarIcon_->Bind(wxEVT_TASKBAR_LEFT_DOWN, &TrayIcon::OnLeftClick, this);
    taskBarIcon_->Bind(wxEVT_TASKBAR_RIGHT_DOWN, &TrayIcon::OnRightPress, this);
}

TrayIcon::~TrayIcon() {
    destroy();
    taskBarIcon_->Unbind(wxEVT_TASKBAR_LEFT_DOWN, &TrayIcon::OnLeftClick, this);
    taskBarIcon_->Unbind(wxEVT_TASKBAR_RIGHT_DOWN, &TrayIcon::OnRightPress, this);
    // A listener may end the icon's owner from inside one of the icon's own events.
    taskBarIcon_->Destroy();
}

void TrayIcon::create(TrayListener *listener, int id) {
    listener_ = listener;
    id_ = id;
    icon_ = wxIcon();
    tip_.clear();
    created_ = true;
}

void TrayIcon::setIcon(const wxIcon &icon) {
    icon_ = icon;
    Show();
}

void TrayIcon::setTip(const wxString &text) {
    tip_ = text.Left(kMaxTip);
    Show();
}

void TrayIcon::destroy() {
    created_ = false;
    if (taskBarIcon_->IsIconInstalled()) taskBarIcon_->RemoveIcon();
}

void TrayIcon::Show() {
    // The tray shows no icon without a picture.
    if (created_ && icon_.IsOk()) taskBarIcon_->SetIcon(wxBitmapBundle(icon_), tip_);
}

void TrayIcon::OnLeftClick(wxTaskBarIconEvent &) {
    Report(clicks_.leftClick(tickCount(), DoubleClickTime()));
}

void TrayIcon::OnRightPress(wxTaskBarIconEvent &) {
    Report(clicks_.rightPress());
}

void TrayIcon::Report(TrayMouse mouse) {
    if (created_ && listener_) listener_->OnTrayNotify(id_, mouse);
}

int DoubleClickTime() {
    // GTK's "gtk-double-click-time" setting.
    int milliseconds = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    return milliseconds > 0 ? milliseconds : 400;
}
