#include "ui/desktop/dock_slider.h"

#include <wx/toplevel.h>
#include <wx/utils.h>

#include "platform/gui/screen.h"
#include "ui/widgets/wx_pixel_rect.h"

namespace {

constexpr int kSlideStepMs = 20;

}  // namespace

DockSlider::DockSlider(wxTopLevelWindow &window, std::function<bool()> dockingEnabled,
                       std::function<wxPoint()> actualOrigin)
    : window_(window),
      dockingEnabled_(std::move(dockingEnabled)),
      autoHide_(std::make_unique<EventTimer>([this] { OnAutoHideTick(); })),
      actualOrigin_(std::move(actualOrigin)) {
    // The X server's answer, not wx's record of the last move asked for.
    if (!actualOrigin_) actualOrigin_ = [this] { return window_.ClientToScreen(wxPoint(0, 0)); };
}

PixelRect DockSlider::WorkArea() const {
    return toPixelRect(screen().workArea());
}

PixelRect DockSlider::WindowRect() const {
    return toPixelRect(window_.GetRect());
}

PixelRect DockSlider::OnMoving(const PixelRect &proposed, const wxPoint &cursor) {
    if (!dockingEnabled_()) return proposed;
    const DockModel::Move move = model_.onMoving(proposed, WorkArea(), cursor.x, cursor.y);
    if (move.dockedNow) autoHide_->start(kAutoHideMs);
    if (move.undockedNow) autoHide_->stop();
    return move.rect;
}

FrameZone DockSlider::OnHitTest(FrameZone zone) {
    bool slideIn = false;
    const FrameZone result = model_.hitTest(zone, slideIn);
    if (slideIn) SlideWindow(false);
    return result;
}

void DockSlider::SlideWindow(bool hide) {
    if (model_.side() == DOCK_NONE || hide == model_.slidAway()) return;
    if (!hide && strip_) {
        // Back from the strip: its place and size come back at once.
        strip_ = false;
        window_.SetMinSize(minSize_);
        window_.SetSize(fullRect_.left, fullRect_.top, fullRect_.width(), fullRect_.height());
    } else {
        const PixelRect from = WindowRect();
        const SlidePlan plan = model_.planSlide(hide, from, WorkArea());
        // Blocks the interface for the slide's 400 ms, as it always did.
        for (int step = 1; step <= DockModel::kSlideSteps; ++step) {
            window_.Move(from.left + step * plan.stepX, from.top + step * plan.stepY);
            window_.Update();
            wxMilliSleep(kSlideStepMs);
        }
        window_.Move(plan.finalX, plan.finalY);
        if (hide) {
            fullRect_ = from;
            slidTo_ = wxPoint(plan.finalX, plan.finalY);
            checkPlacement_ = true;
        }
    }
    model_.setSlidAway(hide);
    staying_ = false;
    // Also while slid away: the strip is watched for the cursor, as a child control
    // may cover it and the window itself then hears no motion there.
    autoHide_->start(kAutoHideMs);
}

bool DockSlider::SlideInToStay() {
    if (!model_.slidAway()) return false;
    SlideWindow(false);
    autoHide_->start(kStayAfterHotKeyMs);
    staying_ = true;
    return true;
}

PixelRect DockSlider::VisibleStrip() const {
    const PixelRect area = WorkArea();
    const PixelRect w = strip_ ? WindowRect() : fullRect_;
    const int strip = DockModel::kVisibleStrip;
    switch (model_.side()) {
    case DOCK_TOP:
        return {w.left, area.top, w.right, area.top + strip};
    case DOCK_LEFT:
        return {area.left, w.top, area.left + strip, w.bottom};
    case DOCK_RIGHT:
        return {area.right - strip, w.top, area.right, w.bottom};
    case DOCK_NONE:
        break;
    }
    return {};
}

void DockSlider::ShrinkToStrip() {
    // The window manager kept the window on screen: a strip at the edge stands in for
    // the two pixels that the slide leaves showing elsewhere.
    strip_ = true;
    minSize_ = window_.GetMinSize();
    window_.SetMinSize(wxSize(1, 1));
    const PixelRect strip = VisibleStrip();
    window_.SetSize(strip.left, strip.top, strip.width(), strip.height());
}

void DockSlider::OnAutoHideTick() {
    if (model_.side() == DOCK_NONE) {
        autoHide_->stop();
        return;
    }
    if (checkPlacement_) {
        checkPlacement_ = false;
        if (actualOrigin_() != slidTo_) ShrinkToStrip();
        return;
    }
    const wxPoint cursor = wxGetMousePosition();
    if (model_.slidAway()) {
        if (VisibleStrip().contains(cursor.x, cursor.y)) SlideWindow(false);
        return;
    }
    if (staying_) {
        staying_ = false;
        autoHide_->start(kAutoHideMs);
    }
    // Not while the user holds the window to drag or size it.
    if (wxGetMouseState().LeftIsDown()) return;
    if (DockModel::cursorLeft(WindowRect(), cursor.x, cursor.y)) SlideWindow(true);
}
