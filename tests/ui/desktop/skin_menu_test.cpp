/*
 * Runs the skin menu on a program folder holding a copy of a shipped skin, a copy missing a piece
 * and one with 80-pixel headers. Choose shows a popup where command 1000 is the plain look and
 * 1001 onward are the skin folders in sorted order. The fake popup answers with a scripted
 * command, and the tests read the owner's log of UseSkin, SaveOptions and ShowMain calls and its
 * skin option. A last test draws each shipped skin as the contact list lays it out and saves the
 * picture.
 */
#include "ui/desktop/skin_menu.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/records.h"
#include "platform/gui/text_codec.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/fake_popup_menus.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/harness.h"
#include "ui/desktop/skin_loader.h"

namespace fs = std::filesystem;

namespace {

// Both the copies below and the drawing test read the shipped skins from the build tree's bin
// folder.
const fs::path kShippedSkins = fs::path(TALVO_BINARY_DIR) / "bin" / "skins";

class Owner : public SkinOwner {
public:
    // A shown frame gives the menu a real top-level window; Destroy leaves its deletion to wx.
    Owner() : frame(new wxFrame(nullptr, wxID_ANY, "skins")) { frame->Show(); }
    ~Owner() { frame->Destroy(); }
    wxTopLevelWindow &SkinWindow() override { return *frame; }
    ZynOption &SkinOptions() override { return options; }
    // Logs the skin's name, or plain for null, which is how choosing the plain look shows up.
    void UseSkin(const SkinBitmaps *skin) override {
        calls.push_back(skin ? "use " + std::string(skin->name.utf8_str()) : "plain");
    }
    void SaveOptions() override { calls.push_back("save"); }
    void ShowMain() override { calls.push_back("show"); }

    wxFrame *frame;
    ZynOption options;
    std::vector<std::string> calls;
};

// A program folder with the shipped skin, one skin short of a picture and one whose
// folder headers are 80 pixels wide.
class SkinFolders {
public:
    SkinFolders() {
        const fs::path skins = fs::path(folder.path()) / "skins";
        fs::create_directories(skins);
        fs::copy(kShippedSkins / "Ocean", skins / "Ocean");
        fs::copy(kShippedSkins / "Ocean", skins / "Broken");
        // Broken lacks one picture, so LoadSkin refuses it.
        fs::remove(skins / "Broken" / "scrolldown_pressed.bmp");
        fs::copy(kShippedSkins / "Ocean", skins / "Narrow");
        for (const char *header : {"folder", "folder_light"}) {
            const std::string file = (skins / "Narrow" / header).string() + ".bmp";
            wxImage image(file, wxBITMAP_TYPE_BMP);
            // Resize sets the width to 80 and keeps the height, giving headers the loader refuses.
            image.Resize(wxSize(80, image.GetHeight()), wxPoint(0, 0));
            image.SaveFile(file, wxBITMAP_TYPE_BMP);
        }
    }
    wxString programDir() const { return wxString(folder.path()) + "/"; }

private:
    TempFolder folder;
};

// Turns each item into command and label so a whole menu compares as one vector.
std::vector<std::string> labels(const std::vector<FakePopupMenus::Item> &items) {
    std::vector<std::string> out;
    for (const auto &item : items) out.push_back(std::to_string(item.command) + " " + item.label);
    return out;
}

TEST(SkinMenu, ListsThePlainLookAndEverySkinFolder) {
    SkinFolders folders;
    Owner owner;
    FakePopupMenus menus;
    SkinMenu menu(owner, folders.programDir());
    menu.Choose();
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(labels(menus.shown[0]), (std::vector<std::string>{"1000 恢复原貌", "1001 Broken",
                                                                "1002 Narrow", "1003 Ocean"}));
    EXPECT_TRUE(owner.calls.empty()) << "nothing chosen, nothing happens";

    // No skins folder: only the plain look.
    TempFolder empty;
    SkinMenu bare(owner, wxString(empty.path()) + "/");
    bare.Choose();
    EXPECT_EQ(labels(menus.shown.back()), std::vector<std::string>{"1000 恢复原貌"});
}

TEST(SkinMenu, ASkinThatFailsToLoadIsRefusedAndTheOldOneKept) {
    SkinFolders folders;
    Owner owner;
    FakePopupMenus menus;
    FakeMessageBoxes boxes;
    SkinMenu menu(owner, folders.programDir());

    // 1003 is Ocean, third after Broken and Narrow in sorted order.
    menus.answers = {1003};
    menu.Choose();
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"use Ocean", "save", "show"}));
    EXPECT_EQ(owner.options.skin, "Ocean");
    // Kept so IsSameAs can show that later refusals leave this very bitmap in place.
    const wxBitmap oceanBack = menu.skin().back;
    ASSERT_TRUE(oceanBack.IsOk());

    for (int broken : {1001, 1002}) {
        SCOPED_TRACE(broken);
        owner.calls.clear();
        boxes.shown.clear();
        menus.answers = {broken};
        menu.Choose();
        // A refused skin still saves and shows the main window but never calls UseSkin.
        EXPECT_EQ(owner.calls, (std::vector<std::string>{"save", "show"}));
        EXPECT_EQ(menu.skin().name, "Ocean");
        EXPECT_TRUE(menu.skin().back.IsSameAs(oceanBack));
        EXPECT_TRUE(menu.skin().scrolldown_pressed.IsOk());
        EXPECT_EQ(owner.options.skin, "Ocean") << "the option names the skin shown";
        ASSERT_EQ(boxes.shown.size(), 1u) << "the user is told";
        EXPECT_TRUE(boxes.shown[0].text.Contains(broken == 1001 ? "Broken" : "Narrow"));
    }

    owner.calls.clear();
    menus.answers = {1000};
    menu.Choose();
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"plain", "save", "show"}));
    // The plain look clears the skin option.
    EXPECT_EQ(owner.options.skin, "");
}

