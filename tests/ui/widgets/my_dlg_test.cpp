#include "ui/widgets/my_dlg.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>

#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "tests/ui/x11_facts.h"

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

TEST(MyDlg, OwnedDialogHasItsOwnTaskbarEntryWithTheApplicationIcon) {
    UseTestPictures();
    wxFrame owner(nullptr, wxID_ANY, "owner window");
    owner.Show();
    auto *dlg = new CMyDlg(&owner, 902, "owned talvo dialog");
    wxDialog plain(&owner, wxID_ANY, "plain parented dialog");
    dlg->Show();
    plain.Show();
    pumpUntil([] { return findXWindow("owned talvo dialog").has_value(); });

    EXPECT_EQ(dlg->GetOwner(), &owner);
    EXPECT_TRUE(dlg->GetIcons().GetIconCount() > 0);
    auto facts = findXWindow("owned talvo dialog");
    ASSERT_TRUE(facts.has_value());
    EXPECT_FALSE(facts->transient);
    EXPECT_FALSE(facts->skipTaskbar);
    EXPECT_TRUE(facts->hasIcon);
    // The check itself sees what task bars see.
    auto plainFacts = findXWindow("plain parented dialog");
    ASSERT_TRUE(plainFacts.has_value());
    EXPECT_TRUE(plainFacts->transient);

    dlg->BringToFront();
    EXPECT_TRUE(dlg->IsShown());
    dlg->Destroy();
    pumpPending();
}
