#pragma once

// The pop-up's slide into view: it starts with no height on the bottom edge of the
// work area, at its right end, and grows upward by kStep pixels a tick until it is
// kHeight high. Edges in screen pixels; right and bottom lie just outside.
class NotifyGrowth {
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 50;
    static constexpr int kStep = 2;

    NotifyGrowth(int areaRight, int areaBottom)
        : left(areaRight - kWidth), top(areaBottom), right(areaRight), bottom(areaBottom) {}

    // One tick: true when the window grew, false once it is full grown (it keeps its
    // size then).
    bool grow() {
        int newTop = top - kStep;
        if (newTop < bottom - kHeight) return false;
        top = newTop;
        return true;
    }
    int height() const { return bottom - top; }

    const int left;
    int top;
    const int right;
    const int bottom;
};
