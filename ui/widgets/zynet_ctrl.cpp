/*
 * Draws the main window's contact list on top of the outlook bar. It uses the skin's bitmaps for
 * the background, the folder headers and the scroll buttons when a usable one is set, and the base
 * drawing otherwise. What goes beyond the base look comes from the model: flash and away colours
 * for names, jump offsets for icons, and the icon shown on a folder header. The constructor gives
 * the model its icon lookups.
 */
#include "ui/widgets/zynet_ctrl.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>

#include "core/records.h"
#include "platform/gui/colorref.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/wx_pixel_rect.h"

namespace {

constexpr COLORREF kAwayColour = 0xFF0000;  // blue

// A bitmap that failed to load or has a zero side counts as absent; a zero width or height would
// also keep the tiling loop from advancing.
bool usable(const wxBitmap &bitmap) {
    return bitmap.IsOk() && bitmap.GetWidth() > 0 && bitmap.GetHeight() > 0;
}

}  // namespace

ZynetCtrl::ZynetCtrl(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size,
                     long style)
    : OutBarCtrl(parent, id, pos, size, style, std::make_unique<ZynetModel>(realTimers())) {
    // The picture store is checked on each call rather than once, so while there is none the
    // lookups give no icon.
    model().faceIcon = [](int face, int status) {
        return pictureStore() ? pictureStore()->GetLargeFaceIcon(face, status) : nullptr;
    };
    model().groupIcon = [](const ZynGroup *group) {
        return pictureStore() ? pictureStore()->GetGroupIcon(group) : nullptr;
    };
}

void ZynetCtrl::drawBackground(wxDC &dc, const wxRect &rect) {
    if (!skin || !usable(skin->back)) {
        OutBarCtrl::drawBackground(dc, rect);
        return;
    }
    wxDCClipper clip(dc, rect);
    int w = skin->back.GetWidth();
    int h = skin->back.GetHeight();
    // Copies of the bitmap are tiled from the rect's top-left corner and clipped to it: a bitmap
    // 100 pixels wide over left 0, right 249 is drawn at x 0, 100 and 200.
    for (int y = rect.GetTop(); y <= rect.GetBottom(); y += h) {
        for (int x = rect.GetLeft(); x <= rect.GetRight(); x += w) dc.DrawBitmap(skin->back, x, y);
    }
}

void ZynetCtrl::drawItemText(wxDC &dc, int index, const wxColour &colour) {
    const ZynetModel &m = model();
    const OutBarItem *item = m.getItem(m.getCurrentFolder(), index);
    ZynContact *contact = m.getContact(m.getCurrentFolder(), index);
    wxColour shown = colour;
    if (auto flash = m.flashColour(item)) shown = colourFromRef(*flash);
    // Away is checked after the flash colour, so an away contact keeps the away colour even while
    // its name flashes.
    if (contact && contact->status == STATUS_AWAY) shown = colourFromRef(kAwayColour);
    OutBarCtrl::drawItemText(dc, index, shown);
}

void ZynetCtrl::drawFolder(wxDC &dc, int index, bool pressed, bool hot) {
    const wxBitmap *header = nullptr;
    // The lighter header is used while the folder is hovered but not pressed.
    if (skin) header = hot && !pressed ? &skin->folder_light : &skin->folder;
    wxRect r = toWx(model().getFolderRect(index));
    if (header && usable(*header)) {
        wxMemoryDC source;
        source.SelectObjectAsSource(*header);
        // GetRight is the last pixel of the rect, so one past it ends the span the pieces cover.
        for (const HeaderPiece &piece :
             headerPieces(header->GetWidth(), r.GetLeft(), r.GetRight() + 1)) {
            dc.Blit(piece.destX, r.GetTop(), piece.width, header->GetHeight(), &source, piece.srcX,
                    0);
        }
        dc.SetTextForeground(*wxBLACK);
        drawFolderText(dc, index, r);
    } else {
        OutBarCtrl::drawFolder(dc, index, pressed, hot);
    }
    // A jumping icon of this folder shows on its header every other beat.
    if (const OutBarItem *item = model().headerIcon(index)) {
        // The header icon is drawn whether the skin or the base drawing drew the header.
        drawIcon(dc, *item, wxRect(r.GetLeft() + 2, r.GetTop() + 3, 16, 16));
    }
}

void ZynetCtrl::drawScroll(wxDC &dc, int direction, bool pressed) {
    const wxBitmap *bitmap = nullptr;
    if (skin) {
        if (direction == SCROLL_UP) {
            bitmap = pressed ? &skin->scrollup_pressed : &skin->scrollup;
        } else {
            bitmap = pressed ? &skin->scrolldown_pressed : &skin->scrolldown;
        }
    }
    if (!bitmap || !usable(*bitmap)) {
        OutBarCtrl::drawScroll(dc, direction, pressed);
        return;
    }
    PixelRect r = model().getScrollRect(direction);
    dc.DrawBitmap(*bitmap, r.left, r.top);
}

wxRect ZynetCtrl::iconPlace(int index) {
    wxRect place = OutBarCtrl::iconPlace(index);
    const ZynetModel &m = model();
    IconShift shift = m.jumpShift(m.getItem(m.getCurrentFolder(), index));
    // The icon moves by its item's jump offset, which is zero when the item is not jumping.
    place.Offset(shift.dx, shift.dy);
    return place;
}
