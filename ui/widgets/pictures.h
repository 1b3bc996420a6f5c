#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ui/widgets/face_pictures.h"

class ZynGroup;
struct TalvoImage;

// The program's pictures by resource number, read from the program folder. A picture
// that is missing or unreadable comes back as a visible placeholder of the size
// asked for, so a damaged installation shows where something is wrong instead of
// shifting or hiding the pictures around it.

constexpr int kEmoticonCount = 50;

// Icons made on first use and kept until Free.
class IconCache {
public:
    // Makes the icon of an image index below the count it was attached with.
    using Source = std::function<wxIcon(int index)>;

    IconCache() = default;
    ~IconCache() { Free(); }
    IconCache(const IconCache &) = delete;
    IconCache &operator=(const IconCache &) = delete;

    // Remembers source and makes count empty slots.
    void Attach(int count, Source source);
    // The icon of image index, or nullptr when not attached or index is out of range.
    // The same index gives the same icon object every time.
    const wxIcon *GetIcon(int index);
    void Free();

private:
    Source source_;
    std::vector<std::unique_ptr<wxIcon>> icons_;
};

// What every window draws from: the application icon, the face pictures in two sizes
// over icon caches, the emoticons, and the program folder they come from. A face is
// read when its icon is first asked for, a whole list when a control first takes it:
// most runs show a few faces of the 255, and reading them all slowed the start.
class PictureStore {
public:
    // The store becomes the program's one (pictureStore()).
    PictureStore();
    ~PictureStore();
    PictureStore(const PictureStore &) = delete;
    PictureStore &operator=(const PictureStore &) = delete;

    // Reads the application and group icons and forgets the faces and emoticons read
    // before; those are read later from programDir as it is now. Always true.
    bool LoadFaceImages();
    // Forgets every face and emoticon; the lists and caches answer nothing until the
    // next LoadFaceImages.
    void FreePictures();

    const wxIcon *GetLargeFaceIcon(int face, int state);
    const wxIcon *GetSmallFaceIcon(int face, int state);
    // The picture of the group's plug-in, or groupIcon when it gives none or one that
    // cannot be read.
    const wxIcon *GetGroupIcon(const ZynGroup *group);

    // The 255 faces at 32 pixels; the same reduced to 16, then the system-message and
    // folder pictures; the 50 emoticons. Each is made on its first call after
    // LoadFaceImages; nullptr before it.
    wxImageList *LargeFaceList();
    wxImageList *SmallFaceList();
    wxImageList *EmoticonList();

    // The application icon in every size, and its 32-pixel image.
    wxIconBundle mainIcons;
    wxIcon mainIcon;
    wxIcon groupIcon;
    // The program folder with a trailing "/"; every program-relative path starts here.
    wxString programDir;
    IconCache largeFaceIcons;
    IconCache smallFaceIcons;
    // Face pictures found unreadable so far, each once; they show the placeholder.
    std::vector<wxString> missingFaces;

private:
    // Adds image index of the large or the small list to list (a list of that size).
    void AddLarge(wxImageList &list, int index);
    void AddSmall(wxImageList &list, int index);
    // The face picture of image index, or an invalid image, noted as missing, when
    // its file is not a readable 32 by 32 picture.
    wxImage ReadFace(int index);
    wxIcon LargeIcon(int index);
    wxIcon SmallIcon(int index);

    // The folder of the last LoadFaceImages: a face read later comes from where the
    // start-up would have read it, whatever programDir says by then.
    wxString faceFolder_;
    bool loaded_ = false;
    std::unique_ptr<wxImageList> largeFaceList_;
    std::unique_ptr<wxImageList> smallFaceList_;
    std::unique_ptr<wxImageList> emoticonList_;
    // Plug-in pictures, read once; the plug-ins' records live for the whole run.
    std::map<const TalvoImage *, wxIcon> pluginIcons_;
};

// The program's picture store; nullptr when there is none (controls then draw
// without pictures).
PictureStore *pictureStore();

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
