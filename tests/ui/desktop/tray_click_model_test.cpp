/*
 * Tests for TrayClickModel, which turns bare left-click times into single presses and double
 * clicks. Each case feeds its click times, in order, to a fresh model with a 400 ms limit and
 * compares the reported sequence. The cases cover the exact limit, too-late clicks, a third click
 * starting over, pairing with the latest click, and the 32-bit clock wrapping. A second test shows
 * that a right press between left clicks ends any pairing.
 */
#include "ui/desktop/tray_click_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kDoubleClickMs = 400;

struct Case {
    const char *what;
    std::vector<uint32_t> clicks;  // times of left clicks
    std::vector<TrayMouse> heard;
};

TEST(TrayClickModel, RebuildsDoubleClicksFromClickTimes) {
    using enum TrayMouse;
    const Case cases[] = {
        {"one click", {1000}, {LeftDown}},
        {"two quick clicks", {1000, 1300}, {LeftDown, LeftDoubleClick}},
        {"second click at the limit", {1000, 1400}, {LeftDown, LeftDoubleClick}},
        {"second click too late", {1000, 1401}, {LeftDown, LeftDown}},
        {"a third click starts over", {1000, 1100, 1200}, {LeftDown, LeftDoubleClick, LeftDown}},
        {"two double clicks",
         {1000, 1100, 1200, 1300},
         {LeftDown, LeftDoubleClick, LeftDown, LeftDoubleClick}},
        {"slow clicks pair up with the latest",
         {1000, 1500, 1700},
         {LeftDown, LeftDown, LeftDoubleClick}},
        {"across the clock's wrap", {0xFFFFFF00u, 0x00000050u}, {LeftDown, LeftDoubleClick}},
        {"first click long ago at the same clock value",
         {1000, 1000 + 0x80000000u},
         {LeftDown, LeftDown}},
    };
    for (const Case &c : cases) {
        // A new model for each case, so no click from an earlier case can pair with this one.
        TrayClickModel model;
        std::vector<TrayMouse> heard;
        for (uint32_t at : c.clicks) heard.push_back(model.leftClick(at, kDoubleClickMs));
        EXPECT_EQ(heard, c.heard) << c.what;
    }
}

TEST(TrayClickModel, ARightPressIsARightReleaseAndKeepsTheClicksAroundItApart) {
    TrayClickModel model;
    EXPECT_EQ(model.leftClick(1000, kDoubleClickMs), TrayMouse::LeftDown);
    EXPECT_EQ(model.rightPress(), TrayMouse::RightUp);
    EXPECT_EQ(model.leftClick(1200, kDoubleClickMs), TrayMouse::LeftDown);
    EXPECT_EQ(model.leftClick(1300, kDoubleClickMs), TrayMouse::LeftDoubleClick);
}

}  // namespace
