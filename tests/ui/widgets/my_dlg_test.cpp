#include "ui/widgets/my_dlg.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>

#include <chrono>

#include "platform/gui/screen.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "tests/ui/x11_facts.h"
#include "tests/ui/x_input.h"

using namespace std::chrono_literals;

TEST(MyDlg, EscLeavesTheDialogOpenAndOtherKeysPassOn) {
    UseTestPictures();
    auto *dlg = new CMyDlg(nullptr, 901, "esc");
    new wxButton(dlg, wxID_CANCEL, "cancel");
    dlg->Show();
    bool closed = false;
    dlg->Bind(wxEVT_CLOSE_WINDOW, [&closed](wxCloseEvent &) { closed = true; });
    int otherKeys = 0;
    dlg->Bind(wxEVT_CHAR_HOOK, [&otherKeys](wxKeyEvent &event) {
        ++otherKeys;
        event.Skip();
    });

    auto press = [dlg](int code) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        key.SetEventObject(dlg);
        return dlg->ProcessWindowEvent(key);
    };
    press(WXK_ESCAPE);
    pumpPending();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(dlg->IsShown());
    press(WXK_TAB);
    EXPECT_EQ(otherKeys, 2);  // both reach later handlers; only Esc stops in the base
    dlg->Destroy();
    pumpPending();
}

// Kept above a shown owner (transient for it), yet with a task-bar entry and the
// application icon of its own; a hidden owner (the main window before sign-in) holds
// nothing down.
TEST(MyDlg, OwnedDialogStaysAboveAShownOwnerAndKeepsItsOwnTaskbarEntry) {
    UseTestPictures();
    wxFrame owner(nullptr, wxID_ANY, "owner window");
    wxFrame hidden(nullptr, wxID_ANY, "hidden owner");
    owner.Show();
    auto *dlg = new CMyDlg(&owner, 902, "owned talvo dialog");
    auto *free = new CMyDlg(&hidden, 903, "dialog of a hidden owner");
    dlg->Show();
    free->Show();
    pumpUntil([] { return findXWindow("dialog of a hidden owner").has_value(); });

    EXPECT_EQ(dlg->GetOwner(), &owner);
    EXPECT_TRUE(dlg->GetIcons().GetIconCount() > 0);
    auto facts = findXWindow("owned talvo dialog");
    ASSERT_TRUE(facts.has_value());
    EXPECT_TRUE(facts->transient);
    EXPECT_FALSE(facts->skipTaskbar);
    EXPECT_TRUE(facts->hasIcon);
    auto freeFacts = findXWindow("dialog of a hidden owner");
    ASSERT_TRUE(freeFacts.has_value());
    EXPECT_FALSE(freeFacts->transient);

    dlg->BringToFront();
    EXPECT_TRUE(dlg->IsShown());
    dlg->Destroy();
    free->Destroy();
    pumpPending();
}

// The owner stays in sight: the window opens beside it, inside the work area, where the
// window manager leaves it.
TEST(MyDlg, OpensBesideItsOwnerUnderAWindowManager) {
    OpenboxRun openbox;
    if (!openbox.running()) GTEST_SKIP() << "openbox is not installed";
    UseTestPictures();
    const wxRect area = screen().workArea();
    for (int ownerX : {area.x + 100, area.GetRight() - 300}) {
        SCOPED_TRACE(ownerX);
        wxFrame owner(nullptr, wxID_ANY, "owner window", wxPoint(ownerX, area.y + 50),
                      wxSize(250, 600));
        owner.Show();
        ASSERT_TRUE(pumpUntil([&] { return owner.IsShownOnScreen(); }, 5s));
        pumpUntil([] { return false; }, 300ms);
        auto *dlg = new CMyDlg(&owner, 904, "beside the owner", wxSize(400, 300));
        dlg->PlaceBesideOwner();
        dlg->Show();
        ASSERT_TRUE(pumpUntil([&] { return dlg->IsShownOnScreen(); }, 5s));
        pumpUntil([] { return false; }, 300ms);
        const wxRect placed = dlg->GetScreenRect();
        EXPECT_FALSE(placed.Intersects(owner.GetScreenRect()))
            << placed.x << "," << placed.y << " owner " << owner.GetScreenRect().x;
        EXPECT_TRUE(area.Contains(placed)) << placed.x << "," << placed.y;
        dlg->Destroy();
        pumpPending();
    }
}
