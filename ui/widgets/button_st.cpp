/*
 * Implements an owner-drawn button whose look comes entirely from its state flags, which
 * DrawButton reads on each paint. The mouse handlers keep two separate states: hover
 * (mouseOnButton, used only by flat buttons) and a press (trackingPress_ with pointerInside_, kept
 * while the mouse is captured). Releasing inside the button, Space or Enter on the focused button,
 * and Enter in the top-level window for the default button all end in Click. Click toggles a check
 * box and sends wxEVT_BUTTON. The constructor binds handlers on the top-level window, and the
 * destructor removes them again.
 */
#include "ui/widgets/button_st.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "ui/widgets/pictures.h"
#include "ui/widgets/string_table.h"

namespace {

wxColour sys(wxSystemColour which) {
    return wxSystemSettings::GetColour(which);
}

void drawLine(wxDC &dc, const wxColour &colour, int x1, int y1, int x2, int y2) {
    dc.SetPen(wxPen(colour));
    dc.DrawLine(x1, y1, x2, y2);
}

// A 3D frame: top and left in topLeft, bottom and right in bottomRight.
void draw3dRect(wxDC &dc, const wxRect &r, const wxColour &topLeft, const wxColour &bottomRight) {
    // Right and bottom are the last pixels inside r: x 0 with width 10 gives right 9.
    int right = r.x + r.width - 1;
    int bottom = r.y + r.height - 1;
    drawLine(dc, topLeft, r.x, r.y, right, r.y);
    drawLine(dc, topLeft, r.x, r.y, r.x, bottom);
    // DrawLine leaves out its end point, so the right edge runs to bottom + 1 to paint the corner
    // pixel.
    drawLine(dc, bottomRight, right, r.y, right, bottom + 1);
    drawLine(dc, bottomRight, r.x, bottom, right, bottom);
}

// A focused CButtonST clicks itself on Enter in OnKeyDown, and multiline text or windows that want
// chars use Enter themselves, so the default button must not click as well.
bool takesEnterItself(wxWindow *window) {
    if (!window) return false;
    if (dynamic_cast<CButtonST *>(window)) return true;
    return window->HasFlag(wxTE_MULTILINE) || window->HasFlag(wxWANTS_CHARS);
}

}  // namespace

// The two private style bits share the long with wx styles, so they are masked out before
// wxControl sees them and kept as flags. All six colours start as the system button face and text,
// so the in, out and focus looks match until changed.
CButtonST::CButtonST(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos,
                     const wxSize &size, long style)
    : wxControl(parent, id, pos, size, (style & ~(kCheckBox | kDefault)) | wxBORDER_NONE),
      isDefault((style & kDefault) != 0),
      isCheckBox((style & kCheckBox) != 0),
      colourBkIn(sys(wxSYS_COLOUR_BTNFACE)),
      colourFgIn(sys(wxSYS_COLOUR_BTNTEXT)),
      colourBkOut(sys(wxSYS_COLOUR_BTNFACE)),
      colourFgOut(sys(wxSYS_COLOUR_BTNTEXT)),
      colourBkFocus(sys(wxSYS_COLOUR_BTNFACE)),
      colourFgFocus(sys(wxSYS_COLOUR_BTNTEXT)) {
    SetLabel(caption);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Only a button made without a size is sized by its content; SetInitialSize also makes that
    // size the minimum.
    if (size == wxDefaultSize) {
        sizedByContent_ = true;
        SetInitialSize(DoGetBestSize());
    }
    Bind(wxEVT_PAINT, &CButtonST::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, &CButtonST::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &CButtonST::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &CButtonST::OnLeftDown, this);
    // Fast clicks are separate clicks.
    Bind(wxEVT_LEFT_DCLICK, &CButtonST::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CButtonST::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CButtonST::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CButtonST::OnCaptureLost, this);
    Bind(wxEVT_SET_FOCUS, &CButtonST::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CButtonST::OnKillFocus, this);
    Bind(wxEVT_KEY_DOWN, &CButtonST::OnKeyDown, this);
    // Binding to the top-level window lets the button see Enter anywhere in the window and the
    // window losing activation. The destructor unbinds because that window can go on sending
    // events after the button is gone.
    topLevel_ = wxGetTopLevelParent(this);
    if (topLevel_) {
        topLevel_->Bind(wxEVT_ACTIVATE, &CButtonST::OnTopLevelActivate, this);
        topLevel_->Bind(wxEVT_CHAR_HOOK, &CButtonST::OnTopLevelCharHook, this);
    }
}

