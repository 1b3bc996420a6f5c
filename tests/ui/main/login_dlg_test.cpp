/*
 * Drives CLoginDlg and CLoginAgainDlg as real modal wx dialogs under GTK. The tests check what the
 * dialogs show for seeded accounts, what they return and which account they record. Each
 * LoginDlgTest points the application's program folder and config folder at a temporary folder and
 * seeds accounts there. FakeResolver answers the default domain and FakeMessageBoxes catches
 * boxes. ShowModal blocks, so every test queues its clicks or key presses with whenModal or
 * whenDrawn first; the queued action must end the dialog, or ShowModal never returns.
 */
#include "ui/main/login_dlg.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <filesystem>

#include "core/storage.h"
#include "platform/gui/message_box.h"
#include "tests/support/fake_data_protection.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/fake_resolver.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/harness.h"
#include "tests/ui/main/seeded_account.h"
#include "tests/ui/program_folder.h"
#include "ui/app/zyn_app.h"
#include "ui/main/login_again_dlg.h"
#include "ui/main/main_control_ids.h"

namespace {

namespace fs = std::filesystem;

// Runs action once dialog has been modal for a while, so its own loop has drawn it.
void whenDrawn(wxDialog *dialog, wxTimer &timer, std::function<void()> action) {
    // action is copied into the handler, but the timer belongs to the caller and must live until
    // the dialog ends.
    timer.Bind(wxEVT_TIMER, [action](wxTimerEvent &) { action(); });
    // The 500 ms one-shot starts only once the dialog is modal, so the action runs inside the
    // dialog's own loop after it has drawn.
    whenModal(dialog, [&timer] { timer.StartOnce(500); });
}

// SetSelection alone sends no event, so pick builds and processes the wxEVT_COMBOBOX that a user's
// choice would send, letting the dialog refill its fields.
void pick(wxComboBox *combo, int index) {
    combo->SetSelection(index);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(index);
    combo->ProcessWindowEvent(event);
}

// A program folder of its own with accounts seeded as earlier sign-ins left them; the
// default domain "localhost" resolves without a name server.
class LoginDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        // programDir belongs to the whole application, so its old value is kept here and put back
        // in TearDown.
        savedProgramDir = theApp->programDir;
        // The trailing slash is needed because folder paths are built by appending to it.
        theApp->programDir = wxString(program.path()) + "/";
        fs::create_directories(program.path() + "/config");
        setConfigDir(program.path() + "/config/");
        resolver.addresses["localhost"] = 0x7F000001;
    }
    void TearDown() override { theApp->programDir = savedProgramDir; }

    // Seeds into the folder the application gives for the number, which now lies under the
    // temporary program folder.
    void seedAccount(uint32_t uin, uint32_t flags, const std::string &password) {
        ::seedAccount(std::string(theApp->GetUserDir(QID(uin)).fn_str()), uin, flags, password);
    }

    // The recorded accounts, most recent first, as the checks on front() rely on.
    std::vector<QID> recentAccounts() {
        std::vector<QID> accounts;
        loadAccounts(accounts);
        return accounts;
    }

    TempFolder program;
    wxString savedProgramDir;
    FakeDataProtection protection;
    FakeResolver resolver;
    FakeMessageBoxes boxes;
};

TEST_F(LoginDlgTest, OpensOnTheLastAccountAndSignsInATypedOne) {
    seedAccount(10002, OPT_SOUND, "other");
    seedAccount(10001, OPT_SAVE_PASSWORD | OPT_LOGIN_INVISIBLE, "\xBF\xDA\xC1\xEEpw");  // 口令pw

    CLoginDlg dlg(nullptr);
    auto *account = control<wxComboBox>(&dlg, IDC_LOGIN_UIN);
    auto *password = control<wxTextCtrl>(&dlg, IDC_LOGIN_PASSWORD);
    auto *remember = control<wxCheckBox>(&dlg, IDC_LOGIN_REMEMBER);
    auto *invisible = control<wxCheckBox>(&dlg, IDC_LOGIN_INVISIBLE);
    ASSERT_TRUE(account && password && remember && invisible);
    // Two accounts are listed and the one seeded last, 10001, is shown, with its remembered
    // password and both boxes set from its flags.
    EXPECT_EQ(account->GetCount(), 2u);
    EXPECT_EQ(account->GetValue(), "10001");
    EXPECT_EQ(password->GetValue(), wxString::FromUTF8("口令pw"));
    EXPECT_TRUE(remember->GetValue());
    EXPECT_TRUE(invisible->GetValue());

    // The other account remembers no password.
    pick(account, 1);
    // 10002 was seeded without OPT_SAVE_PASSWORD or OPT_LOGIN_INVISIBLE, so the password and both
    // boxes clear.
    EXPECT_EQ(password->GetValue(), "");
    EXPECT_FALSE(remember->GetValue());
    EXPECT_FALSE(invisible->GetValue());

    pick(account, 0);

    // The timer must outlive ShowModal, since whenDrawn holds it only by reference.
    wxTimer timer;
    whenDrawn(&dlg, timer, [&] {
        saveWindowShot(&dlg, "login_dialog");
        // Typing is no choice: the fields stay as they are.
        account->SetValue("30003");
        password->SetValue("typed");
        click(&dlg, IDOK);
    });
    EXPECT_EQ(dlg.ShowModal(), IDOK);
    // The typed number is joined to the default domain as the resolver answers it.
    EXPECT_EQ(dlg.qid(), QID(30003, "127.0.0.1"));
    EXPECT_EQ(dlg.password(), "typed");
    ASSERT_FALSE(recentAccounts().empty());
    // The typed number is recorded as the most recent account.
    EXPECT_EQ(recentAccounts().front().uin, 30003u);
    EXPECT_TRUE(boxes.shown.empty());
}

