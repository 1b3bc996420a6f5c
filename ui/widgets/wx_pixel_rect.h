#pragma once

#include <wx/gdicmn.h>

#include "ui/widgets/pixel_rect.h"

// The rectangles of the models as wx's and back, for the windows drawn over them.
inline wxRect toWx(const PixelRect &rect) {
    return wxRect(rect.left, rect.top, rect.width(), rect.height());
}

inline PixelRect toPixelRect(const wxRect &rect) {
    return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}
