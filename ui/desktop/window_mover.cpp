/*
 * Hit-tests a press against a frame kBorder pixels wide, then moves or sizes the window while it
 * holds the mouse capture. A left press picks the kind of drag and records the cursor position and
 * the window's screen rectangle. Each motion places the window from that starting rectangle plus
 * the cursor's total offset. A left release or lost capture ends the drag. An optional listener
 * may change the zone under the cursor and where a move lands.
 */
#include "ui/desktop/window_mover.h"

#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>

#include "ui/widgets/wx_pixel_rect.h"

namespace {

// This is the cursor shown while hovering, matched to the axis the zone sizes. Client, Caption and
// Nowhere get the arrow.
wxStockCursor CursorFor(FrameZone zone) {
    switch (zone) {
        case FrameZone::Left:
        case FrameZone::Right:
            return wxCURSOR_SIZEWE;
        case FrameZone::Top:
        case FrameZone::Bottom:
            return wxCURSOR_SIZENS;
        case FrameZone::TopLeft:
        case FrameZone::BottomRight:
            return wxCURSOR_SIZENWSE;
        case FrameZone::TopRight:
        case FrameZone::BottomLeft:
            return wxCURSOR_SIZENESW;
        default:
            return wxCURSOR_ARROW;
    }
}

// Only the four edges and four corners start a size drag.
bool Sizes(FrameZone zone) {
    return zone != FrameZone::Nowhere && zone != FrameZone::Client && zone != FrameZone::Caption;
}

}  // namespace

WindowMover::WindowMover(wxTopLevelWindow &window, std::function<bool(const wxPoint &)> isFreeSpot,
                         WindowFrameListener *listener)
    : window_(window), isFreeSpot_(std::move(isFreeSpot)), listener_(listener) {
    Bind(wxEVT_LEFT_DOWN, &WindowMover::OnLeftDown, this);
    Bind(wxEVT_MOTION, &WindowMover::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &WindowMover::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &WindowMover::OnCaptureLost, this);
    window_.PushEventHandler(this);
}

WindowMover::~WindowMover() {
    EndDrag();
    window_.RemoveEventHandler(this);
}

FrameZone WindowMover::ZoneAt(const wxSize &size, const wxPoint &p) {
    // Points outside the window are Nowhere. Corners win over edges because the top and bottom
    // tests come first. For a 100x50 window, (98, 2) is both right (98 >= 96) and top (2 < 4), so
    // it is TopRight.
    if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y) return FrameZone::Nowhere;
    const bool left = p.x < kBorder;
    const bool right = p.x >= size.x - kBorder;
    const bool top = p.y < kBorder;
    const bool bottom = p.y >= size.y - kBorder;
    if (top) return left ? FrameZone::TopLeft : right ? FrameZone::TopRight : FrameZone::Top;
    if (bottom)
        return left ? FrameZone::BottomLeft : right ? FrameZone::BottomRight : FrameZone::Bottom;
    if (left) return FrameZone::Left;
    if (right) return FrameZone::Right;
    return FrameZone::Client;
}

PixelRect WindowMover::Resized(const PixelRect &start, FrameZone zone, const wxPoint &delta,
                               const wxSize &minSize, const wxSize &maxSize) {
    using Z = FrameZone;
    const bool left = zone == Z::Left || zone == Z::TopLeft || zone == Z::BottomLeft;
    const bool right = zone == Z::Right || zone == Z::TopRight || zone == Z::BottomRight;
    const bool top = zone == Z::Top || zone == Z::TopLeft || zone == Z::TopRight;
    const bool bottom = zone == Z::Bottom || zone == Z::BottomLeft || zone == Z::BottomRight;
    // A limit of -1 (or 0) is no limit.
    auto clamp = [](int value, int low, int high) {
        if (high > 0) value = std::min(value, high);
        // The upper limit is applied first and the lower one last, so a minimum above the maximum
        // wins, and no size falls below 1.
        return std::max(value, std::max(low, 1));
    };
    PixelRect r = start;
    if (left || right) {
        const int width = clamp(start.width() + (left ? -delta.x : delta.x), minSize.x, maxSize.x);
        // A left or top drag moves only its own edge and keeps the opposite edge fixed. With left
        // 100 and right 300, a delta.x of 50 asks for width 150; a minimum of 180 raises it to
        // 180, so left becomes 120.
        if (left)
            r.left = start.right - width;
        else
            r.right = start.left + width;
    }
    if (top || bottom) {
        const int height = clamp(start.height() + (top ? -delta.y : delta.y), minSize.y, maxSize.y);
        if (top)
            r.top = start.bottom - height;
        else
            r.bottom = start.top + height;
    }
    return r;
}

