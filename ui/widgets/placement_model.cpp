#include "ui/widgets/placement_model.h"

#include <algorithm>

namespace {

// start moved so that [start, start + length) lies in [low, high) as far as it can;
// a length that does not fit starts at low.
int keepInside(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

}  // namespace

PlacePoint placeBeside(const PlaceRect &owner, int width, int height, const PlaceRect &work) {
    const int workRight = work.x + work.width;
    const int ownerRight = owner.x + owner.width;
    const int roomRight = workRight - ownerRight;
    const int roomLeft = owner.x - work.x;
    int x;
    if (width <= roomRight) {
        x = ownerRight;
    } else if (width <= roomLeft) {
        x = owner.x - width;
    } else {
        x = roomRight >= roomLeft ? ownerRight : owner.x - width;
    }
    return {keepInside(x, width, work.x, workRight),
            keepInside(owner.y, height, work.y, work.y + work.height)};
}
