/*
 * Loads the program's pictures from the files that the picture table names under a folder, and
 * gives a placeholder of the expected size when a file is missing or unreadable. Constructing a
 * PictureStore makes it the global store, and the free loaders read from that store's programDir.
 * LoadFaceImages reads the fixed icons, stores the face folder and attaches two icon caches whose
 * sources build one face at a time. The three image lists are built in full on their first call
 * and kept. FreePictures drops the lists, the caches and the missing-face notes until the next
 * load.
 */
#include "ui/widgets/pictures.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>

#include "core/group.h"
#include "core/plugin_abi.h"
#include "platform/gui/colorref.h"
#include "res/pictures.h"

namespace {

constexpr int kLargeFace = 32;
constexpr int kSmallFace = 16;
constexpr int kEmoticonSize = 20;

// The most recently constructed store; the destructor clears it only while it still points at that
// store.
PictureStore *theStore = nullptr;

wxString currentFolder() {
    // Without a store the folder is empty, so a relative path is resolved against the current
    // directory.
    return theStore ? theStore->programDir : wxString();
}

// A file of folder as an image; an invalid image when it cannot be read.
wxImage readImage(const wxString &folder, const wxString &relativePath) {
    wxString path = folder + relativePath;
    // A missing file returns an invalid image before wxImage is asked to open it.
    if (!wxFileName::FileExists(path)) return wxImage();
    wxLogNull quiet;  // a damaged file is reported by the placeholder, not a log box
    return wxImage(path);
}

wxBitmap programBitmap(const wxString &folder, const wxString &relativePath, unsigned maskColour) {
    wxImage image = readImage(folder, relativePath);
    if (!image.IsOk()) return wxBitmap();
    // The colour is in 0x00BBGGRR form and is split into channels by the colorRef helpers.
    if (maskColour != kNoMask) {
        image.SetMaskColour(colorRefRed(maskColour), colorRefGreen(maskColour),
                            colorRefBlue(maskColour));
    }
    return wxBitmap(image);
}

wxBitmap bitmapResource(const wxString &folder, int id) {
    const TalvoPicture *entry = talvoFindPicture(PictureKind::Bitmap, id);
    // An unknown id gives a 16 by 16 placeholder; a known id whose file fails gives one of the
    // size the table entry records.
    if (!entry) return PlaceholderBitmap(16, 16);
    wxBitmap bitmap = programBitmap(folder, wxString::FromUTF8(entry->file), entry->maskColour);
    return bitmap.IsOk() ? bitmap : PlaceholderBitmap(entry->width, entry->height);
}

wxIcon iconResource(const wxString &folder, int id, int size) {
    const TalvoPicture *entry = talvoFindPicture(PictureKind::Icon, id, size);
    // First an entry of the exact size is looked up, then any entry of the id. Asking for 16 when
    // only a 32 entry exists loads the 32 image, which is scaled to 16 below.
    if (!entry && size != 0) entry = talvoFindPicture(PictureKind::Icon, id);
    // The placeholder side is the entry's width, else the asked size, else 32. A placeholder for a
    // missing id is therefore already the asked size and is not rescaled.
    int side = entry ? entry->width : (size ? size : 32);
    wxBitmap bitmap;
    if (entry) bitmap = programBitmap(folder, wxString::FromUTF8(entry->file), kNoMask);
    if (!bitmap.IsOk()) bitmap = PlaceholderBitmap(side, side);
    if (size != 0 && bitmap.GetWidth() != size) {
        bitmap = wxBitmap(bitmap.ConvertToImage().Scale(size, size, wxIMAGE_QUALITY_HIGH));
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

const wxColour &faceTransparent() {
    static const wxColour colour(colorRefRed(kFaceMaskColour), colorRefGreen(kFaceMaskColour),
                                 colorRefBlue(kFaceMaskColour));
    return colour;
}

// The path of image index of a face list under the program folder: faces and
// variants are numbered from 1 in the file names.
wxString facePath(int index) {
    // Faces and variants are numbered from 1. Index kFaceCount + 2 gives "face/3-2.bmp".
    return wxString::Format("face/%d-%d.bmp", index % kFaceCount + 1, index / kFaceCount + 1);
}

// An icon made alone passes through a list of one, so that it is the icon the whole
// list would give (the list decides how the mask is kept).
template <typename AddTo>
wxIcon throughList(int side, AddTo add) {
    wxImageList one(side, side, true, 1);
    add(one);
    return one.GetIcon(0);
}

}  // namespace

// Attaching frees the icons made before, so any pointer from an earlier GetIcon no longer points
// at a kept icon. A negative count gives no slots.
void IconCache::Attach(int count, Source source) {
    Free();
    source_ = std::move(source);
    icons_.resize(std::max(count, 0));
}

const wxIcon *IconCache::GetIcon(int index) {
    if (!source_ || index < 0 || index >= static_cast<int>(icons_.size())) return nullptr;
    // Each icon is built on its first request and kept, so an index returns the same pointer until
    // Free or the next Attach.
    if (!icons_[index]) icons_[index] = std::make_unique<wxIcon>(source_(index));
    return icons_[index].get();
}

void IconCache::Free() {
    icons_.clear();
    // With the source cleared, GetIcon answers nullptr until the next Attach.
    source_ = nullptr;
}

PictureStore::PictureStore() {
    theStore = this;
}

PictureStore::~PictureStore() {
    FreePictures();
    // A newer store that has already registered survives the destruction of an older one.
    if (theStore == this) theStore = nullptr;
}

PictureStore *pictureStore() {
    return theStore;
}

bool PictureStore::LoadFaceImages() {
    FreePictures();
    mainIcons = LoadIconBundle(IDI_PROGRAM);
    mainIcon = LoadIconResource(IDI_PROGRAM, 32);
    groupIcon = LoadIconResource(IDI_GROUP, 32);
    // Faces read later come from this folder, even if programDir changes after this call.
    faceFolder_ = programDir;
    loaded_ = true;
    largeFaceIcons.Attach(kFacePictures, [this](int index) { return LargeIcon(index); });
    // The small cache has two extra slots, for the system-message picture and the folder picture
    // that AddSmall adds after the faces.
    smallFaceIcons.Attach(kFacePictures + 2, [this](int index) { return SmallIcon(index); });
    return true;
}

void PictureStore::FreePictures() {
    largeFaceIcons.Free();
    smallFaceIcons.Free();
    largeFaceList_.reset();
    smallFaceList_.reset();
    emoticonList_.reset();
    missingFaces.clear();
    loaded_ = false;
}

wxImage PictureStore::ReadFace(int index) {
    wxString path = facePath(index);
    wxImage image = readImage(faceFolder_, path);
    // Only an image of exactly 32 by 32 is accepted; an image of any other size is treated as
    // missing.
    if (image.IsOk() && image.GetWidth() == kLargeFace && image.GetHeight() == kLargeFace) {
        return image;
    }
    if (std::find(missingFaces.begin(), missingFaces.end(), path) == missingFaces.end()) {
        missingFaces.push_back(path);
    }
    return wxImage();
}

// A face that cannot be read still takes its place: a hole would move every later
// picture to the wrong face.
void PictureStore::AddLarge(wxImageList &list, int index) {
    wxImage face = ReadFace(index);
    if (!face.IsOk()) {
        list.Add(PlaceholderBitmap(kLargeFace, kLargeFace));
        return;
    }
    list.Add(wxBitmap(face), faceTransparent());
}

void PictureStore::AddSmall(wxImageList &list, int index) {
    if (index >= kFacePictures) {
        // kSysMsgImage gives the system-message icon; every other index at or past kFacePictures
        // gives the folder icon.
        int id = index == kSysMsgImage ? IDI_SYSTEM_MSGS : IDI_FOLDER;
        list.Add(iconResource(faceFolder_, id, kSmallFace));
        return;
    }
    wxImage face = ReadFace(index);
    if (!face.IsOk()) {
        list.Add(PlaceholderBitmap(kSmallFace, kSmallFace));
        return;
    }
    // Nearest neighbour keeps the transparent colour exact in the copy.
    list.Add(wxBitmap(face.Scale(kSmallFace, kSmallFace, wxIMAGE_QUALITY_NEAREST)),
             faceTransparent());
}

wxIcon PictureStore::LargeIcon(int index) {
    // Once the whole list has been built, the icon comes from it instead of reading the file
    // again; before that, a list of one is built just for this face.
    if (largeFaceList_) return largeFaceList_->GetIcon(index);
    return throughList(kLargeFace, [&](wxImageList &one) { AddLarge(one, index); });
}

wxIcon PictureStore::SmallIcon(int index) {
    if (smallFaceList_) return smallFaceList_->GetIcon(index);
    return throughList(kSmallFace, [&](wxImageList &one) { AddSmall(one, index); });
}

wxImageList *PictureStore::LargeFaceList() {
    // Before LoadFaceImages, or after FreePictures, no list is built.
    if (!loaded_) return nullptr;
    if (!largeFaceList_) {
        largeFaceList_ = std::make_unique<wxImageList>(kLargeFace, kLargeFace, true, kFacePictures);
        // Faces are added in index order, and unreadable ones are added as placeholders, so list
        // position i is face i.
        for (int i = 0; i < kFacePictures; ++i) AddLarge(*largeFaceList_, i);
    }
    return largeFaceList_.get();
}

wxImageList *PictureStore::SmallFaceList() {
    if (!loaded_) return nullptr;
    if (!smallFaceList_) {
        smallFaceList_ =
            std::make_unique<wxImageList>(kSmallFace, kSmallFace, true, kFacePictures + 2);
        for (int i = 0; i < kFacePictures + 2; ++i) AddSmall(*smallFaceList_, i);
    }
    return smallFaceList_.get();
}

wxImageList *PictureStore::EmoticonList() {
    if (!loaded_) return nullptr;
    if (!emoticonList_) {
        emoticonList_ =
            std::make_unique<wxImageList>(kEmoticonSize, kEmoticonSize, true, kEmoticonCount);
        wxBitmap strip = bitmapResource(faceFolder_, IDB_EMOTICONS);
        // A strip narrower than 20 times 50 pixels, or lower than 20, is replaced as a whole, so
        // each cell becomes a slice of the placeholder.
        if (strip.GetWidth() < kEmoticonSize * kEmoticonCount ||
            strip.GetHeight() < kEmoticonSize) {
            strip = PlaceholderBitmap(kEmoticonSize * kEmoticonCount, kEmoticonSize);
        }
        for (int i = 0; i < kEmoticonCount; ++i) {
            // Cell i starts at x = i * 20; cell 3 starts at x 60.
            emoticonList_->Add(
                strip.GetSubBitmap(wxRect(i * kEmoticonSize, 0, kEmoticonSize, kEmoticonSize)));
        }
    }
    return emoticonList_.get();
}

const wxIcon *PictureStore::GetLargeFaceIcon(int face, int state) {
    return largeFaceIcons.GetIcon(FacePicture(face, state));
}

const wxIcon *PictureStore::GetSmallFaceIcon(int face, int state) {
    return smallFaceIcons.GetIcon(FacePicture(face, state));
}

const wxIcon *PictureStore::GetGroupIcon(const ZynGroup *group) {
    // A null group, or a group without a picture, gets the default group icon.
    const TalvoImage *picture = group ? group->getIcon() : nullptr;
    if (!picture) return &groupIcon;
    auto it = pluginIcons_.find(picture);
    if (it == pluginIcons_.end()) {
        // A plug-in's broken picture falls back to the default.
        wxImage image = LoadPluginPicture(*picture);
        wxIcon icon;
        if (image.IsOk()) icon.CopyFromBitmap(wxBitmap(image));
        // The result is stored even when it is invalid, so a broken picture is read only once;
        // entries are keyed by the record's address.
        it = pluginIcons_.emplace(picture, icon).first;
    }
    return it->second.IsOk() ? &it->second : &groupIcon;
}

wxImage LoadPluginPicture(const TalvoImage &picture) {
    wxLogNull quiet;  // a plug-in's broken picture is the caller's to replace
    wxImage image;
    // The bytes take precedence over the path, and they are used only when their size is positive.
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
    // The pen is width / 12 pixels, at least 1: a width of 32 gives 2, and a width of 16 gives 1.
    dc.SetPen(wxPen(*wxRED, std::max(1, width / 12)));
    dc.DrawLine(0, 0, width, height);
    dc.DrawLine(0, height - 1, width, -1);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, width, height);
    // Deselecting detaches the bitmap from the DC before it is returned.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxBitmap LoadProgramBitmap(const wxString &relativePath, unsigned maskColour) {
    return programBitmap(currentFolder(), relativePath, maskColour);
}

wxBitmap LoadBitmapResource(int id) {
    return bitmapResource(currentFolder(), id);
}

wxIcon LoadIconResource(int id, int size) {
    return iconResource(currentFolder(), id, size);
}

wxIconBundle LoadIconBundle(int id) {
    wxIconBundle bundle;
    for (const TalvoPicture &entry : talvoPictures()) {
        if (entry.kind == PictureKind::Icon && entry.id == id) {
            // Every table entry of the id adds one icon at that entry's width.
            bundle.AddIcon(LoadIconResource(id, entry.width));
        }
    }
    // With no entries, the bundle holds one 32-pixel icon, which is the placeholder that
    // iconResource makes.
    if (bundle.IsEmpty()) bundle.AddIcon(LoadIconResource(id, 32));
    return bundle;
}

wxCursor LoadCursorResource(int id) {
    const TalvoPicture *entry = talvoFindPicture(PictureKind::Cursor, id);
    // A missing table entry or an unreadable file both fall back to the standard arrow.
    if (!entry) return wxCursor(wxCURSOR_ARROW);
    wxImage image = readImage(currentFolder(), wxString::FromUTF8(entry->file));
    if (!image.IsOk()) return wxCursor(wxCURSOR_ARROW);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, entry->hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, entry->hotY);
    return wxCursor(image);
}
