/*
 * Implements a dialog that draws its own caption strip: icon, clipped title, the derived class's
 * buttons, and a close box. The window's mouse events are converted to screen points and passed to
 * CaptionButtonDown, CaptionMouseMove and CaptionButtonUp. A press chooses one drag mode (a
 * button, the close box, or moving the window) and keeps the mouse captured until release or
 * capture loss. drawnPressed_ remembers each button's pressed look for DrawCaption, which hands
 * each button's drawing to DrawCaptionBtn. Closing asks MayShutDown, then runs OnShutDown once
 * before Destroy.
 */
#include "ui/widgets/caption_btn_dlg.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "ui/widgets/pictures.h"

namespace {

// Buttons are 12 px squares 6 px from the top and 14 px apart, which leaves a 2 px gap. The
// rightmost button ends 20 px from the window's right edge, leaving room for the close box.
constexpr int kButtonSide = 12;
constexpr int kButtonTop = 6;
constexpr int kButtonStep = 14;
constexpr int kRightMargin = 20;

}  // namespace

CCaptionBtnDlg::CCaptionBtnDlg(int buttonCount, wxWindow *parent, int templateId,
                               const wxString &title, const wxSize &size, long style)
    : wxDialog(parent, templateId, title, wxDefaultPosition, size, style),
      buttonCount(buttonCount),
      drawnPressed_(buttonCount, false) {
    if (pictureStore()) SetIcons(pictureStore()->mainIcons);
    Bind(wxEVT_PAINT, &CCaptionBtnDlg::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CCaptionBtnDlg::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CCaptionBtnDlg::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CCaptionBtnDlg::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CCaptionBtnDlg::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CCaptionBtnDlg::OnCaptureLost, this);
    Bind(wxEVT_ACTIVATE, &CCaptionBtnDlg::OnActivate, this);
    Bind(wxEVT_CLOSE_WINDOW, &CCaptionBtnDlg::OnCloseWindow, this);
}

wxRect CCaptionBtnDlg::CaptionBtnRect(int width, int index) {
    // Width 200: button 0 spans x 168 to 179, button 1 spans x 154 to 165.
    int right = width - kRightMargin - kButtonStep * index;
    return wxRect(right - kButtonSide, kButtonTop, kButtonSide, kButtonSide);
}

int CCaptionBtnDlg::CaptionBtnFromPoint(const wxRect &window, const wxPoint &screenPoint,
                                        int buttonCount) {
    // The strip covers buttonCount * 14 px left of the margin, so the 2 px gap left of each button
    // counts as that button.
    int right = window.x + window.width;
    int stripRight = right - kRightMargin;
    int stripLeft = stripRight - kButtonStep * buttonCount;
    if (screenPoint.x < stripLeft || screenPoint.x >= stripRight ||
        screenPoint.y < window.y + kButtonTop ||
        screenPoint.y >= window.y + kButtonTop + kButtonSide) {
        return -1;
    }
    // Window x 100, width 200: stripRight is 280, so x 279 and x 266 give 0, and x 265 gives 1.
    return (stripRight - screenPoint.x - 1) / kButtonStep;
}

int CCaptionBtnDlg::CaptionBtnFromPoint(const wxPoint &screenPoint) const {
    return CaptionBtnFromPoint(GetScreenRect(), screenPoint, buttonCount);
}

wxRect CCaptionBtnDlg::CloseBoxRect(int width) {
    // The close box sits inside the 20 px right margin, from width - 16 to width - 4.
    return wxRect(width - 4 - kButtonSide, kButtonTop, kButtonSide, kButtonSide);
}

std::vector<wxRect> CCaptionBtnDlg::PartsInReach() const {
    const wxRect window = GetScreenRect();
    std::vector<wxRect> parts;
    for (int i = 0; i < buttonCount; ++i) parts.push_back(CaptionBtnRect(window.width, i));
    parts.push_back(CloseBoxRect(window.width));
    // The rectangles are built in window coordinates and then moved to the window's screen
    // position.
    for (wxRect &part : parts) part.Offset(window.GetPosition());
    return parts;
}

