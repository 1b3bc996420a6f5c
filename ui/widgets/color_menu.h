#pragma once

#include <wx/menu.h>

#include "platform/gui/colorref.h"
#include "ui/widgets/char_format_model.h"

// The colour menu of the input box: 16 colour swatches, then the window text colour,
// commands ID_COLOR_FIRST to ID_COLOR_AUTO. GTK draws its menus itself, so each item
// shows its colour as a picture of the swatch.
class CColorMenu : public wxMenu {
public:
    CColorMenu();

    // The colour a command of this menu stands for.
    static COLORREF GetColor(int commandId);
};
