#include "ui/widgets/placement_model.h"

#include <gtest/gtest.h>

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

}  // namespace
