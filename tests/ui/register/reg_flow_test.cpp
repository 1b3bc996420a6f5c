// Registration against the test server, with the wizard driven as a user would and the
// main window's part played by a small host of the test's own (its sign-in and the account
// steps), until the account is signed in.

#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <filesystem>
#include <functional>

#include "core/records.h"
#include "core/user_files.h"
#include "tests/support/test_client.h"
#include "tests/ui/register/account_with_friends.h"
#include "tests/ui/register/reg_fixture.h"
#include "ui/main/login_model.h"
#include "ui/register/account_defaults.h"
#include "ui/register/account_defaults_model.h"
#include "ui/register/reg_control_ids.h"
#include "ui/register/reg_finish_dlg.h"
#include "ui/register/reg_mode_dlg.h"
#include "ui/register/reg_profile_pages.h"

namespace {

// Looks the control up by id through pageControl and sets its text from UTF-8 with ChangeValue,
// which in wxWidgets sends no text-changed event.
void type(CRegWizard &wizard, int id, const char *utf8) {
    pageControl<wxTextCtrl>(wizard, id)->ChangeValue(wxString::FromUTF8(utf8));
}

// Also serves as LoginModel's lookup function when the test simulates a restart.
std::string userDir(const QID &qid) {
    return std::string(theApp->GetUserDir(qid).fn_str());
}

// The main window's steps of registration and sign-in, as far as this test needs them.
class FlowTest : public RegWizardFixture, protected RegisterHost, protected SignInEvents {
protected:
    void SetUp() override {
        RegWizardFixture::SetUp();
        // The link's sign-in events come to this test through the bridge. Each test starts its own
        // server, so accounts made by one test do not carry over.
        bridge.setSignIn(this);
        startServer();
    }
    void TearDown() override {
        // Detached before the fixture drops the link, so no late sign-in event reaches a test that
        // is being torn down.
        bridge.setSignIn(nullptr);
        RegWizardFixture::TearDown();
    }

    // SignInEvents, while the wizard does not hold them: the sign-in of the account just
    // made.
    void onConnect(bool ok) override {
        // A failed connect does nothing here, so the test's wait for signedIn simply times out.
        if (ok) link->udpSession->login(link->myInfo.passwd, STATUS_ONLINE);
    }
    void onNewUIN(const QID &) override {}
    void onLoginReply(uint8_t error, uint32_t) override {
        // Any error code leaves signedIn false.
        if (error != 0) return;
        signedIn = true;
        link->myInfo.status = STATUS_ONLINE;
        // The flow decides the follow-up requests. The profile goes up only when the own profile
        // is not marked pending, so a new number uploads once and an existing number does not.
        // Each friend whose profile is asked for is counted.
        FirstLoginRequests requests = flow.onLoginSucceeded(folder);
        if (requests.uploadProfile && !ownProfilePending(folder))
            uploads += link->udpSession->updateInfo(link->myInfo, false) != 0;
        if (requests.askMyInfo) link->udpSession->getMyInfo();
        for (const QID &qid : requests.askUserInfo) {
            link->udpSession->getUserInfo(qid);
            ++profilesAsked;
        }
    }

    // RegisterHost.
    void unloadUser() override { link->unloadUser(); }
    void startResendTimer() override {}
    WizardOutcome runWizard() override { return RunRegWizard(nullptr, *link, bridge); }
    QID ownQid() override { return link->myInfo.qid; }
    void addAccount(const QID &qid) override { ::addAccount(qid); }
    std::optional<std::string> openUserFolder(const QID &qid) override {
        // Recording the folder and making it the data directory lets later saves and
        // ownProfilePending work on the same place.
        folder = userDir(qid);
        setDataDir(folder);
        return folder;
    }
    bool checkAccount() override { return true; }
    void initAccountDefaults() override {
        // Passing the program folder lets the sound paths point into it. The default replies saved
        // next are the four quick replies the first test reads back.
        applyAccountOptions(link->options, std::string(theApp->programDir.fn_str()));
        SaveDefaultReplies();
    }
    void saveOptions() override { ::saveOptions(link->options); }
    void saveUser() override { ::saveUser(link->myInfo); }
    void addContact(const QID &qid, int folderIndex) override {
        auto contact = std::make_unique<ZynContact>();
        contact->qid = qid;
        // The folder index is stored in type; the existing-number test expects folder 0.
        contact->type = static_cast<uint32_t>(folderIndex);
        ::saveContact(*contact);
        link->contacts.push_back(std::move(contact));
    }
    void saveFolders() override {}
    // Connects to the local test server; onConnect then logs in.
    void startUserAndLogon() override { link->udpSession->connect("127.0.0.1", server->port()); }