CButtonST::~CButtonST() {
    if (topLevel_) {
        topLevel_->Unbind(wxEVT_ACTIVATE, &CButtonST::OnTopLevelActivate, this);
        topLevel_->Unbind(wxEVT_CHAR_HOOK, &CButtonST::OnTopLevelCharHook, this);
    }
}

int CButtonST::SetIcon(const wxIcon &in, const wxIcon &out) {
    // An invalid in icon drops both icons, whatever out is, and returns 1.
    if (!in.IsOk()) {
        iconIn = wxNullIcon;
        iconOut = wxNullIcon;
        Refresh();
        return 1;
    }
    iconIn = in;
    iconOut = out;
    // A button sized by what it shows grows to its icon; a sizer places it by that size.
    InvalidateBestSize();
    if (sizedByContent_) SetMinSize(DoGetBestSize());
    Refresh();
    return 0;
}

int CButtonST::LoadIcons(int size, int iconInId, int iconOutId) {
    // An iconOutId of 0 leaves no out icon, so the in icon shows in every state.
    return SetIcon(LoadIconResource(iconInId, size),
                   iconOutId ? LoadIconResource(iconOutId, size) : wxNullIcon);
}

void CButtonST::SetFlat(bool makeFlat, bool repaint) {
    flat = makeFlat;
    if (repaint) Refresh();
}

void CButtonST::SetDrawBorder(bool draw, bool repaint) {
    drawBorder = draw;
    if (repaint) Refresh();
}

void CButtonST::SetTooltipText(const wxString &text, bool activate) {
    // The previous tooltip and its stored text stay unchanged.
    if (text.empty()) return;
    tooltipText_ = text;
    if (activate) {
        SetToolTip(text);
    } else {
        UnsetToolTip();
    }
}

void CButtonST::SetTooltipText(int stringId, bool activate) {
    SetTooltipText(StringFromId(stringId), activate);
}

void CButtonST::SetCheck(bool check) {
    checked = check;
    Refresh();
}

void CButtonST::SetDefault(bool makeDefault) {
    isDefault = makeDefault;
    Refresh();
}

bool CButtonST::Enable(bool enable) {
    bool changed = wxControl::Enable(enable);
    // wxControl::Enable returns false when the state did not change, so only a real disable moves
    // the focus away (to the next control, else to the parent) and clears hover.
    if (changed && !enable) {
        if (HasFocus()) {
            if (!Navigate() && GetParent()) GetParent()->SetFocus();
        }
        LeaveHover();
    }
    Refresh();
    return changed;
}

void CButtonST::LeaveHover() {
    if (flat && mouseOnButton) {
        mouseOnButton = false;
        Refresh();
    }
}

void CButtonST::EnterHover(bool leftButtonHeld) {
    // Non-flat buttons never hover. A pointer entering with the left button held does not start
    // hover either, so a drag begun elsewhere does not light the button.
    if ((leftButtonHeld && !mouseOnButton) || !flat) return;
    if (!mouseOnButton) {
        mouseOnButton = true;
        Refresh();
    }
}

wxSize CButtonST::DoGetBestSize() const {
    // Adds 8 px of padding. Example: a 16x16 icon gives 24x24; a 40x13 caption then adds 48 in
    // width and needs 21 in height, for a total of 72x24.
    wxSize size(8, 8);
    if (iconIn.IsOk()) size = wxSize(iconIn.GetWidth() + 8, iconIn.GetHeight() + 8);
    if (!GetLabel().empty()) {
        // wxClientDC needs a non-const window; it is used here only to measure the caption in the
        // button's font.
        wxClientDC dc(const_cast<CButtonST *>(this));
        dc.SetFont(GetFont());
        wxSize text = dc.GetMultiLineTextExtent(GetLabel());
        size.x += text.x + 8;
        size.y = std::max(size.y, text.y + 8);
    }
    return size;
}

