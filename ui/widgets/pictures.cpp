#include "ui/widgets/pictures.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "core/plugin_abi.h"
#include "platform/gui/colorref.h"
#include "res/pictures.h"
#include "ui/app/zyn_app.h"

namespace {

wxString programPath(const char *relativePath) {
    return (theApp ? theApp->programDir : wxString()) + wxString::FromUTF8(relativePath);
}

}  // namespace

wxImage LoadPluginPicture(const TalvoImage &picture) {
    wxLogNull quiet;  // a plug-in's broken picture is the caller's to replace
    wxImage image;
    if (picture.data && picture.size > 0) {
        wxMemoryInputStream stream(picture.data, picture.size);
        image.LoadFile(stream);
    } else if (picture.path) {
        image.LoadFile(wxString::FromUTF8(picture.path));
    }
    return image;
}

wxBitmap PlaceholderBitmap(int width, int height) {
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxLIGHT_GREY_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(*wxRED, std::max(1, width / 12)));
    dc.DrawLine(0, 0, width, height);
    dc.DrawLine(0, height - 1, width, -1);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, width, height);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxBitmap LoadProgramBitmap(const wxString &relativePath, unsigned maskColour) {
    wxString path = (theApp ? theApp->programDir : wxString()) + relativePath;
    if (!wxFileName::FileExists(path)) return wxBitmap();
    wxLogNull quiet;  // a damaged file is reported by the placeholder, not a log box
    wxImage image(path);
    if (!image.IsOk()) return wxBitmap();
    if (maskColour != 0xFFFFFFFFu) {
        image.SetMaskColour(colorRefRed(maskColour), colorRefGreen(maskColour),
                            colorRefBlue(maskColour));
    }
    return wxBitmap(image);
}

wxBitmap LoadBitmapResource(int id) {
    const TalvoPicture *entry = talvoFindPicture(PictureKind::Bitmap, id);
    if (!entry) return PlaceholderBitmap(16, 16);
    wxBitmap bitmap = LoadProgramBitmap(wxString::FromUTF8(entry->file), entry->maskColour);
    return bitmap.IsOk() ? bitmap : PlaceholderBitmap(entry->width, entry->height);
}

wxIcon LoadIconResource(int id, int size) {
    const TalvoPicture *entry = talvoFindPicture(PictureKind::Icon, id, size);
    if (!entry && size != 0) entry = talvoFindPicture(PictureKind::Icon, id);
    int side = entry ? entry->width : (size ? size : 32);
    wxBitmap bitmap;
    if (entry) bitmap = LoadProgramBitmap(wxString::FromUTF8(entry->file), 0xFFFFFFFFu);
    if (!bitmap.IsOk()) bitmap = PlaceholderBitmap(side, side);
    if (size != 0 && bitmap.GetWidth() != size) {
        bitmap = wxBitmap(bitmap.ConvertToImage().Scale(size, size, wxIMAGE_QUALITY_HIGH));
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

wxIconBundle LoadIconBundle(int id) {
    wxIconBundle bundle;
    for (const TalvoPicture &entry : talvoPictures()) {
        if (entry.kind == PictureKind::Icon && entry.id == id) {
            bundle.AddIcon(LoadIconResource(id, entry.width));
        }
    }
    if (bundle.IsEmpty()) bundle.AddIcon(LoadIconResource(id, 32));
    return bundle;
}

wxCursor LoadCursorResource(int id) {
    const TalvoPicture *entry = talvoFindPicture(PictureKind::Cursor, id);
    if (!entry) return wxCursor(wxCURSOR_ARROW);
    wxLogNull quiet;
    wxImage image(programPath(entry->file));
    if (!image.IsOk()) return wxCursor(wxCURSOR_ARROW);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, entry->hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, entry->hotY);
    return wxCursor(image);
}
