/*
 * Loads a skin folder's bitmaps into a scratch set, using a table that pairs file names with
 * member pointers, then checks the header widths, and only then moves the set into the caller's.
 * ListSkins gives the sorted subfolder names that the skin menu offers.
 */
#include "ui/desktop/skin_loader.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>

#include "ui/widgets/skin_bitmaps.h"

namespace {

// Header bitmaps narrower than this are refused, so 80 pixels is the widest width refused.
constexpr int kMinHeaderWidth = 81;

}  // namespace

bool LoadSkin(SkinBitmaps &skin, const wxString &path, wxString *why) {
    wxLogNull quiet;  // a damaged file is answered by our result, not by a box from wx
    SkinBitmaps loaded;
    loaded.name = wxFileName(path).GetFullName();
    struct Piece {
        const char *file;
        wxBitmap SkinBitmaps::*bitmap;
    };
    static const Piece pieces[] = {
        {"back", &SkinBitmaps::back},
        {"folder", &SkinBitmaps::folder},
        {"folder_light", &SkinBitmaps::folder_light},
        {"scrollup", &SkinBitmaps::scrollup},
        {"scrolldown", &SkinBitmaps::scrolldown},
        {"scrollup_pressed", &SkinBitmaps::scrollup_pressed},
        {"scrolldown_pressed", &SkinBitmaps::scrolldown_pressed},
    };
    for (const Piece &piece : pieces) {
        const wxString file = wxFileName(path, wxString(piece.file) + ".bmp").GetFullPath();
        wxBitmap &bitmap = loaded.*piece.bitmap;
        // A missing file, a failed decode or an unusable bitmap each stop the load at the first
        // bad piece, and skin is not touched.
        if (!wxFileName::FileExists(file) || !bitmap.LoadFile(file, wxBITMAP_TYPE_BMP) ||
            !bitmap.IsOk()) {
            if (why) *why = wxString::Format("the skin's picture %s cannot be read", file);
            return false;
        }
    }
    if (loaded.folder.GetWidth() < kMinHeaderWidth ||
        loaded.folder_light.GetWidth() < kMinHeaderWidth) {
        if (why)
            *why = wxString::Format("the folder headers of skin %s are too narrow", loaded.name);
        return false;
    }
    skin = std::move(loaded);
    return true;
}

std::vector<wxString> ListSkins(const wxString &skinsFolder) {
    std::vector<wxString> names;
    wxDir dir;
    // A folder that is missing or cannot be opened gives an empty list, not an error.
    if (!wxDir::Exists(skinsFolder) || !dir.Open(skinsFolder)) return names;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more;
         more = dir.GetNext(&name))
        names.push_back(name);
    // The sort makes the menu's order independent of the order in which the directory returns its
    // entries.
    std::sort(names.begin(), names.end());
    return names;
}
