/*
 * Drives CButtonST inside a small dialog, using synthetic mouse, activate and key events, and
 * renders it through DrawButton into a memory bitmap. The tests check the resulting border
 * colours, where the icon sits, the greyed and caption cases and the click events. The fixture
 * loads a solid 32x32 test icon. Because the icon has a single colour, a pixel's colour shows
 * whether the icon covers it. Screenshots are saved along the way for a person to look at.
 */
#include "ui/widgets/button_st.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/zyn_app.h"
#include "ui/widgets/my_dlg.h"

namespace {

wxColour sys(wxSystemColour which) {
    return wxSystemSettings::GetColour(which);
}

wxColour pixel(const wxImage &image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Each test gets a fresh 300x200 dialog holding a 60x40 button at (10, 10), shown and pumped
// before the test body runs; TearDown destroys the dialog and so the button with it.
class ButtonST : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        dlg = new CMyDlg(nullptr, 900, "buttons", wxSize(300, 200));
        // A second child keeps the dialog from stretching its only child.
        new wxPanel(dlg, wxID_ANY, wxPoint(200, 150), wxSize(10, 10));
        button = new CButtonST(dlg, 1001, wxString(), wxPoint(10, 10), wxSize(60, 40));
        ASSERT_EQ(button->LoadIcons(32, 153), 0);  // a solid 32x32 square
        dlg->Show();
        pumpPending();
    }
    void TearDown() override {
        dlg->Destroy();
        pumpPending();
    }
    // Paints only the button into a 60x40 bitmap cleared to white, so its coordinates match the
    // button's own, with (0, 0) at the top-left border pixel and (59, 39) at the bottom-right one.
    wxImage Render() {
        wxBitmap bitmap(60, 40);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            button->DrawButton(dc);
        }
        return bitmap.ConvertToImage();
    }
    // Sends the event straight to the button's handlers without going through a real pointer;
    // m_leftDown is set only for a press, so a move after the press reports the button as already
    // up.
    void Mouse(wxEventType type, int x = 30, int y = 20) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(button);
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        button->ProcessWindowEvent(event);
    }

    CMyDlg *dlg = nullptr;
    CButtonST *button = nullptr;
};

}  // namespace

TEST_F(ButtonST, FlatButtonShowsABorderOnlyWhileHoveredOrPressed) {
    const wxColour face = sys(wxSYS_COLOUR_BTNFACE);
    const wxColour icon = TestProgramFolder::IconColour(153);
    wxImage idle = Render();
    saveBitmapShot(wxBitmap(idle), "button_idle");
    EXPECT_EQ(pixel(idle, 0, 0), face);
    EXPECT_EQ(pixel(idle, 59, 39), face);
    EXPECT_EQ(pixel(idle, 14, 4), icon);  // centred: x 14..45, y 4..35
    EXPECT_EQ(pixel(idle, 13, 4), face);

    // Hovering draws a raised frame: highlight on the top-left edge, shadow on the right and
    // bottom edges, which is why the top-right corner (59, 0) is already shadow.
    Mouse(wxEVT_ENTER_WINDOW);
    EXPECT_TRUE(button->IsMouseOnButton());
    wxImage hover = Render();
    EXPECT_EQ(pixel(hover, 0, 0), sys(wxSYS_COLOUR_BTNHIGHLIGHT));
    EXPECT_EQ(pixel(hover, 59, 39), sys(wxSYS_COLOUR_BTNSHADOW));
    EXPECT_EQ(pixel(hover, 59, 0), sys(wxSYS_COLOUR_BTNSHADOW));

    // Pressing swaps the frame into a sunken one, with shadow at the top-left and highlight at the
    // bottom-right.
    Mouse(wxEVT_LEFT_DOWN);
    EXPECT_TRUE(button->IsPressedDown());
    wxImage pressed = Render();
    EXPECT_EQ(pixel(pressed, 0, 0), sys(wxSYS_COLOUR_BTNSHADOW));
    EXPECT_EQ(pixel(pressed, 59, 39), sys(wxSYS_COLOUR_BTNHIGHLIGHT));
    EXPECT_EQ(pixel(pressed, 15, 5), icon);  // moved one pixel right and down
    EXPECT_NE(pixel(pressed, 14, 4), icon);

    int clicks = 0;
    button->Bind(
        wxEVT_BUTTON, [&clicks](wxCommandEvent &) { ++clicks; }, 1001);
    // The click is sent only when the button is released over itself, so the count goes from 0 to
    // 1 here and not on the press.
    Mouse(wxEVT_LEFT_UP);
    EXPECT_EQ(clicks, 1);

    Mouse(wxEVT_LEAVE_WINDOW);
    EXPECT_FALSE(button->IsMouseOnButton());
    EXPECT_EQ(pixel(Render(), 0, 0), face);

    // Deactivating the dialog must also drop the hover state, even though no leave event arrives.
    Mouse(wxEVT_ENTER_WINDOW);
    wxActivateEvent deactivate(wxEVT_ACTIVATE, false);
    dlg->ProcessWindowEvent(deactivate);
    EXPECT_FALSE(button->IsMouseOnButton());

    saveBitmapShot(wxBitmap(pressed), "button_pressed");
}

