#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/popupwin.h>
#include <wx/string.h>

#include "platform/event_timer.h"
#include "ui/main/notify_growth_model.h"

class wxIcon;

// A one-line notice that slides up at the bottom right of the work area, stays some
// seconds and closes itself, or closes when clicked. It never takes the focus: it is
// an unmanaged pop-up above the other windows, with no task-bar entry. Only one is
// open at a time; a new one replaces it at once. The caller does not keep the
// object: it goes when its window closes.
class CNotifyWnd : public wxPopupWindow {
public:
    // seconds <= 0: open until clicked or replaced. icon is not owned and must outlive
    // the pop-up.
    CNotifyWnd(const wxIcon *icon, const wxString &text, int seconds);
    ~CNotifyWnd() override;

    // The open pop-up, or null.
    static CNotifyWnd *activeNotifyWnd;

    // The timers, for tests that look at what runs.
    const Timer &growTimer() const { return growTimer_; }
    const Timer &closeTimer() const { return closeTimer_; }

private:
    void OnGrowTick();
    void OnPaint(wxPaintEvent &event);
    // Hidden at once, deleted when the loop is idle: the close may come from one of
    // the window's own timers or events.
    void CloseNow();

    const wxIcon *icon;
    wxString text;
    wxColour bkColor;
    wxColour textColor;
    wxRect workArea;
    int seconds;
    NotifyGrowth growth_;
    EventTimer growTimer_;
    EventTimer closeTimer_;
    bool closing_ = false;
};