void CCaptionBtnDlg::RedrawCaptionBtn(int index, bool pressed) {
    // An index out of range is ignored. Otherwise the pressed look is stored for the next paint,
    // and only that button's rectangle is refreshed, without erasing.
    if (index < 0 || index >= buttonCount) return;
    drawnPressed_[index] = pressed;
    RefreshRect(CaptionBtnRect(GetSize().x, index), false);
}

void CCaptionBtnDlg::RedrawCaptionBtns() {
    for (int i = 0; i < buttonCount; ++i) RedrawCaptionBtn(i, false);
}

void CCaptionBtnDlg::SetTitle(const wxString &title) {
    wxDialog::SetTitle(title);
    // No system title bar shows the title, so the whole strip must be repainted.
    RefreshRect(wxRect(0, 0, GetSize().x, kCaptionHeight), false);
    RedrawCaptionBtns();
}

void CCaptionBtnDlg::DrawCaption(wxDC &dc) {
    int width = GetSize().x;
    bool active = IsActive();
    wxColour back = wxSystemSettings::GetColour(active ? wxSYS_COLOUR_ACTIVECAPTION
                                                       : wxSYS_COLOUR_INACTIVECAPTION);
    wxColour text = wxSystemSettings::GetColour(active ? wxSYS_COLOUR_CAPTIONTEXT
                                                       : wxSYS_COLOUR_INACTIVECAPTIONTEXT);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(back));
    dc.DrawRectangle(0, 0, width, kCaptionHeight);

    int titleLeft = 4;
    const PictureStore *pictures = pictureStore();
    if (pictures && pictures->mainIcons.GetIconCount() > 0) {
        // Uses the 16 px icon from the bundle, or the nearest larger one.
        wxIcon small = pictures->mainIcons.GetIcon(16, wxIconBundle::FALLBACK_NEAREST_LARGER);
        if (small.IsOk()) {
            dc.DrawIcon(small, 4, (kCaptionHeight - small.GetHeight()) / 2);
            titleLeft += small.GetWidth() + 4;
        }
    }
    // The title stops 4 px before the button strip so a long title is clipped rather than running
    // under the buttons; with no room left, it is not drawn.
    int titleRight = width - kRightMargin - kButtonStep * buttonCount - 4;
    if (titleRight > titleLeft) {
        wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        font.MakeBold();
        dc.SetFont(font);
        dc.SetTextForeground(text);
        dc.SetClippingRegion(titleLeft, 0, titleRight - titleLeft, kCaptionHeight);
        dc.DrawText(GetTitle(), titleLeft, (kCaptionHeight - dc.GetCharHeight()) / 2);
        dc.DestroyClippingRegion();
    }

    for (int i = 0; i < buttonCount; ++i) {
        wxRect rect = CaptionBtnRect(width, i);
        // Each button is clipped to its own rectangle, so a derived drawing cannot spill onto its
        // neighbours.
        dc.SetClippingRegion(rect);
        DrawCaptionBtn(dc, rect, i, drawnPressed_[i]);
        dc.DestroyClippingRegion();
    }

    wxRect close = CloseBoxRect(width);
    dc.SetPen(wxPen(text));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(close);
    // Draws an X inset 3 px inside the box frame.
    dc.DrawLine(close.x + 3, close.y + 3, close.GetRight() - 2, close.GetBottom() - 2);
    dc.DrawLine(close.GetRight() - 3, close.y + 3, close.x + 2, close.GetBottom() - 2);
}

void CCaptionBtnDlg::CaptionButtonDown(const wxPoint &screenPoint) {
    // A second press during a drag is ignored. A press below the strip starts nothing and does not
    // capture the mouse.
    if (drag_ != Drag::None) return;
    wxPoint local = ScreenToClient(screenPoint);
    int index = CaptionBtnFromPoint(screenPoint);
    if (index >= 0) {
        drag_ = Drag::Button;
        pressedBtn = index;
        // A pressedState of 1 means the pointer is still over the pressed button.
        pressedState = 1;
        RedrawCaptionBtn(index, true);
    } else if (CloseBoxRect(GetSize().x).Contains(local)) {
        drag_ = Drag::Close;
    } else if (local.y >= 0 && local.y < kCaptionHeight) {
        drag_ = Drag::Move;
        // Keeps the pointer's offset from the window corner, so the window follows the pointer
        // without jumping.
        moveOffset_ = screenPoint - GetPosition();
    } else {
        return;
    }
    if (!HasCapture()) CaptureMouse();
}