// One Tab from the number reaches the password: the list's drop-down button is no stop.
TEST_F(LoginDlgTest, TabWalksTheFieldsInReadingOrder) {
    seedAccount(10001, 0, "secret");
    CLoginDlg dlg(nullptr);
    whenModal(&dlg, [&] {
        // A single Tab from the number field lands on the password field.
        EXPECT_EQ(tabWalk(dlg.FindWindow(IDC_LOGIN_UIN), 1), std::vector<int>{IDC_LOGIN_PASSWORD});
        EXPECT_EQ(readingOrder(&dlg),
                  (std::vector<int>{IDC_LOGIN_UIN, IDC_LOGIN_PASSWORD, IDC_LOGIN_REMEMBER,
                                    IDC_LOGIN_INVISIBLE, IDC_LOGIN_REGISTER, IDOK, IDCANCEL}));
        expectTabFollowsReadingOrder(&dlg, "login dialog");
        click(&dlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.ShowModal(), IDCANCEL);
}

TEST_F(LoginDlgTest, RefusesATextWithoutANumberAndStaysOpen) {
    seedAccount(10001, 0, "secret");
    CLoginDlg dlg(nullptr);
    auto *account = control<wxComboBox>(&dlg, IDC_LOGIN_UIN);
    std::vector<wxString> refused;
    bool stayedOpen = true;
    whenModal(&dlg, [&] {
        // An empty text, letters and 0 each raise a box and must leave the dialog modal; only the
        // first box's text and type are checked.
        for (const char *text : {"", "abc", "0"}) {
            account->SetValue(text);
            click(&dlg, IDOK);
            stayedOpen = stayedOpen && dlg.IsModal();
        }
        // Register ends the dialog so ShowModal can return.
        click(&dlg, IDC_LOGIN_REGISTER);
    });
    EXPECT_EQ(dlg.ShowModal(), IDC_LOGIN_REGISTER);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].text, wxString::FromUTF8("请输入用户号!"));
    EXPECT_EQ(boxes.shown[0].type, MB_OK);
    // Only the seeded account stays recorded, and no folder is made for number 0.
    EXPECT_EQ(recentAccounts().size(), 1u);
    EXPECT_FALSE(fs::exists(program.path() + "/0"));
}

TEST_F(LoginDlgTest, EndsAtOnceForRegistrationWhenNoAccountWasEverRecorded) {
    CLoginDlg dlg(nullptr);
    // With no account recorded, ShowModal returns IDC_LOGIN_REGISTER without the dialog ever being
    // shown.
    EXPECT_EQ(dlg.ShowModal(), IDC_LOGIN_REGISTER);
    EXPECT_FALSE(dlg.IsShown());
}

TEST_F(LoginDlgTest, EnterInThePasswordFieldSignsIn) {
    seedAccount(10001, 0, "secret");
    CLoginDlg dlg(nullptr);
    // Should the key do nothing, the test fails instead of waiting for ever.
    wxTimer giveUp;
    // Ending with IDCANCEL makes the IDOK expectation fail rather than leave ShowModal waiting.
    giveUp.Bind(wxEVT_TIMER, [&dlg](wxTimerEvent &) { dlg.EndModal(IDCANCEL); });
    wxTimer timer;
    whenDrawn(&dlg, timer, [&] {
        auto *password = control<wxTextCtrl>(&dlg, IDC_LOGIN_PASSWORD);
        password->SetFocus();
        wxPoint centre = password->GetScreenRect().GetPosition() + wxPoint(5, 5);
        // Sends real pointer and key input through xdotool, so this test needs an X display with
        // xdotool installed; the click puts keyboard focus in the password field before "pw" is
        // typed.
        std::system(wxString::Format("xdotool mousemove --sync %d %d click 1 type --delay 20 pw",
                                     centre.x, centre.y)
                        .utf8_str());
        std::system("xdotool key Return");
        // The give-up timer starts only after the keys are sent.
        giveUp.StartOnce(5000);
    });
    EXPECT_EQ(dlg.ShowModal(), IDOK);
    EXPECT_EQ(dlg.password(), "pw");
}

