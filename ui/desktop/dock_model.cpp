/*
 * Works out the dock geometry. onMoving docks or undocks the window during a drag and snaps the
 * proposed rectangle; planSlide gives the end point and per-step offset of a slide; hitTest
 * rewrites frame zones so a docked window sizes only through its inner edge; the strip helpers
 * describe what stays on screen when the window is slid away. side_ is set by onMoving, which also
 * clears slidAway_ on undocking, while slidAway_ is otherwise set from outside.
 */
#include "ui/desktop/dock_model.h"

#include <algorithm>

namespace {

// Keeps the width and height and moves the top-left corner.
PixelRect movedTo(const PixelRect &r, int left, int top) {
    return {left, top, left + r.width(), top + r.height()};
}

}  // namespace

DockModel::Move DockModel::onMoving(const PixelRect &proposed, const PixelRect &area, int cursorX,
                                    int cursorY) {
    Move move{proposed};
    switch (side_) {
        case DOCK_NONE:
            // Top is tested before left and right, so a cursor in a top corner docks to the top:
            // with area.top 0, cursorY 15 docks there whatever cursorX is.
            if (cursorY < area.top + kSnapDistance) {
                side_ = DOCK_TOP;
                move.rect = movedTo(proposed, proposed.left, area.top);
            } else if (cursorX < area.left + kSnapDistance) {
                side_ = DOCK_LEFT;
                move.rect = movedTo(proposed, area.left, proposed.top);
            } else if (cursorX > area.right - kSnapDistance) {
                side_ = DOCK_RIGHT;
                move.rect = movedTo(proposed, area.right - proposed.width(), proposed.top);
            } else {
                return move;
            }
            // The undocked size is remembered so that a window stretched to full height on a side
            // can get it back when dragged off.
            rememberedWidth_ = proposed.width();
            rememberedHeight_ = proposed.height();
            move.dockedNow = true;
            return move;
        case DOCK_TOP:
            // A top-docked window stays docked while dragged up against the top and is held there;
            // once dragged below it, it undocks at the proposed place.
            if (proposed.top <= area.top) {
                move.rect = movedTo(proposed, proposed.left, area.top);
                return move;
            }
            break;
        case DOCK_LEFT:
            if (proposed.left <= area.left) {
                // Docked to a side, the window spans the full height of the work area.
                move.rect = {area.left, area.top, area.left + proposed.width(), area.bottom};
                return move;
            }
            // Pulled off the left edge, it regains its remembered size at the proposed top-left.
            move.rect = {proposed.left, proposed.top, proposed.left + rememberedWidth_,
                         proposed.top + rememberedHeight_};
            break;
        case DOCK_RIGHT:
            if (proposed.right >= area.right) {
                move.rect = {area.right - proposed.width(), area.top, area.right, area.bottom};
                return move;
            }
            // Pulled off the right edge, the remembered size is anchored at the proposed right
            // edge.
            move.rect = {proposed.right - rememberedWidth_, proposed.top, proposed.right,
                         proposed.top + rememberedHeight_};
            break;
    }
    // Reached only through a break: the drag has left the docked edge.
    side_ = DOCK_NONE;
    slidAway_ = false;
    move.undockedNow = true;
    return move;
}

SlidePlan DockModel::planSlide(bool hide, const PixelRect &window, const PixelRect &area) const {
    SlidePlan plan{window.left, window.top, 0, 0};
    switch (side_) {
        case DOCK_TOP:
            // Hiding leaves kVisibleStrip pixels showing: with area.top 0 and a height of 500,
            // finalY is -498.
            plan.finalY = hide ? area.top - window.height() + kVisibleStrip : area.top;
            break;
        case DOCK_LEFT:
            plan.finalX = hide ? area.left - window.width() + kVisibleStrip : area.left;
            break;
        case DOCK_RIGHT:
            // Hiding on the right puts the left edge 2 pixels inside the area's right edge.
            plan.finalX = hide ? area.right - kVisibleStrip : area.right - window.width();
            break;
        case DOCK_NONE:
            return plan;
    }
    // Integer division truncates: for a distance of -498, each step is -24, so 20 steps reach
    // -480, and the last 18 pixels are left to a final move to finalX and finalY.
    plan.stepX = (plan.finalX - window.left) / kSlideSteps;
    plan.stepY = (plan.finalY - window.top) / kSlideSteps;
    return plan;
}

