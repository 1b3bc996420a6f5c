#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/string.h>

// The program's pictures by resource number, read from the program folder. A picture
// that is missing or unreadable comes back as a visible placeholder of the size
// asked for, so a damaged installation shows where something is wrong instead of
// shifting or hiding the pictures around it.

// A bitmap with its transparent colour applied as its mask.
wxBitmap LoadBitmapResource(int id);
// The icon image of the given width (0: the largest).
wxIcon LoadIconResource(int id, int size = 0);
// Every size of an icon, for window and task-bar icons.
wxIconBundle LoadIconBundle(int id);
wxCursor LoadCursorResource(int id);

// A file of the program folder as a bitmap; with a mask of maskColour (0x00BBGGRR)
// unless it is 0xFFFFFFFF. An invalid bitmap when it cannot be read.
wxBitmap LoadProgramBitmap(const wxString &relativePath, unsigned maskColour);

// A red-crossed grey square, the stand-in for a picture that cannot be loaded.
wxBitmap PlaceholderBitmap(int width, int height);
