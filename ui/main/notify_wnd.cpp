/*
 * Runs the slide-up notice. The constructor closes any open notice, becomes the active one and
 * starts a 20 ms tick. Each tick asks NotifyGrowth for two more pixels and resizes the window to
 * match. Once the notice is full grown the tick stops and, when seconds is positive, a one-shot
 * close timer starts. A click, that timer or a replacing notice all end in CloseNow.
 */
#include "ui/main/notify_wnd.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/icon.h>
#include <wx/settings.h>

#include "platform/gui/screen.h"

namespace {

constexpr int kGrowMs = 20;
// The icon sits left of the text, centred for a 32-pixel picture.
constexpr int kIconX = 2;
// (50 - 32) / 2 = 9, so a 32-pixel icon has 9 pixels above and below it.
constexpr int kIconY = (NotifyGrowth::kHeight - 32) / 2;
constexpr int kTextLeft = 37;

}  // namespace

CNotifyWnd *CNotifyWnd::activeNotifyWnd = nullptr;

// wxRect's GetRight and GetBottom are inclusive, hence the +1 for NotifyGrowth's edges that lie
// just outside.
CNotifyWnd::CNotifyWnd(const wxIcon *icon, const wxString &text, int seconds)
    : icon(icon),
      text(text),
      bkColor(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)),
      textColor(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT)),
      workArea(screen().workArea()),
      seconds(seconds),
      growth_(workArea.GetRight() + 1, workArea.GetBottom() + 1),
      growTimer_([this] { OnGrowTick(); }),
      closeTimer_([this] { CloseNow(); }) {
    if (activeNotifyWnd) activeNotifyWnd->CloseNow();
    activeNotifyWnd = this;
    Create(nullptr, wxBORDER_NONE);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CNotifyWnd::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent &) { CloseNow(); });
    growTimer_.start(kGrowMs);
}

CNotifyWnd::~CNotifyWnd() {
    if (activeNotifyWnd == this) activeNotifyWnd = nullptr;
}

void CNotifyWnd::OnGrowTick() {
    if (!growth_.grow()) {
        growTimer_.stop();
        if (seconds > 0) closeTimer_.startOnce(seconds * 1000);
        return;
    }
    SetSize(growth_.left, growth_.top, NotifyGrowth::kWidth, growth_.height());
    if (!IsShown()) Show();
    Raise();
}

void CNotifyWnd::OnPaint(wxPaintEvent &) {
    wxPaintDC dc(this);
    // Always the full notice; the part below the window's edge is cut off.
    dc.SetPen(wxPen(textColor, 1));
    dc.SetBrush(wxBrush(bkColor));
    dc.DrawRectangle(0, 0, NotifyGrowth::kWidth, NotifyGrowth::kHeight);
    if (icon && icon->IsOk()) dc.DrawIcon(*icon, kIconX, kIconY);

    // Painting always draws the whole 200 by 50 notice, so the window's current height decides how
    // much shows.
    wxRect textArea(kTextLeft, 1, NotifyGrowth::kWidth - 1 - kTextLeft, NotifyGrowth::kHeight - 2);
    wxString line = text;
    line.Replace("\r", " ");
    line.Replace("\n", " ");
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(textColor);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxDCClipper clip(dc, textArea);
    wxCoord height = dc.GetTextExtent(line).y;
    dc.DrawText(line, textArea.x, textArea.y + (textArea.height - height) / 2);
}

void CNotifyWnd::CloseNow() {
    // Two clicks may wait in the queue before the window is gone.
    if (closing_) return;
    closing_ = true;
    growTimer_.stop();
    closeTimer_.stop();
    if (activeNotifyWnd == this) activeNotifyWnd = nullptr;
    Hide();
    wxTheApp->ScheduleForDestruction(this);
}
