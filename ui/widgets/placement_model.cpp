#include "ui/widgets/placement_model.h"

#include <algorithm>

namespace {

// start moved so that [start, start + length) lies in [low, high) as far as it can;
// a length that does not fit starts at low.
int keepInside(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

// A part stays in reach while its middle shows: the window may cover its edge.
bool hidesMiddle(const PlaceRect &window, const PlaceRect &part) {
    const int x = part.x + part.width / 2;
    const int y = part.y + part.height / 2;
    return x >= window.x && x < window.x + window.width && y >= window.y &&
           y < window.y + window.height;
}

struct Trial {
    PlacePoint at;
    int hidden = 0;
};

// At column x from the owner's top downwards: each time the window hides some of
// inReach it moves below them, while it still fits in the work area. The first place
// that hides none, else the one that hides the fewest.
Trial downFrom(int x, int top, int width, int height, const PlaceRect &work,
               const std::vector<PlaceRect> &inReach) {
    const int workBottom = work.y + work.height;
    int y = keepInside(top, height, work.y, workBottom);
    Trial best{{x, y}, static_cast<int>(inReach.size()) + 1};
    for (;;) {
        const PlaceRect window{x, y, width, height};
        int hidden = 0;
        int below = y;
        for (const PlaceRect &part : inReach) {
            if (!hidesMiddle(window, part)) continue;
            ++hidden;
            below = std::max(below, part.y + part.height);
        }
        if (hidden < best.hidden) best = {{x, y}, hidden};
        if (hidden == 0 || below + height > workBottom) return best;
        y = below;
    }
}

}  // namespace

PlacePoint placeBeside(const PlaceRect &owner, int width, int height, const PlaceRect &work,
                       const std::vector<PlaceRect> &inReach) {
    const int workRight = work.x + work.width;
    const int ownerRight = owner.x + owner.width;
    const int roomRight = workRight - ownerRight;
    const int roomLeft = owner.x - work.x;
    std::vector<int> columns;
    if (width <= roomRight) {
        columns = {ownerRight};
    } else if (width <= roomLeft) {
        columns = {owner.x - width};
    } else if (roomRight >= roomLeft) {
        columns = {ownerRight, owner.x - width};
    } else {
        columns = {owner.x - width, ownerRight};
    }
    Trial best;
    for (size_t i = 0; i < columns.size(); ++i) {
        const int x = keepInside(columns[i], width, work.x, workRight);
        Trial trial = downFrom(x, owner.y, width, height, work, inReach);
        if (i == 0 || trial.hidden < best.hidden) best = trial;
        if (best.hidden == 0) break;
    }
    return best.at;
}
