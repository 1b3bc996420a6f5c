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

// Kept on top while its owner is (the main window often is), so never buried under
// it, yet with no transient mark: window managers minimise a transient window's owner
// with it. A task-bar entry and the application icon of its own.
TEST(MyDlg, OwnedDialogIsKeptOnTopWithItsOwnerAndKeepsItsOwnTaskbarEntry) {
    UseTestPictures();
    wxFrame onTop(nullptr, wxID_ANY, "owner window", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_FRAME_STYLE | wxSTAY_ON_TOP);
    wxFrame plain(nullptr, wxID_ANY, "owner not on top");
    onTop.Show();
    auto *dlg = new CMyDlg(&onTop, 902, "owned talvo dialog");
    auto *other = new CMyDlg(&plain, 903, "dialog of an owner not on top");
    dlg->Show();
    other->Show();
    pumpUntil([] { return findXWindow("dialog of an owner not on top").has_value(); });

    EXPECT_EQ(dlg->GetOwner(), &onTop);
    EXPECT_TRUE(dlg->GetIcons().GetIconCount() > 0);
    auto facts = findXWindow("owned talvo dialog");
    ASSERT_TRUE(facts.has_value());
    EXPECT_TRUE(facts->above);
    EXPECT_FALSE(facts->transient);
    EXPECT_FALSE(facts->skipTaskbar);
    EXPECT_TRUE(facts->hasIcon);
    auto otherFacts = findXWindow("dialog of an owner not on top");
    ASSERT_TRUE(otherFacts.has_value());
    EXPECT_FALSE(otherFacts->above);
    EXPECT_FALSE(otherFacts->transient);

    dlg->BringToFront();
    EXPECT_TRUE(dlg->IsShown());
    dlg->Destroy();
    other->Destroy();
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
        // The window manager's answer to the placement comes a little later.
        pumpUntil([&] { return !dlg->GetScreenRect().Intersects(owner.GetScreenRect()); }, 3s);
        const wxRect placed = dlg->GetScreenRect();
        EXPECT_FALSE(placed.Intersects(owner.GetScreenRect()))
            << placed.x << "," << placed.y << " owner " << owner.GetScreenRect().x;
        EXPECT_TRUE(area.Contains(placed)) << placed.x << "," << placed.y;
        dlg->Destroy();
        pumpPending();
    }
}