FrameZone DockModel::hitTest(FrameZone zone, bool &slideIn) const {
    using Z = FrameZone;
    // Per side: the inner edge, the two corners that size through it, and the edges
    // and corners against the screen edge that do not size at all.
    struct SideRule {
        Z inner;
        Z corners[2];
        Z blocked[5];
    };
    // clang-format off
    static const SideRule rules[] = {
        {},
        {Z::Bottom, {Z::BottomLeft, Z::BottomRight}, {Z::Left, Z::Right, Z::Top, Z::TopLeft, Z::TopRight}},
        {Z::Right, {Z::TopRight, Z::BottomRight}, {Z::Left, Z::Top, Z::TopLeft, Z::Bottom, Z::BottomLeft}},
        {Z::Left, {Z::TopLeft, Z::BottomLeft}, {Z::Right, Z::Top, Z::TopRight, Z::Bottom, Z::BottomRight}},
    };
    // clang-format on
    slideIn = false;
    if (side_ == DOCK_NONE) return zone;
    const SideRule &rule = rules[side_];
    Z result = zone;
    // A corner sizes only through the inner edge: docked left, TopRight becomes Right, so only the
    // width changes.
    for (Z corner : rule.corners)
        if (zone == corner) result = rule.inner;
    // Client, Caption and any zone not listed pass through unchanged.
    for (Z edge : rule.blocked)
        if (zone == edge) result = Z::Nowhere;
    // Hovering the inner edge of a slid-away window is the cue to bring it back.
    slideIn = slidAway_ && result == rule.inner;
    return result;
}

bool DockModel::cursorLeft(const PixelRect &window, int cursorX, int cursorY) {
    // Grown by 10 pixels on each side, so a cursor within the margin still counts as inside.
    const PixelRect grown{window.left - kLeaveMargin, window.top - kLeaveMargin,
                          window.right + kLeaveMargin, window.bottom + kLeaveMargin};
    return !grown.contains(cursorX, cursorY);
}

PixelRect DockModel::visiblePart(const PixelRect &window, const PixelRect &area) {
    // The intersection of the window and the work area.
    const PixelRect part{std::max(window.left, area.left), std::max(window.top, area.top),
                         std::min(window.right, area.right), std::min(window.bottom, area.bottom)};
    return part.isEmpty() ? PixelRect{} : part;
}

bool DockModel::isStrip(const PixelRect &visible) const {
    if (visible.isEmpty()) return false;
    // Docked to the top, the height is measured; docked to a side, the width. A width of 2 counts
    // as a strip, and 3 does not.
    return (side_ == DOCK_TOP ? visible.height() : visible.width()) <= kVisibleStrip;
}

PixelRect DockModel::stripAtEdge(const PixelRect &window, const PixelRect &area) const {
    // Each edge is clamped so that at least kVisibleStrip pixels lie inside the area: with
    // area.left 0, a window.left of -300 gives 0.
    const int left = std::clamp(window.left, area.left, area.right - kVisibleStrip);
    const int right = std::clamp(window.right, left + kVisibleStrip, area.right);
    const int top = std::clamp(window.top, area.top, area.bottom - kVisibleStrip);
    const int bottom = std::clamp(window.bottom, top + kVisibleStrip, area.bottom);
    switch (side_) {
        case DOCK_TOP:
            // Spans the window's clamped horizontal extent, kVisibleStrip pixels tall at the
            // area's top.
            return {left, area.top, right, area.top + kVisibleStrip};
        case DOCK_LEFT:
            return {area.left, top, area.left + kVisibleStrip, bottom};
        case DOCK_RIGHT:
            return {area.right - kVisibleStrip, top, area.right, bottom};
        case DOCK_NONE:
            break;
    }
    // An undocked window has no strip.
    return {};
}
