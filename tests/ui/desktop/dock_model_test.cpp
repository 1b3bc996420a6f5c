/*
 * Checks DockModel, the geometry for docking a window to the top, left or right edge of a work
 * area and sliding it off that edge. It works on PixelRect values given as left, top, right and
 * bottom. onMoving takes each rectangle proposed during a drag, with the cursor position, and
 * returns the rectangle to use: docked, stretched along the edge, or back to the undocked size.
 * The side it records then governs planSlide, hitTest, isStrip and stripAtEdge. cursorLeft and
 * visiblePart are static and need no docked state.
 */
#include "ui/desktop/dock_model.h"

#include <gtest/gtest.h>

namespace {

// A 1280 × 1024 screen with a 24-pixel panel along the top and one of 40 along the
// bottom: the work area the window docks to.
const PixelRect kArea{0, 24, 1280, 984};

// A 200 x 400 window dragged to that edge.
DockModel dockedAt(DockSide side) {
    // The arrays are indexed by DockSide, so their order must follow its values. Each entry is a
    // drag that the docking test shows docks at that side.
    const PixelRect starts[] = {
        {}, {500, 30, 700, 430}, {10, 300, 210, 700}, {1070, 300, 1270, 700}};
    const int cursorX[] = {0, 600, 5, 1275};
    const int cursorY[] = {0, 30, 310, 310};
    DockModel dock;
    // One move is enough to set the side; the rectangle is the first docked one, not yet stretched
    // along the edge.
    dock.onMoving(starts[side], kArea, cursorX[side], cursorY[side]);
    return dock;
}

TEST(DockModel, DocksAtEachEdgeOfTheWorkArea) {
    struct Case {
        const char *what;
        PixelRect proposed;
        int cursorX, cursorY;
        DockSide side;
        PixelRect result;
        // clang-format off
    } cases[] = {
        {"middle: no dock", {500, 300, 700, 700}, 600, 310, DOCK_NONE, {500, 300, 700, 700}},
        {"under the top panel", {500, 30, 700, 430}, 600, 40, DOCK_TOP, {500, 24, 700, 424}},
        {"left edge", {10, 300, 210, 700}, 15, 310, DOCK_LEFT, {0, 300, 200, 700}},
        {"right edge", {1070, 300, 1270, 700}, 1265, 310, DOCK_RIGHT, {1080, 300, 1280, 700}},
        {"top-left corner: the top wins", {5, 30, 205, 430}, 5, 30, DOCK_TOP, {5, 24, 205, 424}},
        {"20 px from the left: too far", {20, 300, 220, 700}, 20, 310, DOCK_NONE, {20, 300, 220, 700}},
    };
    // clang-format on
    for (const Case &c : cases) {
        // Each row uses a new model, since a dock left over from an earlier row would change how
        // the next move is read.
        DockModel dock;
        // Docking snaps the dragged edge to the work area and keeps the size. The top case moves
        // 30 to 24, the left case moves 10 to 0, and the right case puts the right edge at 1280.
        // In the corner the top wins, and the drag 20 pixels from the left does not dock.
        DockModel::Move move = dock.onMoving(c.proposed, kArea, c.cursorX, c.cursorY);
        EXPECT_EQ(dock.side(), c.side) << c.what;
        EXPECT_EQ(move.rect, c.result) << c.what;
        // dockedNow is set only on the move that docks.
        EXPECT_EQ(move.dockedNow, c.side != DOCK_NONE) << c.what;
    }
}

TEST(DockModel, LeftDockTakesTheFullHeightAndGivesTheSizeBack) {
    DockModel dock;
    // With the cursor at x 5 this docks left, still 400 high.
    dock.onMoving({10, 300, 210, 700}, kArea, 5, 320);
    ASSERT_EQ(dock.side(), DOCK_LEFT);
    // Dragged along the edge: full height of the work area, width kept.
    DockModel::Move along = dock.onMoving({0, 350, 200, 750}, kArea, 5, 360);
    EXPECT_EQ(along.rect, (PixelRect{0, 24, 200, 984}));
    // Dragged away: 200 × 400 again at the proposed corner.
    DockModel::Move away = dock.onMoving({60, 100, 260, 1060}, kArea, 65, 110);
    EXPECT_EQ(away.rect, (PixelRect{60, 100, 260, 500}));
    EXPECT_TRUE(away.undockedNow);
    EXPECT_EQ(dock.side(), DOCK_NONE);
}

TEST(DockModel, RightDockUndocksKeepingItsRightEdge) {
    DockModel dock;
    dock.onMoving({1070, 300, 1270, 700}, kArea, 1270, 320);
    DockModel::Move along = dock.onMoving({1080, 200, 1280, 600}, kArea, 1275, 210);
    EXPECT_EQ(along.rect, (PixelRect{1080, 24, 1280, 984}));
    // Away from the right dock the proposed 960 height also shrinks back to 400, with left and
    // right as proposed.
    DockModel::Move away = dock.onMoving({1000, 200, 1200, 1160}, kArea, 1100, 210);
    EXPECT_EQ(away.rect, (PixelRect{1000, 200, 1200, 600}));
}

TEST(DockModel, SlidesLeaveTwoPixelsAndComeBack) {
    struct Case {
        const char *what;
        PixelRect proposed;
        int cursorX, cursorY;
        PixelRect docked;
        int hiddenX, hiddenY;
    } cases[] = {
        {"top", {500, 30, 700, 430}, 600, 30, {500, 24, 700, 424}, 500, 24 - 400 + 2},
        {"left", {10, 300, 210, 700}, 5, 310, {0, 24, 200, 984}, -198, 24},
        {"right", {1070, 300, 1270, 700}, 1275, 310, {1080, 24, 1280, 984}, 1278, 24},
    };
    for (const Case &c : cases) {
        DockModel dock;
        PixelRect docked = dock.onMoving(c.proposed, kArea, c.cursorX, c.cursorY).rect;
        // Feeding back the first result is the move along the edge that stretches a side dock to
        // full height; the top dock keeps its rectangle.
        docked = dock.onMoving(docked, kArea, c.cursorX, c.cursorY).rect;
        ASSERT_EQ(docked, c.docked) << c.what;

        // Hiding leaves 2 pixels inside the work area: the top ends at 24 − 400 + 2 = −374, the
        // left at −198 and the right at 1278.
        SlidePlan hide = dock.planSlide(true, docked, kArea);
        EXPECT_EQ(hide.finalX, c.hiddenX) << c.what;
        EXPECT_EQ(hide.finalY, c.hiddenY) << c.what;
        // Twenty steps never overshoot the end, and the last move puts it exactly there.
        EXPECT_LE(std::abs(hide.stepX * DockModel::kSlideSteps), std::abs(c.hiddenX - docked.left));
        EXPECT_LE(std::abs(hide.stepY * DockModel::kSlideSteps), std::abs(c.hiddenY - docked.top));

        PixelRect hidden{hide.finalX, hide.finalY, hide.finalX + docked.width(),
                         hide.finalY + docked.height()};
        // Planned from the hidden rectangle, showing ends at the docked corner again.
        SlidePlan show = dock.planSlide(false, hidden, kArea);
        EXPECT_EQ(show.finalX, docked.left) << c.what;
        EXPECT_EQ(show.finalY, docked.top) << c.what;
    }
}

TEST(DockModel, DockedFrameSizesOnlyAtItsInnerEdge) {
    using Z = FrameZone;
    struct Case {
        DockSide side;
        Z in, out;
        // clang-format off
    } cases[] = {
        {DOCK_TOP, Z::Top, Z::Nowhere},         {DOCK_TOP, Z::TopLeft, Z::Nowhere},
        {DOCK_TOP, Z::Left, Z::Nowhere},        {DOCK_TOP, Z::BottomLeft, Z::Bottom},
        {DOCK_TOP, Z::Bottom, Z::Bottom},       {DOCK_TOP, Z::Caption, Z::Caption},
        {DOCK_LEFT, Z::Left, Z::Nowhere},       {DOCK_LEFT, Z::Bottom, Z::Nowhere},
        {DOCK_LEFT, Z::TopRight, Z::Right},     {DOCK_LEFT, Z::Right, Z::Right},
        {DOCK_RIGHT, Z::Right, Z::Nowhere},     {DOCK_RIGHT, Z::Top, Z::Nowhere},
        {DOCK_RIGHT, Z::BottomLeft, Z::Left},   {DOCK_RIGHT, Z::Left, Z::Left},
    };
    // clang-format on
    for (const Case &c : cases) {
        // Docked, a zone on the docked edge, or one running along it for a side dock, sizes
        // nothing. A corner on the inner side sizes only the inner edge, so BottomLeft at the top
        // becomes Bottom, and the caption passes through. While the window is in place, hitTest
        // sets slideIn false even though it came in true.
        DockModel dock = dockedAt(c.side);
        ASSERT_EQ(dock.side(), c.side);
        bool slideIn = true;
        EXPECT_EQ(dock.hitTest(c.in, slideIn), c.out) << c.side << " " << static_cast<int>(c.in);
        EXPECT_FALSE(slideIn);
    }
    DockModel top = dockedAt(DOCK_TOP);
    // Slid away, a zone on the visible strip asks for the slide in; the caption does not.
    top.setSlidAway(true);
    bool slideIn = false;
    EXPECT_EQ(top.hitTest(FrameZone::Bottom, slideIn), FrameZone::Bottom);
    EXPECT_TRUE(slideIn) << "the visible strip brings the window back";
    top.hitTest(FrameZone::Caption, slideIn);
    EXPECT_FALSE(slideIn);
}

TEST(DockModel, CursorMayStrayTenPixels) {
    const PixelRect window{100, 100, 300, 500};
    // Against the window 100 to 300 by 100 to 500, the cursor still counts as on it at x 90, y 95,
    // x 309 and y 509; x 89 and y 510 count as left.
    EXPECT_FALSE(DockModel::cursorLeft(window, 90, 95));
    EXPECT_FALSE(DockModel::cursorLeft(window, 309, 509));
    EXPECT_TRUE(DockModel::cursorLeft(window, 89, 200));
    EXPECT_TRUE(DockModel::cursorLeft(window, 200, 510));
}

// Where a window manager put a slid-away window of 200 x 400 (some keep a tenth of
// each window on screen): whether what shows will do as the strip, and where the
// window goes as a strip when it will not.
TEST(DockModel, WhatAWindowManagerLeftShowingIsTheStripOrTheWindowBecomesOne) {
    struct Case {
        const char *what;
        DockSide side;
        PixelRect actual;
        PixelRect visible;
        bool strip;
        PixelRect edge;
        // clang-format off
    } cases[] = {
        {"top, where the slide put it", DOCK_TOP, {500, -374, 700, 26}, {500, 24, 700, 26}, true, {500, 24, 700, 26}},
        {"top, a tenth kept on screen", DOCK_TOP, {500, -336, 700, 64}, {500, 24, 700, 64}, false, {500, 24, 700, 26}},
        {"top, put back whole", DOCK_TOP, {500, 24, 700, 424}, {500, 24, 700, 424}, false, {500, 24, 700, 26}},
        {"top, hanging over the right edge", DOCK_TOP, {1200, 24, 1400, 424}, {1200, 24, 1280, 424}, false, {1200, 24, 1280, 26}},
        {"left, where the slide put it", DOCK_LEFT, {-198, 24, 2, 984}, {0, 24, 2, 984}, true, {0, 24, 2, 984}},
        {"left, a tenth kept on screen", DOCK_LEFT, {-180, 24, 20, 984}, {0, 24, 20, 984}, false, {0, 24, 2, 984}},
        {"right, where the slide put it", DOCK_RIGHT, {1278, 24, 1478, 984}, {1278, 24, 1280, 984}, true, {1278, 24, 1280, 984}},
        {"right, a tenth kept on screen", DOCK_RIGHT, {1260, 24, 1460, 984}, {1260, 24, 1280, 984}, false, {1278, 24, 1280, 984}},
        {"right, a strip held back from the edge", DOCK_RIGHT, {1262, 24, 1264, 984}, {1262, 24, 1264, 984}, true, {1278, 24, 1280, 984}},
        {"right, nothing showing", DOCK_RIGHT, {1290, 24, 1490, 984}, {}, false, {1278, 24, 1280, 984}},
    };
    // clang-format on
    for (const Case &c : cases) {
        DockModel dock = dockedAt(c.side);
        ASSERT_EQ(dock.side(), c.side) << c.what;
        // visiblePart clips the actual rectangle to the work area, so {500, −374, 700, 26} gives
        // {500, 24, 700, 26}, and a rectangle that misses the area gives an empty one.
        const PixelRect visible = DockModel::visiblePart(c.actual, kArea);
        EXPECT_EQ(visible, c.visible) << c.what;
        // In these rows isStrip holds just for the 2-pixel pieces, even the one held back at 1262
        // to 1264, and not for a tenth of 20 or 40 pixels or the whole window.
        EXPECT_EQ(dock.isStrip(visible), c.strip) << c.what;
        // stripAtEdge gives the 2-pixel strip against the docked edge, spanning the actual
        // rectangle along that edge clipped to the area. Hanging over the right, the top strip
        // runs from 1200 to 1280.
        EXPECT_EQ(dock.stripAtEdge(c.actual, kArea), c.edge) << c.what;
    }
}

}  // namespace
