#pragma once

// Where the main window sits against the edges of the work area: docking while the
// user drags it, the slide out of sight and back, and which parts of its frame may
// still size it. Pure geometry in screen pixels, so it is tested without a display.

#include "ui/widgets/pixel_rect.h"

enum DockSide { DOCK_NONE = 0, DOCK_TOP = 1, DOCK_LEFT = 2, DOCK_RIGHT = 3 };

// Parts of a window's frame under the cursor, as a hit test reports them.
enum class FrameZone {
    Nowhere,  // no sizing here
    Client,
    Caption,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

struct SlidePlan {
    int finalX = 0;
    int finalY = 0;
    int stepX = 0;
    int stepY = 0;
};

class DockModel {
public:
    static constexpr int kSnapDistance = 20;  // cursor distance from an edge that docks
    static constexpr int kSlideSteps = 20;
    static constexpr int kVisibleStrip = 2;  // what stays on screen when slid away
    static constexpr int kLeaveMargin = 10;  // how far the cursor may stray before the slide out
    static constexpr int kMinWidth = 95;
    static constexpr int kMinHeight = 245;
    static constexpr int kMaxWidth = 340;

    struct Move {
        PixelRect rect;            // where the window goes
        bool dockedNow = false;    // start watching the cursor for the slide out
        bool undockedNow = false;  // stop watching it
    };

    // The user drags the window to `proposed`; `area` is the work area (the desktop
    // without panels), whose edges the window docks to.
    Move onMoving(const PixelRect &proposed, const PixelRect &area, int cursorX, int cursorY);

    // Where a slide out of sight (hide) or back (show) ends, and the step of each of
    // its moves. Only while docked.
    SlidePlan planSlide(bool hide, const PixelRect &window, const PixelRect &area) const;

    // The frame zone a docked window reports instead of `zone`: the edges that touch
    // the screen edge do not size it. `slideIn` is set when the window is slid away and
    // the cursor is on the strip left visible: it comes back first.
    FrameZone hitTest(FrameZone zone, bool &slideIn) const;

    // True when the cursor has left the window by more than the margin.
    static bool cursorLeft(const PixelRect &window, int cursorX, int cursorY);

    // What the work area shows of a window that is at `window`.
    static PixelRect visiblePart(const PixelRect &window, const PixelRect &area);
    // Whether what a slid-away window leaves visible will do as its strip: something
    // shows, and no deeper than the strip a slide leaves.
    bool isStrip(const PixelRect &visible) const;
    // The strip along the docked edge that stands in for a window at `window` that the
    // window manager keeps on screen: as long as the part of it the work area shows.
    PixelRect stripAtEdge(const PixelRect &window, const PixelRect &area) const;

    DockSide side() const { return side_; }
    bool slidAway() const { return slidAway_; }
    void setSlidAway(bool away) { slidAway_ = away; }

private:
    DockSide side_ = DOCK_NONE;
    int rememberedWidth_ = 0;
    int rememberedHeight_ = 0;
    bool slidAway_ = false;
};
