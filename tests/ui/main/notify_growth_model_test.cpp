/*
 * Checks the notification popup's rising rectangle. Anchored at the work area's bottom-right
 * corner and 200 pixels wide, it grows upward two pixels per tick until it is fifty high.
 */
#include "ui/main/notify_growth_model.h"

#include <gtest/gtest.h>

namespace {

TEST(NotifyGrowth, StartsFlatAtTheWorkAreasCornerAndGrowsTwoPixelsATickToFifty) {
    NotifyGrowth growth(1280, 994);
    EXPECT_EQ(growth.left, 1080);
    EXPECT_EQ(growth.right, 1280);
    EXPECT_EQ(growth.height(), 0);

    struct Step {
        int ticks;
        int height;
    };
    int done = 0;
    // Tick counts are cumulative because done carries over between steps: 1 tick gives 2, 12 give
    // 24, and 25 give the full 50.
    for (Step step : {Step{1, 2}, Step{12, 24}, Step{25, 50}}) {
        for (; done < step.ticks; ++done) EXPECT_TRUE(growth.grow()) << "tick " << done + 1;
        EXPECT_EQ(growth.height(), step.height);
        EXPECT_EQ(growth.top, 994 - step.height);
    }
    // The 26th tick finds it full grown, and so does every later one.
    EXPECT_FALSE(growth.grow());
    EXPECT_FALSE(growth.grow());
    EXPECT_EQ(growth.top, 944);
    EXPECT_EQ(growth.bottom, 994);
}

}  // namespace
