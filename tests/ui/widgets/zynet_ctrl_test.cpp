/*
 * Drives a real ZynetCtrl inside a frame. The fixture builds 200 GBK-encoded contacts and a group,
 * then fills five folders with them. Each test either renders the control into one bitmap and
 * samples pixels against skin bitmaps, face colours and the background colour, or feeds mouse and
 * keys through wxUIActionSimulator and checks what the RecordingBarListener took. Where timing
 * matters the model is reached through list->model() and driven directly, so flash and jump timers
 * are ticked by hand. SetUp calls build(); tests call show() before relying on layout, and
 * TearDown destroys whatever frame is left.
 */
#include "ui/widgets/zynet_ctrl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <list>
#include <memory>

#include "core/group.h"
#include "core/records.h"
#include "platform/gui/colorref.h"
#include "platform/gui/text_codec.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "tests/ui/widgets/out_bar_fakes.h"
#include "ui/app/zyn_app.h"

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

// The window id of every control build() creates; the draw test checks the id still finds the
// current control after rebuilding.
constexpr int kListId = 1001;

wxColour pixel(const wxImage &image, int x, int y) {
    // Alpha is dropped, so comparisons see only the red, green and blue channels.
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The default skin the build writes into the program folder.
SkinBitmaps loadBuiltSkin() {
    SkinBitmaps skin;
    skin.name = "Ocean";
    wxString folder = builtProgramDir() + "skins/Ocean/";
    // Pairs each file name with the member it fills, so one loop loads all seven bitmaps; a file
    // that fails to load leaves its bitmap not OK, and only folder and back are asserted on.
    struct Slot {
        const char *file;
        wxBitmap *bitmap;
    };
    for (Slot slot :
         {Slot{"back", &skin.back}, Slot{"folder", &skin.folder},
          Slot{"folder_light", &skin.folder_light}, Slot{"scrollup", &skin.scrollup},
          Slot{"scrolldown", &skin.scrolldown}, Slot{"scrollup_pressed", &skin.scrollup_pressed},
          Slot{"scrolldown_pressed", &skin.scrolldown_pressed}}) {
        slot.bitmap->LoadFile(folder + slot.file + ".bmp", wxBITMAP_TYPE_BMP);
    }
    return skin;
}

class ZynetCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        static const char *const nicks[] = {"小明",  "Alice", "王芳", "bob",  "张伟",
                                            "Carol", "李娜",  "dave", "刘洋", "Eve"};
        // Status by index: multiples of 7 are online, other multiples of 5 away, the rest offline;
        // e.g. 0 and 35 online, 5 and 10 away, 1 offline.
        const uint32_t statuses[] = {STATUS_ONLINE, STATUS_AWAY, STATUS_OFFLINE};
        for (int i = 0; i < 200; ++i) {
            auto contact = std::make_unique<ZynContact>();
            contact->qid = QID(10001 + i);
            // Each nick is one of ten names with its index appended, e.g. index 13 gives "bob13",
            // converted to GBK as the model stores it.
            contact->nick =
                textToGbk(wxString::FromUTF8(nicks[i % 10]) + wxString::Format("%d", i));
            contact->face = static_cast<uint8_t>(i % kFaceCount);
            contact->status = statuses[i % 7 == 0 ? 0 : (i % 5 == 0 ? 1 : 2)];
            // The fixture owns the contacts; the control only receives raw pointers through get(),
            // so they must outlive every control built from them.
            contacts.push_back(std::move(contact));
        }
        group = std::make_unique<ZynGroup>(&plainGroupType, 5);
        group->name = textToGbk(wxString::FromUTF8("技术交流群"));
        build();
    }
    void TearDown() override {
        // Destroy is deferred by wx; pumping lets the deletion finish before the next test creates
        // its frame.
        frame->Destroy();
        pumpPending();
    }
    // A new window with five folders: 150 friends, 30 strangers, 20 blacklisted, a group.
    void build() {
        // Rebuilding destroys the previous frame and pumps first, so two controls with kListId
        // never exist at once.
        if (frame) frame->Destroy();
        pumpPending();
        frame = new wxFrame(nullptr, wxID_ANY, "contacts", wxPoint(40, 40), wxSize(240, 560));
        list = new ZynetCtrl(frame, kListId, wxDefaultPosition, wxDefaultSize);
        list->model().listener = &listener;
        // The five folders become indices 0 to 4 in this order; their names come from string
        // resources.
        for (int id : {104, 109, 551, 105, 106})
            list->model().addFolder(textToGbk(StringFromId(id)));
        int i = 0;
        for (auto &contact : contacts) {
            // Indices 0 to 149 go to folder 0, 150 to 179 to folder 3, 180 to 199 to folder 4.
            int folder = i < 150 ? 0 : (i < 180 ? 3 : 4);
            list->model().insertContact(folder, contact.get());
            ++i;
        }
        list->model().addGroupItem(group.get());
        // Forces a layout so the control has a size before anything reads its rectangles.
        frame->SendSizeEvent();
    }
    void show() {
        frame->Show();
        // Waits until the control is taller than 400 pixels, a sign the 560-pixel frame is laid
        // out; the second wait never succeeds early, so it always runs its full 300 ms and lets
        // pending paints settle.
        pumpUntil([&] { return list->GetClientSize().y > 400; });
        pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    }
    wxPoint screenPoint(const PixelRect &r) {
        // Centre of a client-space rectangle, in the screen coordinates wxUIActionSimulator works
        // in; e.g. left 0 and right 31 give x 15.
        return list->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }

    // Created with new and handed to wx; Destroy removes it together with the control it parents.
    wxFrame *frame = nullptr;
    ZynetCtrl *list = nullptr;
    RecordingBarListener listener;
    std::list<std::unique_ptr<ZynContact>> contacts;
    GroupPluginInfo plainGroupType;
    std::unique_ptr<ZynGroup> group;
};

