#pragma once

#include <wx/control.h>
#include <wx/icon.h>

class wxDC;
class wxTopLevelWindow;

// A push button drawn by the program: an icon, an optional caption, and a flat look
// that shows a border only while the pointer is over the button or it is pressed.
// It sends wxEVT_BUTTON with its id when clicked. Made as a check box, each click
// toggles its checked state. Made as the default button, Enter anywhere in its window
// clicks it (unless the focus is in a control that takes Enter itself).
class CButtonST : public wxControl {
public:
    enum Style : long {
        kCheckBox = 0x1000,
        kDefault = 0x2000,
    };

    CButtonST(wxWindow *parent, wxWindowID id, const wxString &caption = wxString(),
              const wxPoint &pos = wxDefaultPosition, const wxSize &size = wxDefaultSize,
              long style = 0);
    ~CButtonST() override;

    // 0 on success; 1 when an icon is not valid, which leaves the button without icons.
    // The icons are shared with their owner (the icon caches, the resources).
    int SetIcon(const wxIcon &iconIn, const wxIcon &iconOut = wxNullIcon);
    // The same with icons from the program's resources, at size x size pixels, the size
    // the button shows (a resource holds several sizes; the largest would be scaled
    // down by the drawing).
    int LoadIcons(int size, int iconInId, int iconOutId = 0);
    void SetFlat(bool flat, bool repaint = true);
    void SetDrawBorder(bool drawBorder, bool repaint = true);
    // An empty text does nothing.
    void SetTooltipText(const wxString &text, bool activate = true);
    // An empty string-table entry does nothing.
    void SetTooltipText(int stringId, bool activate = true);

    // The picture shown while the pointer is over the button (not OK: none).
    const wxIcon &GetIcon() const { return iconIn; }
    bool GetCheck() const { return checked; }
    void SetCheck(bool check);
    bool IsDefault() const { return isDefault; }
    void SetDefault(bool makeDefault);
    bool IsMouseOnButton() const { return mouseOnButton; }
    bool IsFlat() const { return flat; }

    // Draws the button as it is now; the paint handler and the tests call it.
    void DrawButton(wxDC &dc);
    // The pressed look while the left button is held over the button.
    bool IsPressedDown() const { return trackingPress_ && pointerInside_; }

    // Leaves the hover state: the pointer left, the focus or the window's activation
    // went, or the button was disabled.
    void LeaveHover();
    // What the pointer entering the button does.
    void EnterHover(bool leftButtonHeld);

    bool Enable(bool enable = true) override;
    bool AcceptsFocus() const override { return IsEnabled(); }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent &event);
    void OnEnter(wxMouseEvent &event);
    void OnLeave(wxMouseEvent &event);
    void OnLeftDown(wxMouseEvent &event);
    void OnLeftUp(wxMouseEvent &event);
    void OnMotion(wxMouseEvent &event);
    void OnCaptureLost(wxMouseCaptureLostEvent &event);
    void OnFocus(wxFocusEvent &event);
    void OnKillFocus(wxFocusEvent &event);
    void OnKeyDown(wxKeyEvent &event);
    void OnTopLevelActivate(wxActivateEvent &event);
    void OnTopLevelCharHook(wxKeyEvent &event);
    void Click();

    bool flat = true;
    bool drawBorder = true;
    bool mouseOnButton = false;
    bool isDefault = false;
    bool isCheckBox = false;
    bool checked = false;
    wxColour colourBkIn, colourFgIn, colourBkOut, colourFgOut, colourBkFocus, colourFgFocus;
    wxIcon iconIn;
    wxIcon iconOut;
    wxString tooltipText_;

    bool sizedByContent_ = false;  // made without a size: its icon and text give it
    bool trackingPress_ = false;
    bool pointerInside_ = false;
    wxWindow *topLevel_ = nullptr;
};

// Sets a window's text from the string table (empty when the entry is missing).
void SetWindowTextFromId(wxWindow *window, int stringId);