void CCaptionBtnDlg::CaptionMouseMove(const wxPoint &screenPoint) {
    if (drag_ == Drag::Move) {
        Move(screenPoint - moveOffset_);
        return;
    }
    if (drag_ != Drag::Button) return;
    int index = CaptionBtnFromPoint(screenPoint);
    // Leaving the pressed button drops its pressed look, and coming back restores it.
    if (pressedState == 1 && index != pressedBtn) {
        pressedState = 0;
        RedrawCaptionBtn(pressedBtn, false);
    } else if (pressedState == 0 && index == pressedBtn) {
        pressedState = 1;
        RedrawCaptionBtn(pressedBtn, true);
    }
}

void CCaptionBtnDlg::CaptionButtonUp(const wxPoint &screenPoint) {
    // The mode is saved before EndDrag clears it and releases capture. The close box closes the
    // window, and a button fires, only if the release is over the same target as the press.
    Drag drag = drag_;
    EndDrag();
    if (drag == Drag::Close) {
        if (CloseBoxRect(GetSize().x).Contains(ScreenToClient(screenPoint))) Close();
        return;
    }
    if (drag != Drag::Button) return;
    int index = CaptionBtnFromPoint(screenPoint);
    int pressed = pressedBtn;
    pressedBtn = -1;
    if (index >= 0 && index == pressed) {
        RedrawCaptionBtn(index, false);
        OnCaptionBtnClicked(index);
    }
}

void CCaptionBtnDlg::OnCloseWindow(wxCloseEvent &event) {
    // Destroy is deferred, so further close events can still arrive; shutDown_ makes OnShutDown
    // run only once. A close that cannot be vetoed skips MayShutDown.
    if (shutDown_) return;
    if (event.CanVeto() && !MayShutDown()) {
        event.Veto();
        return;
    }
    shutDown_ = true;
    OnShutDown();
    Destroy();
}

void CCaptionBtnDlg::CaptionCaptureLost() {
    // The capture is already gone, so only the pressed look and the tracking state are reset.
    if (drag_ == Drag::Button && pressedBtn >= 0) RedrawCaptionBtn(pressedBtn, false);
    drag_ = Drag::None;
    pressedBtn = -1;
    pressedState = 0;
}

void CCaptionBtnDlg::EndDrag() {
    drag_ = Drag::None;
    if (HasCapture()) ReleaseMouse();
}

void CCaptionBtnDlg::OnPaint(wxPaintEvent &) {
    wxPaintDC dc(this);
    DrawCaption(dc);
}

void CCaptionBtnDlg::OnLeftDown(wxMouseEvent &event) {
    CaptionButtonDown(ClientToScreen(event.GetPosition()));
    // Skipping lets other handlers see the click too; motion and release are forwarded only during
    // a drag.
    event.Skip();
}

void CCaptionBtnDlg::OnMotion(wxMouseEvent &event) {
    if (drag_ != Drag::None) CaptionMouseMove(ClientToScreen(event.GetPosition()));
    event.Skip();
}

void CCaptionBtnDlg::OnLeftUp(wxMouseEvent &event) {
    if (drag_ != Drag::None) CaptionButtonUp(ClientToScreen(event.GetPosition()));
    event.Skip();
}

void CCaptionBtnDlg::OnCaptureLost(wxMouseCaptureLostEvent &) {
    CaptionCaptureLost();
}

void CCaptionBtnDlg::OnActivate(wxActivateEvent &event) {
    // Activation changes the caption colours, so the strip is repainted and every button is
    // redrawn unpressed.
    RefreshRect(wxRect(0, 0, GetSize().x, kCaptionHeight), false);
    RedrawCaptionBtns();
    event.Skip();
}