TEST_F(ZynetCtrlTest, DrawsFiveFoldersOfContactsPlainAndSkinned) {
    SkinBitmaps skin = loadBuiltSkin();
    ASSERT_TRUE(skin.folder.IsOk() && skin.back.IsOk());
    wxImage back = skin.back.ConvertToImage();
    wxImage header = skin.folder.ConvertToImage();
    struct Look {
        const char *name;
        bool skinned;
        bool large;
        int folder;
        int scrolled;
    };
    const Look looks[] = {
        {"contact_list_plain", false, true, 0, 0},
        {"contact_list_skin", true, true, 0, 0},
        // Further down, where the away contacts (blue) begin.
        {"contact_list_skin_small", true, false, 0, 20},
        {"contact_list_groups", false, false, 2, 0},
        {"contact_list_blacklist_skin", true, true, 4, 0},
    };
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        // Each look starts from a fresh control so the previous look's settings do not carry over.
        build();
        ZynetModel &m = list->model();
        // The local skin outlives the loop, so the pointer stays valid for every look.
        list->skin = look.skinned ? &skin : nullptr;
        m.largeIcon = look.large;
        m.setSelFolder(look.folder);
        if (look.scrolled) m.scroll(SCROLL_DOWN, look.scrolled);
        show();
        ASSERT_EQ(wxWindow::FindWindowById(kListId, frame), list);
        // The control's own paint, as one bitmap: on this desktop the screen keeps
        // showing a window's first picture, so a grab of it would not show this look.
        wxBitmap shown = list->renderAll();
        saveBitmapShot(shown, look.name);
        wxImage image = shown.ConvertToImage();
        PixelRect inside = m.getInsideRect();
        int right = list->GetClientSize().x - 1;
        if (look.skinned) {
            // The background bitmap starts at the inside rect's top, so its pixel (3, 2) appears
            // two rows below that top.
            EXPECT_EQ(pixel(image, 3, inside.top + 2), pixel(back, 3, 2));
            EXPECT_EQ(pixel(image, 5, 10), pixel(header, 5, 10));
            // The header's last column lands on the control's last column, whatever the header's
            // own width.
            EXPECT_EQ(pixel(image, right, 10), pixel(header, header.GetWidth() - 1, 10));
        } else {
            // Without a skin the inside is filled with the model's background colour.
            EXPECT_EQ(pixel(image, 1, inside.top + 1), colourFromRef(m.bkColor));
        }
    }
    // Checked on the last build: folder 0 still holds all 150 friends.
    EXPECT_EQ(list->model().getItemCount(0), 150);
}

TEST_F(ZynetCtrlTest, FlashingNameAndJumpingIconAreDrawn) {
    show();
    ZynetModel &m = list->model();
    ZynContact *first = m.getContact(0, 0);
    // Online contacts sort first, so index 0 of folder 0 is an online contact.
    ASSERT_EQ(first->status, STATUS_ONLINE);
    // The colour the test pictures give this face, used to recognise the icon in the picture.
    wxColour face = TestProgramFolder::FaceColour(first->face);
    m.startFlash(first->qid);
    m.onFlashTimer();  // the first of 25 colours: blue
    m.jumpContact(first->qid, true);
    m.onJumpTimer();  // odd beat: on the header, and the icon moved by (3, 3)
    wxBitmap shown = list->renderAll();
    saveBitmapShot(shown, "contact_list_flash_jump");
    wxImage image = shown.ConvertToImage();
    // Counts strongly blue pixels inside the label; more than ten shows the name was drawn in the
    // flash colour.
    PixelRect label = m.getLabelRect(0);
    int blue = 0;
    for (int y = label.top; y < label.bottom; ++y) {
        for (int x = label.left; x < label.right; ++x) {
            wxColour c = pixel(image, x, y);
            if (c.Blue() > 200 && c.Red() < 60 && c.Green() < 60) ++blue;
        }
    }
    EXPECT_GT(blue, 10);
    EXPECT_EQ(pixel(image, 2 + 8, 3 + 8), face);  // the header's 16-pixel copy
    PixelRect icon = m.getIconRect(0);
    // With the icon moved by (3, 3), its old top-left corner now shows the background.
    EXPECT_EQ(pixel(image, icon.left + 1, icon.top + 1), colourFromRef(m.bkColor));
    // Nineteen pixels in from the icon's corner falls inside the moved large icon.
    EXPECT_EQ(pixel(image, icon.left + 3 + 16, icon.top + 3 + 16), face);
}

