#include "ui/widgets/color_menu.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "ui/widgets/gfx_popup_menu.h"

namespace {

// A 40 x 16 swatch with an outline, as the item shows it inside its 50 x 20 space.
wxBitmap swatch(COLORREF colour) {
    wxBitmap bitmap(40, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(colourFromRef(colour)));
    dc.DrawRectangle(0, 0, 40, 16);
    return bitmap;
}

}  // namespace

CColorMenu::CColorMenu() {
    for (int id = ID_COLOR_FIRST; id <= ID_COLOR_AUTO; ++id) {
        wxMenuItem *item = new wxMenuItem(this, id, " ");
        item->SetBitmap(swatch(GetColor(id)));
        Append(item);
        ShowPictureAlways(item);
    }
}

COLORREF CColorMenu::GetColor(int commandId) {
    return colorMenuColor(commandId,
                          colourToRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)));
}
