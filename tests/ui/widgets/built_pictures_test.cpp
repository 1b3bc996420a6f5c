#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "res/pictures.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/item_menu_model.h"
#include "ui/contacts/list_menu_model.h"
#include "ui/contacts/main_menu_model.h"
#include "ui/widgets/anim_face.h"
#include "ui/widgets/button_st.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/widgets/menu_entries.h"
#include "ui/widgets/my_dlg.h"

// The pictures the build drew load completely, and a dialog made of the shared
// controls is saved as a picture for a person to look at.
TEST(BuiltPictures, LoadWithoutPlaceholdersAndShowInADialog) {
    setenv(kHomeVariable, builtProgramDir().utf8_str(), 1);
    auto saved = theApp->startMainWindow;
    theApp->startMainWindow = [] { return true; };
    EXPECT_TRUE(theApp->InitInstance());
    theApp->startMainWindow = saved;
    unsetenv(kHomeVariable);
    EXPECT_EQ(theApp->LargeFaceList()->GetImageCount(), 255);
    EXPECT_EQ(theApp->SmallFaceList()->GetImageCount(), 257);
    EXPECT_TRUE(theApp->missingFaces.empty());

    auto *dlg = new CMyDlg(nullptr, 903, wxString::FromUTF8("共享控件"), wxSize(360, 240));
    dlg->SetPosition(wxPoint(20, 20));
    auto *face = new CAnimFace(dlg, 1105, wxPoint(10, 10));
    face->Start();
    face->Stop();
    for (int i = 0; i < 7; ++i) face->ShowNextFace();
    auto *flat =
        new CButtonST(dlg, 1001, wxString::FromUTF8("查找"), wxPoint(60, 10), wxSize(90, 40));
    flat->LoadIcons(32, 149);
    flat->EnterHover(false);
    auto *solid = new CButtonST(dlg, 1002, wxString::FromUTF8("系统消息"), wxPoint(160, 10),
                                wxSize(110, 40), CButtonST::kDefault);
    solid->SetIcon(*theApp->smallFaceIcons.GetIcon(kSysMsgImage));
    solid->SetFlat(false);
    auto *off = new CButtonST(dlg, 1003, wxString(), wxPoint(280, 10), wxSize(40, 40));
    off->SetIcon(*theApp->GetLargeFaceIcon(12, 0));
    off->Disable();
    auto *list = new CListCtrlEx(dlg, 1026, wxPoint(10, 60), wxSize(340, 150), true);
    list->InsertColumn(0, wxString::FromUTF8("发送者"), wxLIST_FORMAT_LEFT, 70);
    list->InsertColumn(1, wxString::FromUTF8("类型"), wxLIST_FORMAT_LEFT, 80);
    list->InsertColumn(2, wxString::FromUTF8("日期"), wxLIST_FORMAT_RIGHT, 80);
    list->InsertColumn(3, wxString::FromUTF8("内容"), wxLIST_FORMAT_LEFT, 100);
    list->SetTextSource([](long row, int column) {
        const char *cells[][4] = {
            {"10000", "系统消息", "2024-05-01", "欢迎使用Talvo"},
            {"20001", "请求验证", "2024-05-02", "请求你通过身份验证，附加消息很长"}};
        return wxString::FromUTF8(cells[row % 2][column]);
    });
    list->SetItemCount(2);
    list->SelectItem(0);
    dlg->Show();
    pumpUntil([] { return false; }, std::chrono::milliseconds(800));
    EXPECT_FALSE(saveWindowShot(dlg, "shared_controls").empty());
    dlg->Destroy();
    pumpPending();
    UseTestPictures();
}

// A face number from the network or a stored record may be any byte; only the 85 drawn
// faces pick their own picture, the rest show face 0 in the same variant.
TEST(BuiltPictures, FacesOutsideTheDrawnOnesShowFaceZero) {
    struct Case {
        int face, variant, picture;
    };
    // clang-format off
    const Case cases[] = {{0, 0, 0},    {84, 0, 84},  {85, 0, 0},   {255, 1, 85},
                          {-1, 2, 170}, {84, 2, 254}, {3, 1, 88}};
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(FacePicture(c.face, c.variant), c.picture) << c.face << "/" << c.variant;
}

namespace {

// Every bitmap the entries and their submenus ask for, with the entry's command.
void collectBitmaps(const MenuEntries &menu, std::vector<std::pair<int, int>> &asked) {
    for (const MenuEntry &entry : menu) {
        if (entry.picture.kind == MenuPicture::Bitmap)
            asked.emplace_back(entry.command, entry.picture.id);
        collectBitmaps(entry.submenu, asked);
    }
}

}  // namespace

// A menu picture missing from the table would show as a placeholder.
TEST(BuiltPictures, EveryMenuPictureIsInTheTable) {
    std::vector<std::pair<int, int>> asked;
    for (int folder = 0; folder < 5; ++folder) {
        collectBitmaps(ItemMenu({folder, true, false}), asked);
        ListMenuFacts list;
        list.folder = folder;
        for (int hitType = 0; hitType <= 2; ++hitType) {
            list.hitType = hitType;
            list.hitIndex = hitType ? 0 : -1;
            collectBitmaps(ListMenu(list), asked);
        }
    }
    collectBitmaps(MainMenu(10001), asked);
    collectBitmaps(StatusMenu({{"reply"}, true, "reply"}), asked);
    ASSERT_FALSE(asked.empty());
    for (auto [command, id] : asked)
        EXPECT_NE(talvoFindPicture(PictureKind::Bitmap, id), nullptr)
            << "bitmap " << id << " of command " << command;
}
