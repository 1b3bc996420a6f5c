#pragma once

#include <wx/gdicmn.h>

#include <functional>
#include <memory>

#include "platform/event_timer.h"
#include "ui/desktop/dock_model.h"
#include "ui/desktop/window_mover.h"

class wxTopLevelWindow;

// Docks a window to the edges of the work area while it is dragged, slides it out
// of sight when the cursor leaves it and back when the cursor comes onto the strip
// left on screen. Window managers may refuse the slid-away position or put the window
// back later (some keep a tenth of every window on screen): the slider follows where
// the window really is, and when more than the strip shows, the window shrinks to the
// strip at the edge and takes its size back when it slides in.
class DockSlider final : public WindowFrameListener {
public:
    static constexpr int kAutoHideMs = 50;
    static constexpr int kStayAfterHotKeyMs = 5000;

    // dockingEnabled: whether a drag to an edge docks at all. actualOrigin: where the
    // window really is on the screen, as the X server says (a query of the window
    // when none is given).
    DockSlider(wxTopLevelWindow &window, std::function<bool()> dockingEnabled,
               std::function<wxPoint()> actualOrigin = nullptr);

    PixelRect OnMoving(const PixelRect &proposed, const wxPoint &cursor) override;
    FrameZone OnHitTest(FrameZone zone) override;

    // Only while docked: the 20-step slide out of sight (hide) or back.
    void SlideWindow(bool hide);
    // The window comes back for the hot key or the tray: slid in, it stays at least
    // kStayAfterHotKeyMs. False when it was not slid away.
    bool SlideInToStay();

    DockSide side() const { return model_.side(); }
    bool slidAway() const { return model_.slidAway(); }
    // Slid away as a strip at the edge, the window manager having kept it on screen.
    bool shrunkToStrip() const { return strip_; }
    Timer &autoHideTimer() { return *autoHide_; }

private:
    void OnAutoHideTick();
    void ShrinkToStrip(const PixelRect &actual);
    void TakeBackFullSize();
    // The window's rectangle where the X server has it, not where it was last asked to go.
    PixelRect ActualRect() const;
    PixelRect WorkArea() const;

    wxTopLevelWindow &window_;
    std::function<bool()> dockingEnabled_;
    std::unique_ptr<Timer> autoHide_;
    std::function<wxPoint()> actualOrigin_;
    DockModel model_;
    bool strip_ = false;
    bool staying_ = false;  // slid in for the hot key: the long first watch
    PixelRect fullRect_;    // the window's place and size before it slid away
    wxSize minSize_;        // and its size limits, before it shrank
    bool sizable_ = true;   // whether the toolkit let it be sized before it shrank
};
