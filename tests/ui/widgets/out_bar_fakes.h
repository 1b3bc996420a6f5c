/*
 * Test doubles for OutBarModel. FakeBarView is a window of fixed size that records each request
 * the model makes of it. RecordingBarListener writes each listener report as one text line.
 * FakeTimers gives the model FakeTimer objects and keeps pointers to them, so a test can fire them
 * by hand. The tests read these records instead of a screen.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_timer.h"
#include "ui/widgets/out_bar_model.h"

// A window of a fixed size that remembers what the bar asked of it.
class FakeBarView : public OutBarView {
public:
    int clientWidth() const override { return width; }
    int clientHeight() const override { return height; }
    // 16 matches the scrollSide used by the geometry tests, so both give the same scroll button
    // rectangles.
    int scrollButtonSide() const override { return 16; }
    void invalidate(const PixelRect &rect) override { invalidated.push_back(rect); }
    void setBarCursor(BarCursor c) override { cursor = c; }
    void takeFocus() override { ++focusTaken; }
    void beforeFolderSwitch() override { events.push_back("before"); }
    void afterFolderSwitch(int from, int to) override {
        events.push_back("switch " + std::to_string(from) + "->" + std::to_string(to));
    }
    void showEditor(int objType, const PixelRect &rect, const std::string &text,
                    size_t maxBytes) override {
        editorType = objType;
        editorRect = rect;
        editorText = text;
        editorLimit = maxBytes;
    }
    // An editorType of 0 means no editor is open, and the rename tests check for it after endEdit.
    void closeEditor() override { editorType = 0; }

    int width = 200;
    int height = 400;
    std::vector<PixelRect> invalidated;
    BarCursor cursor = BarCursor::Default;
    int focusTaken = 0;
    std::vector<std::string> events;
    int editorType = 0;
    PixelRect editorRect;
    std::string editorText;
    size_t editorLimit = 0;
};

// Every report as one line, in order.
class RecordingBarListener : public OutBarListener {
public:
    void onItemRenamed(int objType, int index, const std::string &text) override {
        add("renamed " + std::to_string(objType) + " " + std::to_string(index) + " " + text);
    }
    void onItemDragged(int item, int folder) override {
        add("dragged " + std::to_string(item) + " " + std::to_string(folder));
    }
    void onFolderChanging(int folder) override { add("changing " + std::to_string(folder)); }
    void onItemClick(int item) override { add("click " + std::to_string(item)); }
    void onItemDoubleClick(int item) override { add("double " + std::to_string(item)); }
    void onRightButtonDown(int type, int index) override {
        add("right " + std::to_string(type) + " " + std::to_string(index));
    }

    // Swapping hands back the lines gathered since the previous take and leaves the record empty.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

private:
    void add(std::string line) { events.push_back(std::move(line)); }
    std::vector<std::string> events;
};

// Hands out fake timers in the order the model makes them and keeps them reachable.
class FakeTimers {
public:
    TimerFactory factory() {
        // Ownership of each timer goes to the model, and made keeps only raw pointers, which stay
        // usable while the model holds its timers.
        return [this](std::function<void()> action) {
            auto timer = std::make_unique<FakeTimer>(std::move(action));
            made.push_back(timer.get());
            return std::unique_ptr<Timer>(std::move(timer));
        };
    }
    // The bar's own two: scroll repeat, then the click.
    FakeTimer &scroll() { return *made.at(0); }
    // at throws if the model has not yet made that many timers.
    FakeTimer &click() { return *made.at(1); }

    std::vector<FakeTimer *> made;
};