void CButtonST::DrawButton(wxDC &dc) {
    wxRect rect(GetClientSize());
    // A check box keeps its pressed look for as long as it is checked.
    bool pressed = isCheckBox ? (IsPressedDown() || checked) : IsPressedDown();
    bool focused = HasFocus();
    bool disabled = !IsEnabled();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // One-pixel 3D edges must stay one pixel wide.
    if (wxGraphicsContext *gc = dc.GetGraphicsContext()) gc->SetAntialiasMode(wxANTIALIAS_NONE);

    wxRect inner = rect;
    // A focused or default non-flat button gets a black outline, and the rest is drawn 1 px inside
    // it.
    if (!flat && (focused || isDefault)) {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(rect);
        inner.Deflate(1);
    }

    // Hover or press picks the In colours first, then focus, then Out.
    wxColour back = (mouseOnButton || pressed) ? colourBkIn : focused ? colourBkFocus : colourBkOut;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(back));
    dc.DrawRectangle(inner);

    // Pressed: a plain shadow frame when not flat, or a sunken edge when flat with a border.
    // Unpressed non-flat: a two-pixel raised bevel. Flat with hover: a one-pixel raised edge.
    if (pressed) {
        if (!flat) {
            dc.SetPen(wxPen(sys(wxSYS_COLOUR_BTNSHADOW)));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(inner);
        } else if (drawBorder) {
            draw3dRect(dc, inner, sys(wxSYS_COLOUR_BTNSHADOW), sys(wxSYS_COLOUR_BTNHIGHLIGHT));
        }
    } else if (!flat) {
        int right = inner.x + inner.width - 1;
        int bottom = inner.y + inner.height - 1;
        drawLine(dc, sys(wxSYS_COLOUR_BTNHIGHLIGHT), inner.x, inner.y, right, inner.y);
        drawLine(dc, sys(wxSYS_COLOUR_BTNHIGHLIGHT), inner.x, inner.y, inner.x, bottom);
        drawLine(dc, sys(wxSYS_COLOUR_3DLIGHT), inner.x + 1, inner.y + 1, right - 1, inner.y + 1);
        drawLine(dc, sys(wxSYS_COLOUR_3DLIGHT), inner.x + 1, inner.y + 1, inner.x + 1, bottom - 1);
        drawLine(dc, sys(wxSYS_COLOUR_3DDKSHADOW), right, inner.y, right, bottom + 1);
        drawLine(dc, sys(wxSYS_COLOUR_3DDKSHADOW), inner.x, bottom, right, bottom);
        drawLine(dc, sys(wxSYS_COLOUR_BTNSHADOW), right - 1, inner.y + 1, right - 1, bottom);
        drawLine(dc, sys(wxSYS_COLOUR_BTNSHADOW), inner.x + 1, bottom - 1, right - 1, bottom - 1);
    } else if (mouseOnButton && drawBorder) {
        draw3dRect(dc, inner, sys(wxSYS_COLOUR_BTNHIGHLIGHT), sys(wxSYS_COLOUR_BTNSHADOW));
    }

    // A pushed plain button moves its content 1 px down and right; a check box does not, since it
    // stays pressed while checked.
    int shift = (pressed && !isCheckBox) ? 1 : 0;
    wxString caption = GetLabel();
    wxRect captionArea = rect;
    // The out icon shows only at rest; without one, the in icon shows in every state.
    const wxIcon &icon = (pressed || mouseOnButton || !iconOut.IsOk()) ? iconIn : iconOut;
    if (icon.IsOk()) {
        // With no caption the icon is centred. Otherwise it sits at x 3 and the caption gets the
        // rest: for width 80 and a 16 px icon, the caption area starts at 19 and is 61 wide.
        int x = caption.empty() ? (rect.width - icon.GetWidth()) / 2 : 3;
        int y = (rect.height - icon.GetHeight()) / 2;
        wxBitmap bitmap;
        bitmap.CopyFromIcon(icon);
        if (disabled)
            bitmap = wxBitmap(bitmap.ConvertToImage().ConvertToGreyscale().ConvertToDisabled());
        dc.DrawBitmap(bitmap, x + shift, y + shift, true);
        if (!caption.empty()) {
            captionArea.x = icon.GetWidth() + 3;
            captionArea.width = std::max(0, rect.width - captionArea.x);
        }
    }

    if (!caption.empty()) {
        dc.SetFont(GetFont());
        wxSize extent = dc.GetTextExtent(caption);
        // A caption wider than its area is not drawn at all, rather than clipped.
        if (extent.x <= captionArea.width) {
            wxRect place = captionArea;
            place.Offset(shift, shift);
            // A disabled caption is drawn twice: in the highlight colour shifted by 1,1, then in
            // the shadow colour on top.
            if (disabled) {
                dc.SetTextForeground(sys(wxSYS_COLOUR_BTNHIGHLIGHT));
                wxRect shadow = place;
                shadow.Offset(1, 1);
                dc.DrawLabel(caption, shadow, wxALIGN_CENTRE);
                dc.SetTextForeground(sys(wxSYS_COLOUR_BTNSHADOW));
            } else {
                dc.SetTextForeground((mouseOnButton || pressed) ? colourFgIn : colourFgOut);
            }
            dc.DrawLabel(caption, place, wxALIGN_CENTRE);
        }
    }
}

