#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>

#include <functional>

#include "ui/desktop/dock_model.h"

class wxTopLevelWindow;

// Hears the frame of a window that has none from the window manager: where a drag
// may take it and which edges may size it.
class WindowFrameListener {
public:
    // The user drags the window to proposed (screen pixels) with the cursor at
    // cursor; the answer is where it goes.
    virtual PixelRect OnMoving(const PixelRect &proposed, const wxPoint &cursor) = 0;
    // The cursor is on zone of the frame; the answer is the zone to act on.
    virtual FrameZone OnHitTest(FrameZone zone) = 0;

protected:
    ~WindowFrameListener() = default;
};

// Gives an undecorated top-level window what a window manager's frame would: a
// press on any free spot of the window itself (not on a child control) drags it, a
// press on its outer few pixels sizes it, within its size hints. It sits first in the
// window's chain of event handlers, so it sees the presses before the window does,
// and takes itself out again when it goes.
class WindowMover : public wxEvtHandler {
public:
    static constexpr int kBorder = 4;  // pixels along each edge that size the window

    // isFreeSpot says whether a point (window coordinates) may drag the window;
    // listener (null allowed) may change where it goes.
    WindowMover(wxTopLevelWindow &window, std::function<bool(const wxPoint &)> isFreeSpot,
                WindowFrameListener *listener);
    ~WindowMover() override;
    WindowMover(const WindowMover &) = delete;
    WindowMover &operator=(const WindowMover &) = delete;

    // The zone of a window of that size under a point in window coordinates.
    static FrameZone ZoneAt(const wxSize &size, const wxPoint &point);
    // The rectangle a drag of zone by delta makes of start, kept within the sizes.
    static PixelRect Resized(const PixelRect &start, FrameZone zone, const wxPoint &delta,
                             const wxSize &minSize, const wxSize &maxSize);

    bool dragging() const { return drag_ != Drag::None; }

private:
    enum class Drag { None, Move, Size };

    void OnLeftDown(wxMouseEvent &event);
    void OnMotion(wxMouseEvent &event);
    void OnLeftUp(wxMouseEvent &event);
    void OnCaptureLost(wxMouseCaptureLostEvent &event);
    FrameZone ZoneUnder(const wxPoint &point);
    void EndDrag();

    wxTopLevelWindow &window_;
    std::function<bool(const wxPoint &)> isFreeSpot_;
    WindowFrameListener *listener_;
    Drag drag_ = Drag::None;
    FrameZone zone_ = FrameZone::Client;
    wxPoint grab_;
    PixelRect start_;
};