// Enter clicks the button GTK gives it to at once; GTK alone would first draw the
// button pressed for a quarter of a second.
TEST_F(LoginDlgTest, EnterClicksTheButtonItReachesAtOnce) {
    seedAccount(10001, OPT_SAVE_PASSWORD, "secret");
    struct Case {
        int focused;
        unsigned key;
        int result;
    };
    // Enter on the number, the password or either box signs in; on Cancel or Register it presses
    // that button instead.
    for (Case c :
         {Case{IDC_LOGIN_UIN, GDK_KEY_Return, IDOK}, Case{IDC_LOGIN_PASSWORD, GDK_KEY_Return, IDOK},
          Case{IDC_LOGIN_PASSWORD, GDK_KEY_KP_Enter, IDOK},
          Case{IDC_LOGIN_REMEMBER, GDK_KEY_Return, IDOK},
          Case{IDC_LOGIN_INVISIBLE, GDK_KEY_Return, IDOK}, Case{IDOK, GDK_KEY_Return, IDOK},
          Case{IDCANCEL, GDK_KEY_Return, IDCANCEL},
          Case{IDC_LOGIN_REGISTER, GDK_KEY_Return, IDC_LOGIN_REGISTER}}) {
        // A fresh dialog is made for each case because ShowModal ends the previous one.
        CLoginDlg dlg(nullptr);
        auto *remember = control<wxCheckBox>(&dlg, IDC_LOGIN_REMEMBER);
        bool endedAtOnce = false;
        whenModal(&dlg, [&] {
            dlg.FindWindow(c.focused)->SetFocus();
            pressKey(&dlg, c.key);
            // Read at once after the key, with no event pumping, so a button that ends the dialog
            // only later fails.
            endedAtOnce = !dlg.IsModal();
        });
        EXPECT_EQ(dlg.ShowModal(), c.result) << "focus on " << c.focused;
        EXPECT_TRUE(endedAtOnce) << "focus on " << c.focused;
        // Enter on a box signs in without ticking it.
        EXPECT_TRUE(remember->GetValue()) << "focus on " << c.focused;
    }
}

TEST_F(LoginDlgTest, CancelEndsWithCancel) {
    seedAccount(10001, 0, "secret");
    CLoginDlg dlg(nullptr);
    whenModal(&dlg, [&] { click(&dlg, IDCANCEL); });
    EXPECT_EQ(dlg.ShowModal(), IDCANCEL);
}

TEST(LoginAgainDlg, ShowsTheNumberAndGivesTheTypedPassword) {
    UseTestPictures();
    struct Case {
        int button;
        int result;
    };
    for (Case c : {Case{IDOK, IDOK}, Case{IDCANCEL, IDCANCEL}}) {
        // The number is shown as a label, so it is found by id rather than through control<>.
        CLoginAgainDlg dlg(QID(10001, "127.0.0.1"), nullptr);
        auto *uin = wxWindow::FindWindowById(IDC_LOGIN_AGAIN_UIN, &dlg);
        ASSERT_NE(uin, nullptr);
        EXPECT_EQ(uin->GetLabel(), "10001");
        // The password is set before the dialog shows; password() is read only after OK.
        control<wxTextCtrl>(&dlg, IDC_LOGIN_AGAIN_PASSWORD)->SetValue(wxString::FromUTF8("密码"));
        wxTimer timer;
        whenDrawn(&dlg, timer, [&] {
            // One screenshot is enough, so it is taken on the OK case only.
            if (c.button == IDOK) saveWindowShot(&dlg, "login_again_dialog");
            click(&dlg, c.button);
        });
        EXPECT_EQ(dlg.ShowModal(), c.result);
        // Code page 936 bytes of the typed text.
        if (c.result == IDOK) {
            EXPECT_EQ(dlg.password(), "\xC3\xDC\xC2\xEB");
        }
    }
}

TEST(LoginAgainDlg, EnterInThePasswordBoxGivesThePasswordAtOnce) {
    UseTestPictures();
    CLoginAgainDlg dlg(QID(10001, "127.0.0.1"), nullptr);
    control<wxTextCtrl>(&dlg, IDC_LOGIN_AGAIN_PASSWORD)->SetValue("pw");
    bool endedAtOnce = false;
    whenModal(&dlg, [&] {
        // Enter with no focus set must end the dialog with IDOK before any pumping.
        pressKey(&dlg, GDK_KEY_Return);
        endedAtOnce = !dlg.IsModal();
    });
    EXPECT_EQ(dlg.ShowModal(), IDOK);
    EXPECT_TRUE(endedAtOnce);
    EXPECT_EQ(dlg.password(), "pw");
}

}  // namespace
