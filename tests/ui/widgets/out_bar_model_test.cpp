/*
 * Tests the logic of a bar of folder headers with one open folder showing its items, apart from
 * any window. OutBarGeometry turns sizes, the open folder and the scroll position into rectangles,
 * hit codes, scroll limits, folder-switch steps and header bitmap pieces, checked with worked
 * numbers. The fixture drives OutBarModel with mouse, wheel and key calls, fires its timers by
 * hand, and reads the fake view and listener lines. Headers are 22 pixels high, large-icon rows 48
 * and small-icon rows 22, with 5 pixels above the first row.
 */
#include "ui/widgets/out_bar_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/widgets/out_bar_fakes.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

OutBarGeometry layout(int width, int height, int folders, int current, bool large, int top,
                      int count) {
    OutBarGeometry g;
    g.width = width;
    g.height = height;
    g.folderCount = folders;
    g.currentFolder = current;
    g.largeIcon = large;
    g.topItem = top;
    g.itemCount = count;
    g.scrollSide = 16;
    return g;
}

TEST(OutBarGeometry, RectanglesForSizesAndOpenFolders) {
    struct Case {
        OutBarGeometry g;
        int item;
        PixelRect inside, row, icon, label, up, down;
        int rows, lastVisible;
        bool canUp, canDown;
    };
    // In the first case, four closed headers below leave the items 22..312. The first row starts 5
    // lower at 27 and is 48 high, the 32-pixel icon is centred at 84..116, and the label fills the
    // rest of the row. 290 pixels over 48-pixel rows counts 7 rows, the last one partial.
    const Case cases[] = {
        // First of five open, large icons: rows of 48 under one header.
        {layout(200, 400, 5, 0, true, 0, 10),
         0,
         {0, 22, 200, 312},
         {0, 27, 200, 75},
         {84, 27, 116, 59},
         {0, 59, 200, 75},
         {179, 27, 195, 43},
         {179, 291, 195, 307},
         7,
         6,
         false,
         true},
        // Middle folder open, small icons, scrolled to the last item.
        {layout(200, 400, 5, 2, false, 3, 4),
         3,
         {0, 66, 200, 356},
         {0, 71, 200, 93},
         {2, 74, 18, 90},
         {23, 71, 200, 93},
         {179, 71, 195, 87},
         {179, 335, 195, 351},
         14,
         3,
         true,
         false},
        // Last folder open on a small window: one full row and a partial one.
        {layout(120, 200, 5, 4, true, 0, 2),
         1,
         {0, 110, 120, 200},
         {0, 163, 120, 211},
         {44, 163, 76, 195},
         {0, 195, 120, 211},
         {99, 115, 115, 131},
         {99, 179, 115, 195},
         2,
         1,
         false,
         true},
        // One folder: no header at the bottom.
        {layout(150, 100, 1, 0, false, 0, 0),
         0,
         {0, 22, 150, 100},
         {0, 27, 150, 49},
         {2, 30, 18, 46},
         {23, 27, 150, 49},
         {129, 27, 145, 43},
         {129, 79, 145, 95},
         4,
         -1,
         false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.g.width << "x" << c.g.height << " open " << c.g.currentFolder);
        EXPECT_EQ(c.g.insideRect(), c.inside);
        EXPECT_EQ(c.g.itemRect(c.item), c.row);
        EXPECT_EQ(c.g.iconRect(c.item), c.icon);
        EXPECT_EQ(c.g.labelRect(c.item), c.label);
        EXPECT_EQ(c.g.scrollRect(SCROLL_UP), c.up);
        EXPECT_EQ(c.g.scrollRect(SCROLL_DOWN), c.down);
        EXPECT_EQ(c.g.countPerPage(), c.rows);
        EXPECT_EQ(c.g.lastVisibleItem(), c.lastVisible);
        EXPECT_EQ(c.g.canScroll(SCROLL_UP), c.canUp);
        EXPECT_EQ(c.g.canScroll(SCROLL_DOWN), c.canDown);
    }
}

