#include "ui/options/idle_action_model.h"

#include <gtest/gtest.h>

TEST(IdleAction, ListShowsAwayInvisibleOfflineAndKeepsAnUnknownAction) {
    EXPECT_EQ(idle_action::lineOf(STATUS_AWAY), 0);
    EXPECT_EQ(idle_action::lineOf(STATUS_INVISIBLE), 1);
    EXPECT_EQ(idle_action::lineOf(STATUS_OFFLINE), 2);
    EXPECT_EQ(idle_action::lineOf(0), -1);
    EXPECT_EQ(idle_action::lineOf(4), -1);
    EXPECT_EQ(idle_action::actionOf(0, 9), uint32_t{STATUS_AWAY});
    EXPECT_EQ(idle_action::actionOf(1, 9), uint32_t{STATUS_INVISIBLE});
    EXPECT_EQ(idle_action::actionOf(2, 9), uint32_t{STATUS_OFFLINE});
    EXPECT_EQ(idle_action::actionOf(-1, 9), 9u);
}