void CButtonST::OnPaint(wxPaintEvent &) {
    wxPaintDC dc(this);
    DrawButton(dc);
}

void CButtonST::OnEnter(wxMouseEvent &event) {
    EnterHover(event.LeftIsDown());
    // While a press is tracked, coming back inside restores the pressed look.
    if (trackingPress_) {
        pointerInside_ = true;
        Refresh();
    }
    event.Skip();
}

void CButtonST::OnLeave(wxMouseEvent &event) {
    LeaveHover();
    if (trackingPress_) {
        pointerInside_ = false;
        Refresh();
    }
    event.Skip();
}

// Capturing the mouse makes LeftUp and Motion arrive even when the pointer is outside the button.
void CButtonST::OnLeftDown(wxMouseEvent &) {
    if (!IsEnabled()) return;
    SetFocus();
    trackingPress_ = true;
    pointerInside_ = true;
    if (!HasCapture()) CaptureMouse();
    Refresh();
}

void CButtonST::OnMotion(wxMouseEvent &event) {
    if (trackingPress_) {
        // Under capture, motion events come from outside too, so the pressed look follows the
        // pointer position.
        bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
        if (inside != pointerInside_) {
            pointerInside_ = inside;
            Refresh();
        }
    } else if (!mouseOnButton) {
        // A pointer that entered with the left button held gets hover on its first move after
        // release.
        EnterHover(event.LeftIsDown());
    }
    event.Skip();
}

void CButtonST::OnLeftUp(wxMouseEvent &event) {
    if (!trackingPress_) return;
    bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    // The press state is reset and the capture released before Click, so handlers see the button
    // at rest. A release outside the button sends nothing.
    trackingPress_ = false;
    pointerInside_ = false;
    if (HasCapture()) ReleaseMouse();
    Refresh();
    if (inside) Click();
}

void CButtonST::OnCaptureLost(wxMouseCaptureLostEvent &) {
    // Losing capture cancels the press without a click.
    trackingPress_ = false;
    pointerInside_ = false;
    LeaveHover();
    Refresh();
}

void CButtonST::OnFocus(wxFocusEvent &event) {
    Refresh();
    event.Skip();
}

void CButtonST::OnKillFocus(wxFocusEvent &event) {
    LeaveHover();
    Refresh();
    event.Skip();
}

void CButtonST::OnKeyDown(wxKeyEvent &event) {
    int key = event.GetKeyCode();
    // The key is not skipped after a click, so it goes no further.
    if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        Click();
        return;
    }
    event.Skip();
}

void CButtonST::OnTopLevelActivate(wxActivateEvent &event) {
    if (!event.GetActive()) LeaveHover();
    event.Skip();
}

void CButtonST::OnTopLevelCharHook(wxKeyEvent &event) {
    int key = event.GetKeyCode();
    // Only an unmodified Enter clicks, and only while this default button is shown, enabled, and
    // the focus is not in a control that takes Enter itself.
    if (isDefault && IsShownOnScreen() && IsEnabled() && !event.HasAnyModifiers() &&
        (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !takesEnterItself(FindFocus())) {
        Click();
        return;
    }
    event.Skip();
}

void CButtonST::Click() {
    if (!IsEnabled()) return;
    // The toggle comes first, so SetInt carries the new state: an unchecked box that is clicked
    // sends 1.
    if (isCheckBox) {
        checked = !checked;
        Refresh();
    }
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    click.SetInt(checked ? 1 : 0);
    // The command event is handled at once, by the button first and then by its parents.
    ProcessWindowEvent(click);
}

void SetWindowTextFromId(wxWindow *window, int stringId) {
    window->SetLabel(StringFromId(stringId));
    window->Refresh();
}
