#include "ui/desktop/dock_slider.h"

#include <gtk/gtk.h>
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

PixelRect DockSlider::ActualRect() const {
    const wxPoint origin = actualOrigin_();
    const wxSize size = window_.GetSize();
    return {origin.x, origin.y, origin.x + size.x, origin.y + size.y};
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
        TakeBackFullSize();
    } else {
        const PixelRect from = ActualRect();
        const SlidePlan plan = model_.planSlide(hide, from, WorkArea());
        // Blocks the interface for the slide's 400 ms, as it always did.
        for (int step = 1; step <= DockModel::kSlideSteps; ++step) {
            window_.Move(from.left + step * plan.stepX, from.top + step * plan.stepY);
            window_.Update();
            wxMilliSleep(kSlideStepMs);
        }
        window_.Move(plan.finalX, plan.finalY);
        if (hide) fullRect_ = from;
    }
    model_.setSlidAway(hide);
    staying_ = false;
    // Also while slid away: what stays visible is watched for the cursor, as a child
    // control may cover it and the window itself then hears no motion there, and the
    // window manager may move the window back a while after the slide.
    autoHide_->start(kAutoHideMs);
}

bool DockSlider::SlideInToStay() {
    if (!model_.slidAway()) return false;
    SlideWindow(false);
    autoHide_->start(kStayAfterHotKeyMs);
    staying_ = true;
    return true;
}

void DockSlider::ShrinkToStrip(const PixelRect &actual) {
    strip_ = true;
    minSize_ = window_.GetMinSize();
    // GTK holds a window the user may not size (a dialog without a sizing border) at
    // the size last asked for, whatever is asked now: the strip is sizable while it
    // lasts, with no size of its own to keep.
    GtkWindow *native = GTK_WINDOW(window_.GetHandle());
    sizable_ = gtk_window_get_resizable(native);
    gtk_window_set_resizable(native, TRUE);
    gtk_widget_set_size_request(GTK_WIDGET(native), -1, -1);
    window_.SetMinSize(wxSize(1, 1));
    const PixelRect strip = model_.stripAtEdge(actual, WorkArea());
    // Thin first: a window manager that keeps part of each window on screen would
    // hold the whole window back from the edge.
    window_.SetSize(strip.width(), strip.height());
    window_.Move(strip.left, strip.top);
}

void DockSlider::TakeBackFullSize() {
    strip_ = false;
    gtk_window_set_resizable(GTK_WINDOW(window_.GetHandle()), sizable_);
    window_.SetMinSize(minSize_);
    window_.SetSize(fullRect_.left, fullRect_.top, fullRect_.width(), fullRect_.height());
}

void DockSlider::OnAutoHideTick() {
    if (model_.side() == DOCK_NONE) {
        autoHide_->stop();
        return;
    }
    // Hidden (in the tray), it has no place on the screen to follow.
    if (!window_.IsShown()) return;
    const PixelRect actual = ActualRect();
    const wxPoint cursor = wxGetMousePosition();
    if (model_.slidAway()) {
        // Whatever the screen shows of the window is its strip. Where the window manager
        // kept more on screen, at once or some time after the slide, the window would
        // stay in the way: it shrinks to the strip at the edge.
        const PixelRect area = WorkArea();
        const PixelRect visible = DockModel::visiblePart(actual, area);
        if (!strip_ && !model_.isStrip(visible)) {
            ShrinkToStrip(actual);
            return;
        }
        // A strip the window manager held back from the edge while it was still wide
        // goes there now that it is thin.
        const PixelRect edge = model_.stripAtEdge(actual, area);
        if (strip_ && model_.isStrip(visible) &&
            (actual.left != edge.left || actual.top != edge.top))
            window_.Move(edge.left, edge.top);
        if (visible.contains(cursor.x, cursor.y)) SlideWindow(false);
        return;
    }
    if (staying_) {
        staying_ = false;
        autoHide_->start(kAutoHideMs);
    }
    // Not while the user holds the window to drag or size it.
    if (wxGetMouseState().LeftIsDown()) return;
    if (DockModel::cursorLeft(actual, cursor.x, cursor.y)) SlideWindow(true);
}