// Headers up to the open folder stack from the top at 0 and 22, and the rest stack up from the
// bottom: folder 4 at 400 - 22 = 378 and folder 2 at 334.
TEST(OutBarGeometry, HeadersStackAboveAndBelowTheOpenFolder) {
    OutBarGeometry g = layout(200, 400, 5, 1, true, 0, 0);
    EXPECT_EQ(g.folderRect(0), (PixelRect{0, 0, 200, 22}));
    EXPECT_EQ(g.folderRect(1), (PixelRect{0, 22, 200, 44}));
    EXPECT_EQ(g.folderRect(2), (PixelRect{0, 334, 200, 356}));
    EXPECT_EQ(g.folderRect(4), (PixelRect{0, 378, 200, 400}));
}

TEST(OutBarGeometry, HitCodes) {
    struct Case {
        OutBarGeometry g;
        int x, y;
        int expected;
    };
    const OutBarGeometry large = layout(200, 400, 5, 0, true, 0, 10);
    const OutBarGeometry largeScrolled = layout(200, 400, 5, 0, true, 2, 10);
    const OutBarGeometry largeFew = layout(200, 400, 5, 0, true, 0, 2);
    const OutBarGeometry small = layout(200, 400, 5, 2, false, 1, 30);
    // Large icons hit only inside the icon: x 84..116, and y measured from the inside top 22 with
    // y mod 48 from 5 to 37. Small-icon rows hit from the left edge up to x 47 over the whole row
    // height.
    const Case cases[] = {
        {large, 100, 0, makeHit(HT_FOLDER, 0)},
        {large, 100, 21, makeHit(HT_FOLDER, 0)},
        {large, 100, 312, HT_NONE},  // the item area's bottom line
        {large, 100, 313, makeHit(HT_FOLDER, 1)},
        {large, 100, 377, makeHit(HT_FOLDER, 3)},
        {large, 100, 378, makeHit(HT_FOLDER, 4)},
        {large, 100, 399, HT_NONE},  // the last line of the window
        {large, -1, 10, HT_NONE},
        {large, 84, 40, makeHit(HT_ITEM, 0)},
        {large, 116, 40, makeHit(HT_ITEM, 0)},
        {large, 83, 40, HT_NONE},
        {large, 117, 40, HT_NONE},
        {large, 100, 26, HT_NONE},  // y' mod 48 = 4
        {large, 100, 59, makeHit(HT_ITEM, 0)},
        {large, 100, 60, HT_NONE},  // y' mod 48 = 38
        {large, 100, 75, makeHit(HT_ITEM, 1)},
        {large, 180, 295, makeHit(HT_SCROLL, SCROLL_DOWN)},
        {large, 180, 30, HT_NONE},  // no up button at the top
        {largeScrolled, 180, 30, makeHit(HT_SCROLL, SCROLL_UP)},
        {largeScrolled, 100, 75, makeHit(HT_ITEM, 3)},
        {largeFew, 100, 128, HT_NONE},  // below the last item
        {small, 47, 71, makeHit(HT_ITEM, 1)},
        {small, 48, 71, HT_NONE},
        {small, 10, 70, HT_NONE},  // the margin above the first row
        {small, 10, 93, makeHit(HT_ITEM, 2)},
        {small, 100, 50, makeHit(HT_FOLDER, 2)},
        {small, 100, 357, makeHit(HT_FOLDER, 3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(c.g.hitTest(c.x, c.y), c.expected);
    }
    // HT_NONE splits into type -1 and index 65535, which is how a right click on empty space is
    // reported further down.
    EXPECT_EQ(hitType(HT_NONE), -1);
    EXPECT_EQ(hitIndex(HT_NONE), 65535);
}

// Downward scrolling stops at itemCount - countPerPage + 1, here 10 - 7 + 1 = 4, putting the last
// item on the last whole row. With 3 items that limit falls below 0, so the top stays at 0.
TEST(OutBarGeometry, ScrollStopsWhereSingleStepsEnd) {
    OutBarGeometry g = layout(200, 400, 5, 0, true, 0, 10);  // 7 rows
    EXPECT_EQ(g.scrolledTop(SCROLL_DOWN, 1), 1);
    EXPECT_EQ(g.scrolledTop(SCROLL_DOWN, 100), 4);
    g.topItem = 4;
    EXPECT_FALSE(g.canScroll(SCROLL_DOWN));
    EXPECT_EQ(g.scrolledTop(SCROLL_UP, 100), 0);
    OutBarGeometry few = layout(200, 400, 5, 0, true, 0, 3);
    EXPECT_EQ(few.scrolledTop(SCROLL_DOWN, 5), 0);
}

TEST(OutBarGeometry, FolderSwitchSteps) {
    // Five folders in a 200x400 window: 0 -> 2 slides up, 2 -> 0 opens downwards.
    OutBarGeometry from = layout(200, 400, 5, 0, true, 0, 0);
    OutBarGeometry to = from;
    to.currentFolder = 2;
    // Each step copies a strip 22 pixels taller than the one before, from 44 to 330 over 14 steps,
    // while its other position moves by 22 from 312 toward the top. The downward switch mirrors
    // this, and an unchanged folder gives no steps.
    std::vector<StripCopy> up = folderSwitchSteps(from.insideRect(), to.insideRect(), 0, 2);
    ASSERT_EQ(up.size(), 14u);  // 312 down to above 22 in steps of 22
    EXPECT_EQ(up.front(), (StripCopy{22, 312, 44}));
    EXPECT_EQ(up.back(), (StripCopy{22, 26, 330}));
    std::vector<StripCopy> down = folderSwitchSteps(to.insideRect(), from.insideRect(), 2, 0);
    ASSERT_EQ(down.size(), 14u);  // while 22k < 290
    EXPECT_EQ(down.front(), (StripCopy{356 - 44, 22, 44}));
    EXPECT_EQ(down.back(), (StripCopy{356 - 330, 22, 330}));
    EXPECT_THAT(folderSwitchSteps(from.insideRect(), from.insideRect(), 1, 1), IsEmpty());
}

TEST(OutBarGeometry, HeaderPiecesNeverLoopOnNarrowBitmaps) {
    struct Case {
        int bitmapWidth, left, right;
        std::vector<HeaderPiece> pieces;
    };
    // Entries are the left cap, the right cap, then repeats of the bitmap's middle across the gap.
    // With 120 pixels and 40-pixel caps, the right cap comes from 80 and lands at 200 - 40 = 160,
    // and the middle fills 40..160 in three copies. Under 80 pixels there is no middle, under 40
    // each cap is the whole bitmap, and no width gives nothing.
    const Case cases[] = {
        {120, 0, 200, {{0, 0, 40}, {80, 160, 40}, {40, 40, 40}, {40, 80, 40}, {40, 120, 40}}},
        {100,
         0,
         150,
         {{0, 0, 40}, {60, 110, 40}, {40, 40, 20}, {40, 60, 20}, {40, 80, 20}, {40, 100, 10}}},
        {80, 0, 200, {{0, 0, 40}, {40, 160, 40}}},  // no middle to repeat
        {81, 0, 200, {{0, 0, 40}, {41, 160, 40}, {40, 40, 1}}},
        {120, 0, 60, {{0, 0, 40}, {80, 20, 40}}},  // caps overlap
        {30, 0, 200, {{0, 0, 30}, {0, 170, 30}}},
        {0, 0, 200, {}},
        {-5, 0, 200, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bitmapWidth);
        std::vector<HeaderPiece> pieces = headerPieces(c.bitmapWidth, c.left, c.right);
        // An 81-pixel bitmap has a one-pixel middle repeated 120 times over 40..160, so only the
        // count and the first three pieces are compared.
        if (c.bitmapWidth == 81) {
            ASSERT_EQ(pieces.size(), 122u);
            pieces.resize(3);
        }
        EXPECT_EQ(pieces, c.pieces);
    }
}

class OutBarModelTest : public ::testing::Test {
protected:
    // timers is declared before model, so the factory's target exists when the model is built.
    OutBarModelTest() : model(timers.factory()) {
        model.setView(&view);
        model.listener = &listener;
        model.setClickDelay(400);
        for (int f = 0; f < 5; ++f) model.addFolder("folder" + std::to_string(f));
        // Folder 0 gets ten items whose first letters drive the type-ahead test, and the fourth is
        // a two-byte non-ASCII label. Folder 2 gets one item.
        for (const char *label :
             {"alice", "Bob", "carol", "\xC4\xE3", "dave", "Ann", "bert", "cleo", "dora", "al"}) {
            addItem(0, label);
        }
        addItem(2, "group");
    }
    void addItem(int folder, const std::string &label) {
        model.insertItem(folder, model.getItemCount(folder),
                         std::make_unique<OutBarItem>(label, nullptr, nullptr));
    }
    // The centre of item index's icon in the current layout.
    std::pair<int, int> itemPoint(int index) {
        PixelRect r = model.getIconRect(index);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A press and release with no double click between, so a single click waits on the click
    // timer.
    void click(int x, int y) {
        model.leftDown(x, y);
        model.leftUp(x, y);
    }
    void clickItem(int index) {
        auto [x, y] = itemPoint(index);
        click(x, y);
    }
    std::string label(int folder, int index) { return model.getItem(folder, index)->text; }

    FakeTimers timers;
    FakeBarView view;
    RecordingBarListener listener;
    OutBarModel model;
};

// With the click delay at 400 ms, nothing is reported until the click timer fires.
TEST_F(OutBarModelTest, SingleClickWaitsForTheDoubleClickTime) {
    clickItem(2);
    EXPECT_THAT(listener.take(), IsEmpty());
    EXPECT_TRUE(timers.click().isRunning());
    EXPECT_EQ(timers.click().interval(), 400);
    timers.click().fire();
    EXPECT_THAT(listener.take(), ElementsAre("click 2"));
}

// A double click inside the delay stops the pending click, so only the double click is reported.
TEST_F(OutBarModelTest, DoubleClickInsideTheDelayIsReportedAlone) {
    auto [x, y] = itemPoint(1);
    click(x, y);
    model.doubleClick(x, y);
    model.leftUp(x, y);  // the second release finds nothing pressed
    EXPECT_FALSE(timers.click().isRunning());
    EXPECT_THAT(listener.take(), ElementsAre("double 1"));
}

TEST_F(OutBarModelTest, StrayPressBeforeTheDoubleClickStartsNoClick) {
    auto [x, y] = itemPoint(1);
    click(x, y);
    model.leftDown(x, y);  // some desktops send the second press as a press too
    model.doubleClick(x, y);
    model.leftUp(x, y);
    EXPECT_FALSE(timers.click().isRunning());
    EXPECT_THAT(listener.take(), ElementsAre("double 1"));
}

TEST_F(OutBarModelTest, SlowSecondClickGivesTwoSingleClicks) {
    clickItem(1);
    timers.click().fire();
    clickItem(1);
    timers.click().fire();
    EXPECT_THAT(listener.take(), ElementsAre("click 1", "click 1"));
}

// The pointer rests on a header when the timer fires, so the click is dropped.
TEST_F(OutBarModelTest, ClickIsDroppedWhenTheMouseLeftTheItem) {
    clickItem(1);
    PixelRect header = model.getFolderRect(0);
    model.mouseMove(5, header.top + 5);
    timers.click().fire();
    EXPECT_THAT(listener.take(), IsEmpty());
}

// Removing the clicked item clears the pending click index, so neither the timer nor a later
// double click reports it.
TEST_F(OutBarModelTest, ClickOnAnItemRemovedMeanwhileReportsNothing) {
    auto [x, y] = itemPoint(0);
    click(x, y);
    model.removeItem(0, 0);
    EXPECT_EQ(model.clickItemIndex(), -1);
    timers.click().fire();
    model.doubleClick(x, y);
    EXPECT_THAT(listener.take(), IsEmpty());
}

TEST_F(OutBarModelTest, ReleaseOverAnotherItemAfterAResortIsNoClick) {
    auto [x, y] = itemPoint(1);
    model.leftDown(x, y);
    // A re-sort puts another item on the pressed row.
    auto replaced = std::make_unique<OutBarItem>("zed", nullptr, nullptr);
    model.insertItem(0, 1, std::move(replaced));
    model.leftUp(x, y);
    EXPECT_FALSE(timers.click().isRunning());
    EXPECT_THAT(listener.take(), IsEmpty());
}

// A press on an item starts dragging at once. The drop reports the item's row at release:
// inserting "aaron" at 0 moved it from 3 to 4, so the line reads "dragged 4 3".
TEST_F(OutBarModelTest, DragOntoAnotherHeaderReportsTheItemsCurrentRow) {
    auto [x, y] = itemPoint(3);
    model.leftDown(x, y);
    EXPECT_TRUE(model.isDragging());
    PixelRect own = model.getFolderRect(0);
    model.mouseMove(50, own.top + 5);
    EXPECT_EQ(view.cursor, BarCursor::NoDrop);
    PixelRect target = model.getFolderRect(3);
    model.mouseMove(50, target.top + 5);
    EXPECT_EQ(view.cursor, BarCursor::Drop);
    // The dragged item moves down one row while it is held.
    model.insertItem(0, 0, std::make_unique<OutBarItem>("aaron", nullptr, nullptr));
    model.leftUp(50, target.top + 5);
    EXPECT_EQ(view.cursor, BarCursor::Hand);
    EXPECT_THAT(listener.take(), ElementsAre("dragged 4 3"));
    EXPECT_FALSE(model.isDragging());
}

TEST_F(OutBarModelTest, DropsOnTheOwnHeaderOrElsewhereReportNothing) {
    // Drops on the item's own header, on empty space in the item area and on another item. None
    // reports, and the cursor returns to Default.
    for (auto [x, y] : {std::pair{50, 5}, std::pair{100, 300}, itemPoint(5)}) {
        auto [ix, iy] = itemPoint(3);
        model.leftDown(ix, iy);
        model.leftUp(x, y);
    }
    EXPECT_THAT(listener.take(), IsEmpty());
    EXPECT_EQ(view.cursor, BarCursor::Default);
}

TEST_F(OutBarModelTest, DraggedItemRemovedBeforeTheDropReportsNothing) {
    auto [x, y] = itemPoint(3);
    model.leftDown(x, y);
    model.removeItem(0, 3);
    PixelRect target = model.getFolderRect(3);
    model.leftUp(50, target.top + 5);
    EXPECT_THAT(listener.take(), IsEmpty());
}

// A switch reports the folder being left to the listener and calls the view before and after it.
// The two clicks left two focus requests.
TEST_F(OutBarModelTest, HeaderClicksSwitchOnlyToAnotherFolder) {
    click(50, 5);  // the open folder's header
    EXPECT_THAT(listener.take(), IsEmpty());
    EXPECT_THAT(view.events, IsEmpty());
    PixelRect other = model.getFolderRect(2);
    click(50, other.top + 5);
    EXPECT_THAT(listener.take(), ElementsAre("changing 0"));
    EXPECT_THAT(view.events, ElementsAre("before", "switch 0->2"));
    EXPECT_EQ(model.getCurrentFolder(), 2);
    EXPECT_EQ(view.focusTaken, 2);
}

// A header switch needs the release on the same header as the press.
TEST_F(OutBarModelTest, PressOnAHeaderReleasedElsewhereDoesNotSwitch) {
    PixelRect other = model.getFolderRect(2);
    model.leftDown(50, other.top + 5);
    model.leftUp(50, 100);
    EXPECT_EQ(model.getCurrentFolder(), 0);
    EXPECT_THAT(listener.take(), IsEmpty());
}

TEST_F(OutBarModelTest, CursorShowsAHandOverHeadersOnly) {
    model.mouseMove(50, 5);
    EXPECT_EQ(view.cursor, BarCursor::Hand);
    auto [x, y] = itemPoint(0);
    model.mouseMove(x, y);
    EXPECT_EQ(view.cursor, BarCursor::Default);
}

// Types print as 1 for a header and 2 for an item, and empty space gives the split HT_NONE.
TEST_F(OutBarModelTest, RightButtonReportsWhatIsUnderIt) {
    model.rightDown(150, 300);
    auto [x, y] = itemPoint(2);
    model.rightDown(x, y);
    model.rightDown(50, model.getFolderRect(4).top + 3);
    EXPECT_THAT(listener.take(), ElementsAre("right -1 65535", "right 2 2", "right 1 4"));
}

class OutBarScrollTest : public OutBarModelTest {
protected:
    OutBarScrollTest() {
        view.height = 250;  // inside 22..162: 3 rows
        // Twenty items in folder 0 with three rows a page leave a top limit of 20 - 3 + 1 = 18.
        for (int i = 0; i < 10; ++i) addItem(0, "extra");
    }
    std::pair<int, int> buttonPoint(int direction) {
        PixelRect r = model.getScrollRect(direction);
        return {r.left + 4, r.top + 4};
    }
};

// Pressing the down button draws it pushed and starts the repeat timer. The ticks move the top
// down to 18, then the timer stops itself and the hot and pressed objects are cleared.
TEST_F(OutBarScrollTest, HeldButtonRepeatsUntilTheEnd) {
    ASSERT_EQ(model.getCountPerPage(), 3);
    auto [x, y] = buttonPoint(SCROLL_DOWN);
    model.leftDown(x, y);
    EXPECT_TRUE(model.scrollDrawnPushed(SCROLL_DOWN));
    EXPECT_EQ(timers.scroll().interval(), OutBarModel::kScrollRepeatMs);
    EXPECT_EQ(model.getTopItem(), 0);  // the first step comes with the first tick
    for (int i = 0; i < 30 && timers.scroll().isRunning(); ++i) timers.scroll().fire();
    EXPECT_EQ(model.getTopItem(), 20 - 3 + 1);
    EXPECT_FALSE(model.canScroll(SCROLL_DOWN));
    EXPECT_FALSE(timers.scroll().isRunning());
    EXPECT_EQ(model.hotObj(), HT_NONE);
    EXPECT_EQ(model.pressedObj(), HT_NONE);
}

// A release before the first tick stops the timer with the top unchanged.
TEST_F(OutBarScrollTest, QuickReleaseScrollsNothing) {
    auto [x, y] = buttonPoint(SCROLL_DOWN);
    model.leftDown(x, y);
    model.leftUp(x, y);
    EXPECT_FALSE(timers.scroll().isRunning());
    EXPECT_FALSE(model.scrollDrawnPushed(SCROLL_DOWN));
    EXPECT_EQ(model.getTopItem(), 0);
}

// One tick moved the top to 1. Sliding off the button stops the repeat, and coming back does not
// restart it.
TEST_F(OutBarScrollTest, SlidingOffStopsTheRepeatForGood) {
    auto [x, y] = buttonPoint(SCROLL_DOWN);
    model.leftDown(x, y);
    timers.scroll().fire();
    model.mouseMove(5, 5);
    EXPECT_FALSE(timers.scroll().isRunning());
    model.mouseMove(x, y);
    EXPECT_FALSE(timers.scroll().isRunning());
    EXPECT_FALSE(model.scrollDrawnPushed(SCROLL_DOWN));
    EXPECT_EQ(model.getTopItem(), 1);
}

TEST_F(OutBarScrollTest, WheelStepsByNotches) {
    // Each notch of -120 moves down one item, clamped at 18. Less than a notch moves nothing, and
    // a large upward turn stops at 0.
    model.wheel(-120 * 3);
    EXPECT_EQ(model.getTopItem(), 3);
    model.wheel(-120 * 100);
    EXPECT_EQ(model.getTopItem(), 18);
    model.wheel(119);  // less than a notch: stays
    EXPECT_EQ(model.getTopItem(), 18);
    model.wheel(120 * 100);
    EXPECT_EQ(model.getTopItem(), 0);
}

TEST_F(OutBarModelTest, TypeAheadWrapsAndSkipsMultibyteLabels) {
    // Each key moves the hot item to the next label after it that begins with that letter in
    // either case, wrapping to the start, and puts it in the top row. A gives alice, then Ann, a
    // gives al, and A wraps to alice. A key with no match, or the first byte of the multibyte
    // label, leaves the hot item at 4.
    struct Step {
        int key;
        int hot;
    };
    // Labels: alice Bob carol <GBK> dave Ann bert cleo dora al
    const Step steps[] = {{'A', 0}, {'A', 5}, {'a', 9}, {'A', 0}, {'D', 4},
                          {'d', 8}, {'D', 4}, {'Z', 4}, {0xC4, 4}};
    for (const Step &s : steps) {
        model.keyDown(s.key);
        SCOPED_TRACE(s.key);
        EXPECT_EQ(model.hotObj(), makeHit(HT_ITEM, s.hot));
        EXPECT_EQ(model.getTopItem(), s.hot);
    }
}

TEST_F(OutBarModelTest, EmptyFolderShowsNothingAndFindsNothing) {
    // Folder 1 has no items, so the last visible item is -1, nothing scrolls, and type-ahead finds
    // nothing.
    model.setSelFolder(1);
    EXPECT_EQ(model.getLastVisibleItem(), -1);
    EXPECT_FALSE(model.canScroll(SCROLL_DOWN));
    model.keyDown('A');
    EXPECT_EQ(model.hotObj(), HT_NONE);
}

TEST_F(OutBarModelTest, RenameAHeaderAndAnItem) {
    model.mouseMove(50, 5);
    // The header editor sits 2 pixels inside header 0, which spans 0..200 by 0..22.
    model.editItem();
    EXPECT_EQ(view.editorType, OBJ_FOLDER);
    EXPECT_EQ(view.editorRect, (PixelRect{2, 2, 198, 20}));
    EXPECT_EQ(view.editorText, "folder0");
    model.endEdit("friends");
    EXPECT_EQ(view.editorType, 0);
    std::string name;
    model.getFolderName(0, name);
    EXPECT_EQ(name, "friends");

    auto [x, y] = itemPoint(4);
    model.mouseMove(x, y);
    model.editItem();
    EXPECT_EQ(view.editorType, OBJ_ITEM);
    EXPECT_EQ(view.editorRect, model.getLabelRect(4).inflated(-5, 0));
    // The row moves while the edit is open; the rename still reaches it.
    model.insertItem(0, 0, std::make_unique<OutBarItem>("aaron", nullptr, nullptr));
    model.endEdit("david");
    EXPECT_EQ(label(0, 5), "david");
    // Renames report type 1 for a header and 2 for an item, with the item's row as it stands when
    // the edit ends.
    EXPECT_THAT(listener.take(), ElementsAre("renamed 1 0 friends", "renamed 2 5 david"));
}

TEST_F(OutBarModelTest, EscapeChangesNothingAndNothingHotEditsNothing) {
    // Nothing is hot yet, so no editor opens. After cancelEdit, a late endEdit changes nothing.
    model.editItem();
    EXPECT_EQ(view.editorType, 0);
    model.mouseMove(50, 5);
    model.editItem();
    model.cancelEdit();
    model.endEdit("late");
    std::string name;
    model.getFolderName(0, name);
    EXPECT_EQ(name, "folder0");
    EXPECT_THAT(listener.take(), IsEmpty());
}

TEST_F(OutBarModelTest, NewFolderGoesAfterTheOpenOneAndIsRenamed) {
    // With folder 1 open, the new folder goes in at index 2, and endEdit names it.
    model.setSelFolder(1);
    model.addFolderAndEdit();
    EXPECT_EQ(model.getFolderCount(), 6);
    EXPECT_EQ(view.editorType, OBJ_FOLDER);
    model.endEdit("new");
    std::string name;
    model.getFolderName(2, name);
    EXPECT_EQ(name, "new");
}

TEST_F(OutBarModelTest, RemovingFoldersKeepsTheOpenIndexInRange) {
    model.setSelFolder(4);
    // Removing the open last folder moves the open index to 3. An index past the end, 7, is
    // ignored. After all folders are removed, an insert into folder 0 keeps nothing.
    model.removeFolder(4);
    EXPECT_EQ(model.getCurrentFolder(), 3);
    model.removeFolder(7);
    EXPECT_EQ(model.getFolderCount(), 4);
    model.removeAllFolders();
    EXPECT_EQ(model.getCurrentFolder(), 0);
    EXPECT_EQ(model.getItemCount(), 0);
    model.insertItem(0, 0, std::make_unique<OutBarItem>("lost", nullptr, nullptr));
    EXPECT_EQ(model.getItemCount(0), 0);
}

}  // namespace
