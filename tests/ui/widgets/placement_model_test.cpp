/*
 * Checks placeBeside, which returns the top-left corner for a window of a given width and height
 * opened next to an owner rectangle inside a work area. The first table covers the choice of side
 * and the clamping into the work area. The second adds a list of owner controls that a window
 * pushed over the owner should leave uncovered. Each table runs through one loop, with the case
 * name attached to any failure.
 */
#include "ui/widgets/placement_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PlaceCase {
    const char *name;
    PlaceRect owner;
    int width;
    int height;
    PlacePoint expected;
};

// A 1280 by 1000 work area below a 24-pixel panel.
constexpr PlaceRect kWork{0, 24, 1280, 1000};

TEST(PlaceBeside, OpensNextToTheOwnerAndInsideTheWorkArea) {
    // Worked numbers: with no room on either side, the owner spans 400 to 1000, leaving 280 on the
    // right and 400 on the left, so the left is taken and 400 - 500 = -100 is pushed in to 0. When
    // too low, 900 + 300 passes the work bottom of 1024, so y becomes 1024 - 300 = 724.
    const PlaceCase cases[] = {
        {"room on the right", {100, 100, 200, 500}, 400, 300, {300, 100}},
        {"docked at the right edge: on the left", {1100, 24, 180, 1000}, 400, 300, {700, 24}},
        {"docked at the left edge", {0, 24, 180, 1000}, 400, 300, {180, 24}},
        {"too low: pushed up", {100, 900, 200, 100}, 400, 300, {300, 724}},
        {"above the work area: pushed down", {100, 0, 200, 100}, 400, 300, {300, 24}},
        {"no room either side: the roomier left, pushed in",
         {400, 100, 600, 500},
         500,
         300,
         {0, 100}},
        {"wider than the work area: its left edge", {400, 100, 200, 500}, 1500, 300, {0, 100}},
        {"taller than the work area: its top", {100, 100, 200, 500}, 400, 1200, {300, 24}},
    };
    for (const PlaceCase &c : cases) {
        PlacePoint at = placeBeside(c.owner, c.width, c.height, kWork);
        EXPECT_EQ(at.x, c.expected.x) << c.name;
        EXPECT_EQ(at.y, c.expected.y) << c.name;
    }
}

// The main window in the middle of the screen: its caption buttons and close box at the
// top right, its status button across the bottom right.
constexpr PlaceRect kMain{550, 312, 180, 520};
const std::vector<PlaceRect> kMainControls = {
    {670, 316, 16, 16}, {690, 316, 16, 16}, {710, 316, 16, 16}, {620, 800, 108, 24}};

struct InReachCase {
    const char *name;
    PlaceRect owner;
    int width;
    int height;
    std::vector<PlaceRect> inReach;
    PlacePoint expected;
};

TEST(PlaceBeside, PushedInItLeavesTheOwnersControlsInReach) {
    // With 550 free on each side, a 620-wide window is pushed in to 1280 - 620 = 660 and down to
    // 332, below the caption row. At 468 tall it ends exactly at 800, the status button's top. At
    // 700 tall, 332 + 700 passes 1024, so it goes left to 0 and ends at 620, short of every
    // control.
    const InReachCase cases[] = {
        {"beside: nothing to keep clear", kMain, 400, 700, kMainControls, {730, 312}},
        {"pushed in: below the caption row", kMain, 620, 400, kMainControls, {660, 332}},
        {"between the caption row and the status button",
         kMain,
         620,
         468,
         kMainControls,
         {660, 332}},
        {"over the status button's edge only: below the caption row",
         kMain,
         579,
         600,
         kMainControls,
         {701, 332}},
        {"too tall to pass the status button: the other side",
         kMain,
         620,
         700,
         kMainControls,
         {0, 312}},
        {"parts on both sides: the side that hides the fewest",
         kMain,
         620,
         700,
         {{670, 316, 16, 16}, {690, 316, 16, 16}, {620, 800, 108, 24}, {555, 800, 16, 16}},
         {0, 312}},
        {"nothing to keep clear: top-aligned as before", kMain, 579, 400, {}, {701, 312}},
    };
    for (const InReachCase &c : cases) {
        PlacePoint at = placeBeside(c.owner, c.width, c.height, kWork, c.inReach);
        EXPECT_EQ(at.x, c.expected.x) << c.name;
        EXPECT_EQ(at.y, c.expected.y) << c.name;
    }
}

}  // namespace