TEST(SkinMenu, TheOptionsSkinIsUsedWhenItLoads) {
    SkinFolders folders;
    Owner owner;
    SkinMenu menu(owner, folders.programDir());
    // UseNamed reports whether the skin loaded; refusing Broken logs no call and keeps Ocean, and
    // an empty name is the plain look.
    EXPECT_TRUE(menu.UseNamed("Ocean"));
    EXPECT_FALSE(menu.UseNamed("Broken"));
    EXPECT_EQ(menu.skin().name, "Ocean");
    EXPECT_TRUE(menu.UseNamed(""));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"use Ocean", "plain"}));
}

// Each skin the program ships, its pieces side by side as the contact list uses them:
// headers stretched across the list's width, the back tiled, the four scroll buttons.
TEST(SkinMenu, ShotOfEachShippedSkin) {
    const std::vector<wxString> shipped = ListSkins(kShippedSkins.string());
    ASSERT_FALSE(shipped.empty());
    for (const wxString &name : shipped) {
        SCOPED_TRACE(name.utf8_str().data());
        SkinBitmaps skin;
        ASSERT_TRUE(LoadSkin(skin, (kShippedSkins / name.utf8_str().data()).string()));
        wxBitmap shot(240, 150);
        {
            wxMemoryDC dc(shot);
            // The back is tiled from the origin in steps of its own size until it covers 240 by
            // 150.
            for (int y = 0; y < 150; y += skin.back.GetHeight())
                for (int x = 0; x < 240; x += skin.back.GetWidth()) dc.DrawBitmap(skin.back, x, y);
            // Headers are stretched to the full 240 width at their own height, drawn at rows 0 and
            // 60.
            wxImage header = skin.folder.ConvertToImage().Scale(240, skin.folder.GetHeight());
            wxImage light =
                skin.folder_light.ConvertToImage().Scale(240, skin.folder_light.GetHeight());
            dc.DrawBitmap(wxBitmap(header), 0, 0);
            dc.DrawBitmap(wxBitmap(light), 0, 60);
            // The four scroll buttons sit on row 120, 8 pixels apart starting at x 8.
            int x = 8;
            for (const wxBitmap *button : {&skin.scrollup, &skin.scrolldown, &skin.scrollup_pressed,
                                           &skin.scrolldown_pressed}) {
                dc.DrawBitmap(*button, x, 120);
                x += button->GetWidth() + 8;
            }
        }
        EXPECT_FALSE(saveBitmapShot(shot, "skin_" + name).empty());
    }
}

}  // namespace
