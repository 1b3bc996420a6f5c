#pragma once

#include <wx/dialog.h>

#include <vector>

class wxDC;

// A window with a row of small extra buttons in its title bar. The title bar of a
// Linux window belongs to the window manager, so this window has none: it draws a
// caption strip of its own across its top (icon, title, the extra buttons, a close
// box) and moves the window when the strip is dragged. The base owns the buttons'
// geometry, the hit test and the press tracking; the derived window draws the buttons
// and acts on clicks.
//
// Button indices run from 0 for the rightmost button leftwards. Coordinates called
// "window coordinates" have their origin at the window's top-left corner; as there
// is no frame, they are the client coordinates too.
class CCaptionBtnDlg : public wxDialog {
public:
    static constexpr int kCaptionHeight = 24;

    CCaptionBtnDlg(int buttonCount, wxWindow *parent, int templateId, const wxString &title,
                   const wxSize &size, long style = wxBORDER_NONE);

    // The drawing rectangle of button index on a window width pixels wide.
    static wxRect CaptionBtnRect(int width, int index);
    // The button under a screen point of a window whose screen rectangle is window,
    // or -1.
    static int CaptionBtnFromPoint(const wxRect &window, const wxPoint &screenPoint,
                                   int buttonCount);
    int CaptionBtnFromPoint(const wxPoint &screenPoint) const;
    // The close box at the right end of the strip.
    static wxRect CloseBoxRect(int width);

    void RedrawCaptionBtn(int index, bool pressed);
    // Every button drawn up, as on every repaint of the frame.
    void RedrawCaptionBtns();

    // What a window opened beside this one must leave uncovered, in screen coordinates:
    // the caption buttons and the close box.
    virtual std::vector<wxRect> PartsInReach() const;

    // The whole caption strip, as the window shows it.
    void DrawCaption(wxDC &dc);

    void SetTitle(const wxString &title) override;

    // Mouse handling in screen coordinates, what the window's own mouse events call.
    void CaptionButtonDown(const wxPoint &screenPoint);
    void CaptionMouseMove(const wxPoint &screenPoint);
    void CaptionButtonUp(const wxPoint &screenPoint);
    void CaptionCaptureLost();

    int GetButtonCount() const { return buttonCount; }
    int GetPressedBtn() const { return pressedBtn; }
    int GetPressedState() const { return pressedState; }

protected:
    virtual void DrawCaptionBtn(wxDC &dc, const wxRect &rect, int index, bool pressed) = 0;
    virtual void OnCaptionBtnClicked(int index) = 0;
    // The window's shut-down, run once when it is closed (its close box, the window
    // manager, the exit command), just before it is destroyed. A closed window is never
    // only hidden: the process would run on with nothing on the screen.
    virtual void OnShutDown() {}
    // Asked before a close that may be refused; false keeps the window as it is.
    virtual bool MayShutDown() { return true; }

    const int buttonCount;
    int pressedBtn = -1;
    int pressedState = 0;

private:
    enum class Drag { None, Button, Close, Move };

    void OnPaint(wxPaintEvent &event);
    void OnLeftDown(wxMouseEvent &event);
    void OnMotion(wxMouseEvent &event);
    void OnLeftUp(wxMouseEvent &event);
    void OnCaptureLost(wxMouseCaptureLostEvent &event);
    void OnActivate(wxActivateEvent &event);
    void OnCloseWindow(wxCloseEvent &event);
    void EndDrag();

    std::vector<bool> drawnPressed_;
    Drag drag_ = Drag::None;
    wxPoint moveOffset_;
    bool shutDown_ = false;
};