    // Runs the wizard modally; script drives it from inside its loop.
    bool registerWith(std::function<void(CRegWizard &)> script) {
        // The timer keeps firing every 100 ms during the modal loop, so ran makes sure the script
        // starts only once.
        bool ran = false;
        link->udpSession->initSession();
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
            // The timer fires inside the wizard's modal loop. Until the link knows the wizard
            // window, the tick does nothing and the next tick tries again.
            auto *wizard = dynamic_cast<CRegWizard *>(link->findWindow(WINDOW_REG_WIZARD));
            if (!wizard || ran) return;
            ran = true;
            script(*wizard);
        });
        timer.Start(100);
        // doRegister stays in the modal wizard until it closes, and its result is what the tests
        // assert.
        return flow.doRegister(*this);
    }

    RegisterFlowModel flow;
    std::string folder;
    bool signedIn = false;
    int uploads = 0;
    int profilesAsked = 0;
};

// Walks the profile pages of a new number and presses Finish once the number came.
void registerNewNumber(CRegWizard &wizard, uint16_t port, wxString &shownText) {
    // From the mode page to Basic, where the nick and the matching passwords are filled in.
    wizard.PressNext();
    type(wizard, IDC_PROFILE_NICK, "新用户");
    type(wizard, IDC_REG_PASSWORD, "pw-new");
    type(wizard, IDC_REG_CONFIRM, "pw-new");
    // Basic, then Comm, then Misc, ending on the network page.
    wizard.PressNext();
    wizard.PressNext();
    wizard.PressNext();
    pageControl<wxTextCtrl>(wizard, IDC_REG_SERVER_PORT)->ChangeValue(wxString::Format("%u", port));
    // Going to the Finish page starts the request for a new number.
    wizard.PressNext();
    // Waits up to 10 s for the page to leave Waiting, that is, for a reply or a failure.
    pumpUntil([&] { return wizard.model().display() != RegDisplay::Waiting; },
              std::chrono::milliseconds(10000));
    shownText = pageControl<wxStaticText>(wizard, IDC_REG_FINISH_TEXT)->GetLabel();
    // Once a new number is shown, Cancel is disabled, so the number cannot be thrown away.
    EXPECT_FALSE(wxWindow::FindWindowById(wxID_CANCEL, &wizard)->IsEnabled());
    // The condition is never true, so this just pumps events for 300 ms and lets the page repaint
    // before the screenshot.
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    saveWindowShot(&wizard, "reg_finish_new_number");
    wizard.PressFinish();
}

}  // namespace

TEST_F(FlowTest, EmptyProgramFolderToASignedInNewNumberListedAfterARestart) {
    wxString shown;
    ASSERT_TRUE(registerWith([&](CRegWizard &w) { registerNewNumber(w, server->port(), shown); }))
        << server->output();
    // The first number this fresh server gives out is 10001.
    EXPECT_EQ(shown, wxString::FromUTF8("您的Talvo号是10001，按完成以完成注册。"));
    EXPECT_EQ(link->myInfo.qid, QID(10001));
    EXPECT_EQ(link->myInfo.nick, "\xD0\xC2\xD3\xC3\xBB\xA7");  // 新用户
    ASSERT_TRUE(pumpUntil([&] { return signedIn; }, std::chrono::milliseconds(10000)));
    EXPECT_EQ(uploads, 1);  // the new profile goes up once
    EXPECT_FALSE(ownProfilePending(folder));

    // A restart: the login dialog's list starts with the new account.
    link.reset();
    LoginModel login(userDir, "localhost");
    ASSERT_FALSE(login.accounts().empty());
    EXPECT_EQ(login.accounts().front(), "10001");
    ZynUser stored;
    setDataDir(folder);
    ASSERT_TRUE(loadUser(stored));
    EXPECT_EQ(stored.passwd, "pw-new");
    EXPECT_LT(stored.face, 85);
    std::vector<std::string> quick;
    loadQuickReplies(quick);
    // The four quick replies are the defaults saved by initAccountDefaults.
    ASSERT_EQ(quick.size(), 4u);
    EXPECT_EQ(quick[0], "\xC5\xB6");  // 哦
    ZynOption options;
    ASSERT_TRUE(loadOptions(options));
    // The default bits from applyAccountOptions survive a save and a load.
    EXPECT_EQ(options.flags & 0x2C2Fu, 0x2C2Fu);
}

