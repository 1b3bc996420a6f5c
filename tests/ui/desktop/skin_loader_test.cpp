/*
 * Tests skin loading on skin folders written on the fly, each as seven one-colour bitmaps. The two
 * folder headers are 22 pixels high at a chosen width, and the rest are 16 by 16. LoadSkin must
 * fill the SkinBitmaps only when every piece loads and the header is wide enough; otherwise it
 * gives a reason and leaves the earlier skin untouched. ListSkins must return the sub-folder names
 * sorted.
 */
#include "ui/desktop/skin_loader.h"

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "tests/ui/harness.h"
#include "ui/widgets/skin_bitmaps.h"

namespace {

const char *const kPieces[] = {"back",       "folder",           "folder_light",      "scrollup",
                               "scrolldown", "scrollup_pressed", "scrolldown_pressed"};

// A skins folder of the test's own, each skin written piece by piece.
class SkinFolder {
public:
    // The unique temp file is removed so its name can become the folder; the destructor removes
    // the whole tree.
    SkinFolder() : root_(wxFileName::CreateTempFileName("skins")) {
        wxRemoveFile(root_);
        wxFileName::Mkdir(root_, 0700, wxPATH_MKDIR_FULL);
    }
    ~SkinFolder() { wxFileName::Rmdir(root_, wxPATH_RMDIR_RECURSIVE); }

    wxString make(const wxString &name, int headerWidth, const wxString &missing = "",
                  const wxColour &colour = *wxBLUE) {
        wxString dir = root_ + "/" + name;
        wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
        for (const char *piece : kPieces) {
            // Leaving one piece out makes a refused skin; the empty default leaves none out.
            if (missing == piece) continue;
            // Both folder and folder_light match, so both headers take the chosen width.
            const bool header = wxString(piece).StartsWith("folder");
            wxImage image(header ? headerWidth : 16, header ? 22 : 16);
            image.SetRGB(wxRect(0, 0, image.GetWidth(), image.GetHeight()), colour.Red(),
                         colour.Green(), colour.Blue());
            image.SaveFile(dir + "/" + piece + ".bmp", wxBITMAP_TYPE_BMP);
        }
        return dir;
    }
    const wxString &root() const { return root_; }

private:
    wxString root_;
};

TEST(SkinLoader, LoadsAWholeSkinOrKeepsTheOldOne) {
    SkinFolder folder;
    SkinBitmaps skin;
    wxString why;
    ASSERT_TRUE(LoadSkin(skin, folder.make("Blue", 120), &why)) << why;
    EXPECT_EQ(skin.name, "Blue");
    EXPECT_EQ(skin.folder.GetWidth(), 120);
    EXPECT_TRUE(skin.scrolldown_pressed.IsOk());

    const struct {
        const char *what;
        int headerWidth;
        const char *missing;
    } refused[] = {
        {"a piece missing", 120, "scrollup_pressed"},
        {"the first piece missing", 120, "back"},
        {"header 80 pixels wide", 80, ""},
        {"header 1 pixel wide", 1, ""},
    };
    for (const auto &c : refused) {
        // Bad skins are red and the good one blue, so a blue pixel in back shows the old bitmaps
        // survived each refusal.
        wxString bad = folder.make(wxString("Bad ") + c.what, c.headerWidth, c.missing, *wxRED);
        why.clear();
        EXPECT_FALSE(LoadSkin(skin, bad, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_EQ(skin.name, "Blue") << c.what;
        EXPECT_EQ(skin.folder.GetWidth(), 120) << c.what << ": the old skin was touched";
        EXPECT_EQ(skin.back.ConvertToImage().GetBlue(0, 0), 255) << c.what;
    }
    // A folder that does not exist is refused, here without asking for the reason.
    EXPECT_FALSE(LoadSkin(skin, folder.root() + "/nowhere"));
}

TEST(SkinLoader, ListsSkinFoldersSortedAndEveryShippedSkinLoads) {
    SkinFolder folder;
    folder.make("b", 100);
    folder.make("a", 100);
    // A plain file beside the folders must not be listed.
    wxFile(folder.root() + "/not-a-skin.txt", wxFile::write).Write("x");
    EXPECT_EQ(ListSkins(folder.root()), (std::vector<wxString>{"a", "b"}));
    EXPECT_TRUE(ListSkins(folder.root() + "/nowhere").empty());

    const std::vector<wxString> shipped = ListSkins(builtProgramDir() + "/skins");
    ASSERT_FALSE(shipped.empty());
    for (const wxString &name : shipped) {
        SkinBitmaps skin;
        wxString why;
        EXPECT_TRUE(LoadSkin(skin, builtProgramDir() + "/skins/" + name, &why))
            << name << ": " << why;
    }
}

}  // namespace
