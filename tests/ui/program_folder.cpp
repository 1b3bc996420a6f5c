/*
 * Builds a throwaway program folder under /tmp, filled with solid-colour pictures, so UI tests can
 * tell which loaded picture is which by its colour. The constructor makes the face, res and data
 * subfolders. It writes the face bitmaps, then the icon and bitmap entries of talvoPictures(), and
 * the destructor deletes the whole tree. The colour functions are static, so a test can compute
 * the colour it expects without a folder. UseTestPictures keeps one shared folder for the process
 * and reruns application start-up on it only when the app is not already using it.
 */
#include "tests/ui/program_folder.h"

#include <wx/filename.h>
#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "res/pictures.h"
#include "ui/app/zyn_app.h"

namespace {

// Fills the whole width×height image with one colour and saves it in the given format; icons use
// it for PNG files and plain bitmaps for BMP files.
void saveSolid(const wxString &path, int width, int height, const wxColour &colour,
               wxBitmapType type) {
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    image.SaveFile(path, type);
}

}  // namespace

wxColour TestProgramFolder::FaceColour(int index) {
    // Red carries the index and green its complement, so faces differ by index: index 3 gives (3,
    // 252, 40). Blue 40 sets faces apart from icons (10) and emoticons (220).
    return wxColour(static_cast<unsigned char>(index), static_cast<unsigned char>(255 - index), 40);
}

wxColour TestProgramFolder::IconColour(int id) {
    // Only green varies, taking the id modulo 256 through the cast; id 12 gives (200, 12, 10).
    return wxColour(200, static_cast<unsigned char>(id), 10);
}

wxColour TestProgramFolder::EmoticonColour(int index) {
    // Green steps by 5 per emoticon, so index 4 gives (10, 20, 220).
    return wxColour(10, static_cast<unsigned char>(index * 5), 220);
}

TestProgramFolder::TestProgramFolder(const std::set<int> &missing) {
    char pattern[] = "/tmp/talvo-ui-XXXXXX";
    // mkdtemp replaces the X's in the writable array and creates that directory. The trailing
    // slash lets later code append relative names directly.
    path_ = wxString(mkdtemp(pattern)) + "/";
    for (const char *dir : {"face", "res", "data"}) wxFileName::Mkdir(path_ + dir);

    for (int index = 0; index < kFacePictures; ++index) {
        // A missing index gets no file at all, so a test can see how loading copes with an absent
        // face.
        if (missing.count(index)) continue;
        wxString name =
            wxString::Format("face/%d-%d.bmp", index % kFaceCount + 1, index / kFaceCount + 1);
        wxImage image(32, 32);
        wxColour colour = FaceColour(index);
        image.SetRGB(wxRect(0, 0, 32, 32), colour.Red(), colour.Green(), colour.Blue());
        // The top-left corner is in the transparent colour.
        image.SetRGB(wxRect(0, 0, 4, 4), 0, 128, 128);
        image.SaveFile(path_ + name, wxBITMAP_TYPE_BMP);
    }
    for (const TalvoPicture &picture : talvoPictures()) {
        wxString file = path_ + wxString::FromUTF8(picture.file);
        if (picture.kind == PictureKind::Icon) {
            saveSolid(file, picture.width, picture.height, IconColour(picture.id),
                      wxBITMAP_TYPE_PNG);
        } else if (picture.kind == PictureKind::Bitmap && picture.id == 235) {
            wxImage strip(1000, 20);
            for (int i = 0; i < kEmoticonCount; ++i) {
                wxColour c = EmoticonColour(i);
                strip.SetRGB(wxRect(i * 20, 0, 20, 20), c.Red(), c.Green(), c.Blue());
            }
            strip.SaveFile(file, wxBITMAP_TYPE_BMP);
        } else if (picture.kind == PictureKind::Bitmap) {
            // Other bitmaps also take IconColour, so tests tell them apart by id in the same way
            // as icons.
            saveSolid(file, picture.width, picture.height, IconColour(picture.id),
                      wxBITMAP_TYPE_BMP);
        }
    }
}

TestProgramFolder::~TestProgramFolder() {
    // The error_code overload of remove_all does not throw, so cleanup in the destructor cannot
    // end the program with an exception.
    std::error_code ignored;
    std::filesystem::remove_all(std::string(path_.utf8_str()), ignored);
}

void TestProgramFolder::WriteDataFile(const wxString &name, const std::string &bytes) const {
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete when the call returns. Binary mode writes the bytes unchanged.
    std::ofstream(std::string((path_ + "data/" + name).utf8_str()), std::ios::binary) << bytes;
}

void UseTestPictures() {
    // A function-local static is made on the first call and kept until the program exits, so every
    // test shares one complete folder.
    static TestProgramFolder folder;
    // Start-up is skipped only when the app already points at this folder and large face icon 0
    // has loaded, which shows the earlier start finished loading.
    if (theApp->programDir == folder.path() && theApp->largeFaceIcons.GetIcon(0)) return;
    setenv(kHomeVariable, folder.path().utf8_str(), 1);
    auto starter = theApp->startMainWindow;
    // A stub that returns true replaces startMainWindow, so InitInstance loads everything without
    // opening the main window. The original starter is put back right after.
    theApp->startMainWindow = [] { return true; };
    theApp->InitInstance();
    theApp->startMainWindow = starter;
    unsetenv(kHomeVariable);
}
