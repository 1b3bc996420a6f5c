#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

// A skin of the contact list: the skin folder's name and its seven bitmaps, each
// read from "<name>.bmp" in that folder. The main window loads and owns it; the
// contact list only draws with it.
struct SkinBitmaps {
    wxString name;
    wxBitmap back;
    wxBitmap folder;
    wxBitmap folder_light;
    wxBitmap scrollup;
    wxBitmap scrolldown;
    wxBitmap scrollup_pressed;
    wxBitmap scrolldown_pressed;
};