TEST_F(FlowTest, ExistingNumberBringsItsFriendsAndTheServersProfile) {
    // The account exists on the server with two friends and is logged out, ready for this computer
    // to set it up.
    AccountWithFriends account(server->port());
    TestClient &owner = account.owner;
    TestClient &first = account.first;
    TestClient &second = account.second;

    // Existing mode makes the wizard's first page ask for a number and password, and skips the
    // profile pages.
    link->registerMode = REG_MODE_EXISTING;
    bool wrongShown = false;
    ASSERT_TRUE(registerWith([&](CRegWizard &wizard) {
        type(wizard, IDC_REG_UIN, owner.id().c_str());
        type(wizard, IDC_REG_MODE_PASSWORD, "wrong");
        // Existing mode goes straight from the mode page to the network page.
        wizard.PressNext();
        pageControl<wxTextCtrl>(wizard, IDC_REG_SERVER_PORT)
            ->ChangeValue(wxString::Format("%u", server->port()));
        // Going to Finish sends the login with the wrong password.
        wizard.PressNext();
        pumpUntil([&] { return wizard.model().display() != RegDisplay::Waiting; },
                  std::chrono::milliseconds(10000));
        wrongShown = pageControl<wxStaticText>(wizard, IDC_REG_FINISH_TEXT)->GetLabel() ==
                     wxString::FromUTF8("密码错误");
        pumpUntil([] { return false; }, std::chrono::milliseconds(300));
        saveWindowShot(&wizard, "reg_finish_wrong_password");
        // Back twice goes from Finish to the network page and then to the mode page, where the
        // right password is typed.
        wizard.PressBack();
        wizard.PressBack();
        type(wizard, IDC_REG_MODE_PASSWORD, owner.password.c_str());
        wizard.PressNext();
        // Going forward to Finish again repeats the login request.
        wizard.PressNext();
        pumpUntil([&] { return wizard.model().display() != RegDisplay::Waiting; },
                  std::chrono::milliseconds(10000));
        pumpUntil([] { return false; }, std::chrono::milliseconds(300));
        saveWindowShot(&wizard, "reg_finish_downloaded");
        wizard.PressFinish();
    })) << server->output();
    EXPECT_TRUE(wrongShown);
    EXPECT_EQ(link->myInfo.qid, QID(owner.uin));
    ASSERT_EQ(link->contacts.size(), 2u);
    EXPECT_EQ(link->contacts.front()->qid, QID(first.uin));
    EXPECT_EQ(link->contacts.back()->qid, QID(second.uin));
    EXPECT_EQ(link->contacts.front()->type, 0u);  // folder 0
    // The pending mark keeps the first sign-in from uploading a blank profile over the server's
    // one.
    EXPECT_TRUE(ownProfilePending(folder));

    ASSERT_TRUE(pumpUntil([&] { return signedIn; }, std::chrono::milliseconds(10000)));
    // Sign-in asks for the profile of both friends, and uploads nothing.
    EXPECT_EQ(profilesAsked, 2);
    EXPECT_EQ(uploads, 0);
    // The server's profile arrives into the own record.
    ASSERT_TRUE(pumpUntil([&] { return link->myInfo.nick == "ownernick"; },
                          std::chrono::milliseconds(10000)));
    // Clearing the mark by hand checks that ownProfilePending follows setOwnProfilePending.
    setOwnProfilePending(folder, false);
    EXPECT_FALSE(ownProfilePending(folder));

    // Nothing blank went up: the server still has the owner's profile.
    owner.login();
    owner.request("myinfo");
    EXPECT_NE(owner.expect("onMyInfo nick=ownernick"), "");
}
