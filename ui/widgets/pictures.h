#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/string.h>

struct TalvoImage;

// The program's pictures by resource number, read from the program folder. A picture
// that is missing or unreadable comes back as a visible placeholder of the size
// asked for, so a damaged installation shows where something is wrong instead of
// shifting or hiding the pictures around it.

// Face pictures: 85 faces, each in three variants (0 online, 1 offline, 2 away); the
// picture of a face in a variant is image variant * 85 + face of either face list.
constexpr int kFaceCount = 85;
constexpr int kFaceVariants = 3;
constexpr int kFacePictures = kFaceCount * kFaceVariants;

// The image index of a face in a variant. Faces come from the network and from stored
// records as any byte: one outside the 85 drawn shows as face 0 rather than as a
// neighbouring variant's picture or nothing.
constexpr int FacePicture(int face, int variant) {
    return variant * kFaceCount + (face >= 0 && face < kFaceCount ? face : 0);
}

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

// A plug-in's picture (its bytes, else its file); an invalid image when it has none or
// it cannot be read.
wxImage LoadPluginPicture(const TalvoImage &picture);

// A red-crossed grey square, the stand-in for a picture that cannot be loaded.
wxBitmap PlaceholderBitmap(int width, int height);
