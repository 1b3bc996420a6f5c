#pragma once

#include <vector>

// Where a new window opens next to the window that owns it, in screen pixels.
struct PlaceRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
struct PlacePoint {
    int x = 0;
    int y = 0;
};

// Beside the owner, not over it: on its right when the window fits there, else on its
// left, else on the roomier side pushed in as far as needed; top-aligned with the owner.
// Whatever fits of the window stays inside the work area, its top-left corner always.
// Pushed in, the window leaves the owner's controls in reach (inReach: their screen
// rectangles), their middles in sight: it moves down below those it would hide, or to
// the other side; where nothing leaves them all in reach, it hides as few as it can.
PlacePoint placeBeside(const PlaceRect &owner, int width, int height, const PlaceRect &work,
                       const std::vector<PlaceRect> &inReach = {});