TEST_F(ButtonST, ReleasingOutsideTheButtonIsNoClick) {
    int clicks = 0;
    button->Bind(
        wxEVT_BUTTON, [&clicks](wxCommandEvent &) { ++clicks; }, 1001);
    Mouse(wxEVT_LEFT_DOWN);
    // Dragging the pointer off the button while it is held makes it stop looking pressed, and
    // releasing there sends no click.
    Mouse(wxEVT_MOTION, 100, 100);
    EXPECT_FALSE(button->IsPressedDown());
    Mouse(wxEVT_LEFT_UP, 100, 100);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonST, NonFlatDefaultButtonHasABlackFrameAndA3dEdge) {
    button->SetFlat(false);
    button->SetDefault(true);
    wxImage image = Render();
    // The default frame is black on the outer ring; inside it sit highlight at (1, 1), dark shadow
    // at (58, 38) and button shadow one pixel further in at (57, 37).
    EXPECT_EQ(pixel(image, 0, 0), *wxBLACK);
    EXPECT_EQ(pixel(image, 59, 39), *wxBLACK);
    EXPECT_EQ(pixel(image, 1, 1), sys(wxSYS_COLOUR_BTNHIGHLIGHT));
    EXPECT_EQ(pixel(image, 58, 38), sys(wxSYS_COLOUR_3DDKSHADOW));
    EXPECT_EQ(pixel(image, 57, 37), sys(wxSYS_COLOUR_BTNSHADOW));
}

TEST_F(ButtonST, DisabledButtonShowsItsIconGreyed) {
    button->Disable();
    wxImage image = Render();
    wxColour shown = pixel(image, 30, 20);
    EXPECT_NE(shown, TestProgramFolder::IconColour(153));
    // Requires the icon pixel to be nearly grey: the channel differences |R-G| + |G-B| must add up
    // to less than 30.
    EXPECT_LT(std::abs(shown.Red() - shown.Green()) + std::abs(shown.Green() - shown.Blue()), 30);
}

TEST_F(ButtonST, ACaptionTooWideForItsAreaIsLeftOut) {
    const wxColour face = sys(wxSYS_COLOUR_BTNFACE);
    const wxColour icon = TestProgramFolder::IconColour(153);
    // Counts the pixels that are neither button face nor icon colour; on this borderless idle
    // button only caption text can produce them.
    auto otherPixels = [&](const wxImage &image) {
        int count = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x) {
                if (pixel(image, x, y) != face && pixel(image, x, y) != icon) ++count;
            }
        }
        return count;
    };
    button->SetLabel("a caption far too wide for a sixty pixel button");
    wxImage tooWide = Render();
    EXPECT_EQ(pixel(tooWide, 3, 4), icon);  // with a caption the icon sits at the left
    // A caption that cannot fit is left out entirely rather than clipped, yet the icon still moves
    // to the left as if a caption were shown.
    EXPECT_EQ(otherPixels(tooWide), 0);
    button->SetLabel("ab");
    wxImage fits = Render();
    EXPECT_EQ(pixel(fits, 3, 4), icon);
    EXPECT_GT(otherPixels(fits), 0);
    saveBitmapShot(wxBitmap(fits), "button_caption");
}

