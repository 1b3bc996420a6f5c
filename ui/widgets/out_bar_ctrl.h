#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <map>
#include <memory>
#include <vector>

#include "ui/widgets/gbk_limited_text.h"
#include "ui/widgets/out_bar_model.h"

class wxDC;
class OutBarCtrl;

// Real timers on the event loop, for the models of the windows.
TimerFactory realTimers();

// The in-place edit of a header's or an item's name: Enter or leaving it commits,
// Escape cancels. It holds no more than the name may keep.
class OutBarEdit : public GbkLimitedText {
public:
    static constexpr int kId = 1;

    OutBarEdit(OutBarCtrl *owner, int objType, const wxString &text, size_t maxBytes);

    OutBarCtrl *owner;
    int objType;

private:
    void OnKeyDown(wxKeyEvent &event);
    void OnKillFocus(wxFocusEvent &event);
};

// The outlook bar: a stack of folder headers with the open folder's items between
// them. The behaviour lives in the model; the window turns mouse and keys into the
// model's calls and paints the model's state into one buffered picture. Changes only
// invalidate what they touch and every paint starts from the state, so nothing is
// ever drawn straight onto the screen outside a paint.
class OutBarCtrl : public wxWindow, protected OutBarView {
public:
    OutBarCtrl(wxWindow *parent, wxWindowID id, const wxPoint &pos = wxDefaultPosition,
               const wxSize &size = wxDefaultSize, long style = wxBORDER_SUNKEN);
    ~OutBarCtrl() override;

    OutBarModel &model() { return *model_; }
    const OutBarModel &model() const { return *model_; }

    // The whole look into dc, as a paint shows it.
    void drawAll(wxDC &dc);
    // A picture of the whole control as it looks now.
    wxBitmap renderAll();
    OutBarEdit *getEditor() const { return editor_; }
    bool isAnimating() const { return !animation_.empty(); }
    // Shows the folder-switch animation to its end at once.
    void finishAnimation();

    // The editor's outcome (its own handlers call these).
    void endEdit();
    void cancelEdit();

protected:
    // For the contact list, which brings a model of its own.
    OutBarCtrl(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size, long style,
               std::unique_ptr<OutBarModel> model);

    virtual void drawBackground(wxDC &dc, const wxRect &rect);
    virtual void drawItemText(wxDC &dc, int index, const wxColour &colour);
    virtual void drawFolder(wxDC &dc, int index, bool pressed, bool hot);
    virtual void drawScroll(wxDC &dc, int direction, bool pressed);
    // Where the item's icon goes now (the contact list moves jumping icons).
    virtual wxRect iconPlace(int index);

    void drawItem(wxDC &dc, int index);
    void drawIcon(wxDC &dc, const OutBarItem &item, const wxRect &rect);
    void highlightItem(wxDC &dc, int index, bool sunken);
    void drawFolderText(wxDC &dc, int index, const wxRect &rect);
    void drawFrame(wxDC &dc, const wxRect &rect, const wxColour &topLeft,
                   const wxColour &bottomRight);

    // OutBarView
    int clientWidth() const override;
    int clientHeight() const override;
    int scrollButtonSide() const override;
    void invalidate(const PixelRect &rect) override;
    void setBarCursor(BarCursor cursor) override;
    void takeFocus() override;
    void beforeFolderSwitch() override;
    void afterFolderSwitch(int from, int to) override;
    void showEditor(int objType, const PixelRect &rect, const std::string &text,
                    size_t maxBytes) override;
    void closeEditor() override;

private:
    void Init();
    void OnPaint(wxPaintEvent &event);
    void OnMouse(wxMouseEvent &event);
    void OnKeyDown(wxKeyEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnAnimationTimer(wxTimerEvent &event);

    std::unique_ptr<OutBarModel> model_;
    OutBarEdit *editor_ = nullptr;
    wxCursor handCursor_;
    wxCursor noDropCursor_;
    wxCursor dropCursor_;
    // The folder switch: the old look, the new look and the strips still to show.
    wxBitmap oldLook_;
    wxBitmap newLook_;
    std::vector<StripCopy> animation_;
    size_t animationStep_ = 0;
    wxTimer animationTimer_;
    // Icons scaled to the rows that do not match their size.
    std::map<std::pair<const wxIcon *, int>, wxBitmap> scaledIcons_;
};