TEST_F(ZynetCtrlTest, NarrowOrEmptySkinBitmapsStillDraw) {
    show();
    SkinBitmaps skin = loadBuiltSkin();
    // Cuts the header to 60 pixels, narrower than the control, and leaves the light header and the
    // background empty.
    skin.folder = skin.folder.GetSubBitmap(wxRect(0, 0, 60, skin.folder.GetHeight()));
    skin.folder_light = wxBitmap();
    skin.back = wxBitmap();
    list->skin = &skin;
    wxImage image = list->renderAll().ConvertToImage();
    wxImage header = skin.folder.ConvertToImage();
    EXPECT_EQ(pixel(image, 5, 10), pixel(header, 5, 10));
    // The narrow header's last column, 59, still ends at the control's right edge.
    EXPECT_EQ(pixel(image, list->GetClientSize().x - 1, 10), pixel(header, 59, 10));
    // An empty background bitmap falls back to the model's background colour.
    EXPECT_EQ(pixel(image, 1, list->model().getInsideRect().top + 1),
              colourFromRef(list->model().bkColor));
    // Cleared before the local skin goes away, since TearDown destroys the control only after the
    // test body returns.
    list->skin = nullptr;
}

TEST_F(ZynetCtrlTest, FolderClickAnimatesTheSwitch) {
    show();
    ZynetModel &m = list->model();
    PixelRect strangers = m.getFolderRect(3);
    // A press and release five pixels into the strangers header make a click on that folder.
    m.leftDown(20, strangers.top + 5);
    m.leftUp(20, strangers.top + 5);
    // The folder switches at once; only the drawing is animated.
    EXPECT_EQ(m.getCurrentFolder(), 3);
    EXPECT_TRUE(list->isAnimating());
    EXPECT_TRUE(pumpUntil([&] { return !list->isAnimating(); }));
    // A single event carrying folder 0, the folder open before the click.
    EXPECT_THAT(listener.take(), ElementsAre("changing 0"));
    saveBitmapShot(list->renderAll(), "contact_list_strangers");
}

TEST_F(ZynetCtrlTest, RenameTypedIntoTheEdit) {
    ZynetModel &m = list->model();
    // Hovering five pixels from the top makes the first folder header the hot object, so editItem
    // edits folder 0.
    m.mouseMove(30, 5);
    // The edit is created before the frame is shown and starts with folder 0's current name.
    m.editItem();
    auto *edit = dynamic_cast<OutBarEdit *>(list->FindWindow(OutBarEdit::kId));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetValue(), StringFromId(104));
    show();
    edit->SetFocus();
    // Typed keys go wherever the focus is: on a loaded machine it arrives late. With no
    // window manager the X server gives them to the window under the pointer, which an
    // earlier test may have left anywhere.
    ASSERT_TRUE(pumpUntil([&] { return wxWindow::FindFocus() == edit; }));
    wxUIActionSimulator sim;
    // Puts the pointer over the edit, and the pump lets the motion arrive before the keys.
    sim.MouseMove(edit->GetScreenRect().GetPosition() + wxPoint(4, 4));
    pumpPending();
    sim.Text("Team");
    // Return commits the edit; the wait below covers keys still being delivered.
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(pumpUntil([&] { return !m.isEditing(); }));
    std::string name;
    m.getFolderName(0, name);
    EXPECT_EQ(name, "Team");
    EXPECT_THAT(listener.take(), ElementsAre("renamed 1 0 Team"));
    // Once committed, the control holds no editor.
    EXPECT_EQ(list->getEditor(), nullptr);
}

TEST_F(ZynetCtrlTest, ItemDraggedOntoAnotherFolderWithTheMouse) {
    show();
    ZynetModel &m = list->model();
    // The second contact of folder 0, kept to check that it does not move.
    ZynContact *dragged = m.getContact(0, 1);
    wxUIActionSimulator sim;
    sim.MouseMove(screenPoint(m.getIconRect(1)));
    // The wait is not asserted: if hovering is slow, the press below still lands on the icon.
    pumpUntil([&] { return m.hotObj() == makeHit(HT_ITEM, 1); }, std::chrono::milliseconds(1000));
    sim.MouseDown();
    // The drag is under way after the press alone, before any motion.
    ASSERT_TRUE(pumpUntil([&] { return m.isDragging(); }));
    wxPoint target = screenPoint(m.getFolderRect(4));
    // Three pixels above the header's centre, still inside that header.
    sim.MouseMove(target - wxPoint(0, 3));
    pumpUntil([&] { return m.hotObj() == makeHit(HT_FOLDER, 4); }, std::chrono::milliseconds(1000));
    sim.MouseUp();
    ASSERT_TRUE(pumpUntil([&] { return !m.isDragging(); }));
    // Other events may be recorded as well; only this one is required.
    EXPECT_THAT(listener.take(), Contains("dragged 1 4"));
    EXPECT_EQ(m.getContact(0, 1), dragged);  // moving it is the listener's business
}

}  // namespace