TEST_F(ButtonST, LoadsTheIconSizeTheCallerShows) {
    // The application icon holds 16, 32 and 48 pixel pictures; a 16 pixel button must
    // not get the largest.
    const wxColour icon = TestProgramFolder::IconColour(128);
    // For each size the icon's coloured span is measured from its leftmost to its rightmost pixel,
    // so a 16 pixel request must cover exactly 16 columns, not 32 or 48.
    for (int size : {16, 32}) {
        ASSERT_EQ(button->LoadIcons(size, 128), 0);
        wxImage shown = Render();
        int left = shown.GetWidth();
        int right = -1;
        for (int y = 0; y < shown.GetHeight(); ++y) {
            for (int x = 0; x < shown.GetWidth(); ++x) {
                if (pixel(shown, x, y) != icon) continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        EXPECT_EQ(right - left + 1, size);
    }
}

TEST_F(ButtonST, TooltipTextComesFromTheTextOrTheStringTable) {
    button->SetTooltipText(wxString());  // an empty text: nothing
    EXPECT_EQ(button->GetToolTipText(), "");
    // A number is taken as a string table id, so the tooltip must equal StringFromId(149).
    button->SetTooltipText(149);
    EXPECT_EQ(button->GetToolTipText(), StringFromId(149));
    button->SetTooltipText("Talvo");
    EXPECT_EQ(button->GetToolTipText(), "Talvo");
}

TEST_F(ButtonST, AnInvalidIconLeavesTheButtonWithoutIcons) {
    // An invalid icon makes SetIcon return 1 and leaves no icon, so the centre of the button shows
    // plain button face.
    EXPECT_EQ(button->SetIcon(wxNullIcon), 1);
    wxImage image = Render();
    EXPECT_EQ(pixel(image, 30, 20), sys(wxSYS_COLOUR_BTNFACE));
}

TEST_F(ButtonST, CheckBoxButtonTogglesAndStaysDownWhileChecked) {
    // Replaces the fixture's push button with a check box button in the same place, then loads the
    // same icon so that pixel checks still apply.
    button->Destroy();
    button =
        new CButtonST(dlg, 1002, wxString(), wxPoint(10, 10), wxSize(60, 40), CButtonST::kCheckBox);
    button->LoadIcons(32, 153);
    Mouse(wxEVT_LEFT_DOWN);
    Mouse(wxEVT_LEFT_UP);
    EXPECT_TRUE(button->GetCheck());
    wxImage checked = Render();
    // While it is checked the button stays drawn sunken after the release.
    EXPECT_EQ(pixel(checked, 0, 0), sys(wxSYS_COLOUR_BTNSHADOW));
    EXPECT_EQ(pixel(checked, 14, 4),
              TestProgramFolder::IconColour(153));  // check boxes do not move
    Mouse(wxEVT_LEFT_DOWN);
    Mouse(wxEVT_LEFT_UP);
    EXPECT_FALSE(button->GetCheck());
}

// Enter is sent as a char-hook event to the dialog. A single-line edit does not keep Enter, so the
// default button 1001 is clicked. A multi-line edit keeps Enter for itself, so the count must not
// change.
TEST_F(ButtonST, EnterClicksTheDefaultButtonUnlessTheFocusTakesEnterItself) {
    button->SetDefault(true);
    auto *edit = new wxTextCtrl(dlg, 1003, "", wxPoint(10, 60), wxSize(100, 25));
    auto *memo = new wxTextCtrl(dlg, 1004, "", wxPoint(10, 90), wxSize(100, 60), wxTE_MULTILINE);
    int clicks = 0;
    dlg->Bind(
        wxEVT_BUTTON, [&clicks](wxCommandEvent &) { ++clicks; }, 1001);
    auto pressEnter = [this] {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_RETURN;
        key.SetEventObject(dlg);
        dlg->ProcessWindowEvent(key);
    };
    edit->SetFocus();
    // Focus changes can arrive through the event loop, so the test pumps until the edit really has
    // the focus, for at most 500 ms.
    pumpUntil([edit] { return wxWindow::FindFocus() == edit; }, std::chrono::milliseconds(500));
    pressEnter();
    EXPECT_EQ(clicks, 1);
    memo->SetFocus();
    pumpUntil([memo] { return wxWindow::FindFocus() == memo; }, std::chrono::milliseconds(500));
    // If the desktop never hands focus to the multi-line edit, the second check is skipped instead
    // of failing.
    if (wxWindow::FindFocus() == memo) {
        pressEnter();
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(ButtonST, SharedIconsOutliveTheWindowsThatShowedThem) {
    const wxIcon *face = theApp->largeFaceIcons.GetIcon(0);
    ASSERT_NE(face, nullptr);
    auto *other = new CMyDlg(nullptr, 901, "other");
    auto *faceButton = new CButtonST(other, 1001, wxString(), wxDefaultPosition, wxSize(40, 40));
    EXPECT_EQ(faceButton->SetIcon(*face), 0);
    // Destroying the other dialog, with the button that showed the face, must leave the icon held
    // by the application's face list usable, as IsOk and the render that follows confirm.
    other->Destroy();
    pumpPending();
    EXPECT_TRUE(face->IsOk());
    EXPECT_EQ(button->SetIcon(*face), 0);
    wxImage image = Render();
    EXPECT_EQ(pixel(image, 30, 20), TestProgramFolder::FaceColour(0));
}
