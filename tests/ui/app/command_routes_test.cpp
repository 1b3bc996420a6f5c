/*
 * Tests CommandRoutes, which sends a command id to the handler registered for it or for an
 * inclusive range containing it; run reports whether any handler matched, handles only asks.
 */
#include "ui/app/command_routes.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CommandRoutesTest, RoutesSingleCommandsAndRangesAndReplacesOverlaps) {
    CommandRoutes routes;
    std::vector<int> ran;
    routes.add(32793, [&] { ran.push_back(1); });
    // The range is inclusive at both ends, and its handler receives the id it was run with.
    routes.add(60000, 61000, [&](int id) { ran.push_back(id); });
    EXPECT_TRUE(routes.run(32793));
    EXPECT_TRUE(routes.run(60000));
    EXPECT_TRUE(routes.run(61000));
    EXPECT_FALSE(routes.run(61001));
    EXPECT_FALSE(routes.run(59999));
    EXPECT_FALSE(routes.handles(32794));
    EXPECT_EQ(ran, (std::vector<int>{1, 60000, 61000}));

    // A later handler for a command inside a range takes the whole range's place.
    routes.add(60500, [&] { ran.push_back(2); });
    EXPECT_FALSE(routes.handles(60000));
    EXPECT_TRUE(routes.run(60500));
    EXPECT_EQ(ran.back(), 2);
}

TEST(CommandRoutesTest, AHandlerMayReinstallRoutesWhileItRuns) {
    CommandRoutes routes;
    int second = 0;
    // The handler replaces its own route while it runs, so the second run must reach the new
    // handler.
    routes.add(1, [&] { routes.add(1, [&] { ++second; }); });
    EXPECT_TRUE(routes.run(1));
    EXPECT_TRUE(routes.run(1));
    EXPECT_EQ(second, 1);
}
