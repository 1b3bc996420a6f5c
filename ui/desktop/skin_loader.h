#pragma once

#include <wx/string.h>

#include <vector>

struct SkinBitmaps;

// Loads the skin in folder `path` (its seven bitmaps, "<name>.bmp") into `skin`.
// All or nothing: the pieces load into a new set, and `skin` changes only when every
// one loaded and the folder headers are wider than 80 pixels (narrower ones cannot be
// stretched across a header). On failure `skin` is left as it was and `why` says
// what was wrong.
bool LoadSkin(SkinBitmaps &skin, const wxString &path, wxString *why = nullptr);

// The skins a user can choose: the names of the folders in `skinsFolder`, sorted.
std::vector<wxString> ListSkins(const wxString &skinsFolder);