FrameZone WindowMover::ZoneUnder(const wxPoint &point) {
    FrameZone zone = ZoneAt(window_.GetSize(), point);
    // The listener's answer replaces the computed zone, so it can turn sizing off or leave a spot
    // to the window's own handling.
    return listener_ ? listener_->OnHitTest(zone) : zone;
}

void WindowMover::OnLeftDown(wxMouseEvent &event) {
    // A second press during a drag is ignored.
    if (drag_ != Drag::None) return;
    const FrameZone zone = ZoneUnder(event.GetPosition());
    if (Sizes(zone)) {
        drag_ = Drag::Size;
    } else if (zone == FrameZone::Client && isFreeSpot_(event.GetPosition())) {
        drag_ = Drag::Move;
    } else {
        // Not ours: the window's own handling (its buttons) or nothing at all.
        if (zone != FrameZone::Nowhere) event.Skip();
        return;
    }
    zone_ = zone;
    // The grab point and every motion use screen coordinates. Window coordinates would shift as
    // the window itself moves during the drag.
    grab_ = wxGetMousePosition();
    // Where the X server has the window: wx's record of it may still be where a window
    // manager first put it, and the window would jump by the difference.
    start_ = toPixelRect(wxRect(window_.ClientToScreen(wxPoint(0, 0)), window_.GetSize()));
    // The capture keeps motion and release events coming when a fast drag takes the cursor outside
    // the window.
    if (!window_.HasCapture()) window_.CaptureMouse();
}

void WindowMover::OnMotion(wxMouseEvent &event) {
    if (drag_ == Drag::None) {
        window_.SetCursor(wxCursor(CursorFor(ZoneUnder(event.GetPosition()))));
        event.Skip();
        return;
    }
    const wxPoint cursor = wxGetMousePosition();
    // The offset is measured from the press and applied to start_, so errors do not build up from
    // one motion event to the next.
    const wxPoint delta = cursor - grab_;
    PixelRect to;
    if (drag_ == Drag::Move) {
        // The window keeps the size it has now: docking may have changed it mid-drag.
        const wxSize size = window_.GetSize();
        to = {start_.left + delta.x, start_.top + delta.y, start_.left + delta.x + size.x,
              start_.top + delta.y + size.y};
        // The listener may replace the rectangle, for example to dock the window.
        if (listener_) to = listener_->OnMoving(to, cursor);
    } else {
        // Sizing re-reads the window's minimum and maximum hints on each motion.
        to = Resized(start_, zone_, delta, window_.GetMinSize(), window_.GetMaxSize());
    }
    window_.SetSize(to.left, to.top, to.width(), to.height());
}

void WindowMover::OnLeftUp(wxMouseEvent &event) {
    if (drag_ == Drag::None) {
        event.Skip();
        return;
    }
    EndDrag();
}

void WindowMover::OnCaptureLost(wxMouseCaptureLostEvent &) {
    // The capture is already gone, so only the drag state is reset and nothing is released.
    drag_ = Drag::None;
}

void WindowMover::EndDrag() {
    drag_ = Drag::None;
    if (window_.HasCapture()) window_.ReleaseMouse();
}
