// The main window's registration against the test server: from an empty program
// folder through the wizard to a signed-in main window, and an existing number with its
// friends set up on this computer.

#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "core/link.h"
#include "core/user_files.h"
#include "tests/support/fake_data_protection.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/fake_resolver.h"
#include "tests/support/fake_sound_player.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_client.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "tests/ui/register/account_with_friends.h"
#include "ui/app/zyn_app.h"
#include "ui/main/login_model.h"
#include "ui/main/zyn_dlg.h"
#include "ui/register/account_defaults.h"
#include "ui/register/reg_mode_dlg.h"
#include "ui/register/reg_profile_pages.h"
#include "ui/register/reg_wizard.h"
#include "ui/register/register_flow_model.h"
#include "ui/register/register_windows.h"
#include "ui/widgets/zynet_ctrl.h"
#include "ui/widgets/zynet_model.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void type(CRegWizard &wizard, int id, const std::string &utf8) {
    auto *edit = dynamic_cast<wxTextCtrl *>(wizard.GetActivePage()->FindWindow(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->ChangeValue(wxString::FromUTF8(utf8));
}

std::string userDir(const QID &qid) {
    return std::string(theApp->GetUserDir(qid).fn_str());
}

// An empty program folder (the pictures of the shared test folder, the built pick
// lists) and a test server; the wizard points at the server's port.
class MainWindowRegisterTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        InstallRegistration();
        savedProgramDir = theApp->programDir;
        for (const auto &entry : fs::directory_iterator(std::string(savedProgramDir.fn_str()))) {
            const std::string name = entry.path().filename().string();
            bool account = name.find_first_not_of("0123456789") == std::string::npos;
            if (entry.is_directory() && name != "config" && name != "data" && !account)
                fs::create_directory_symlink(entry.path(), fs::path(program.path()) / name);
        }
        fs::copy(std::string(builtProgramDir().fn_str()) + "data", program.path() + "/data");
        theApp->programDir = wxString(program.path()) + "/";
        fs::create_directories(program.path() + "/config");
        setConfigDir(program.path() + "/config/");
        resolver.addresses["localhost"] = 0x7F000001;
        server = std::make_unique<ServerProcess>(TALVO_SERVER_PATH, std::vector<std::string>{});
        ASSERT_TRUE(server->waitUntilListening()) << server->output();
    }
    void TearDown() override {
        if (main) main->Destroy();
        pumpPending();
        theApp->programDir = savedProgramDir;
    }

    // Signs in through the login dialog, which asks for the wizard at once while no
    // account is recorded; script drives the wizard once it is open.
    bool signInThroughWizard(std::function<void(CRegWizard &)> script) {
        main = new CZynDlg();
        bool ran = false;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
            auto *wizard =
                dynamic_cast<CRegWizard *>(main->GetLink().findWindow(WINDOW_REG_WIZARD));
            if (!wizard || ran) return;
            ran = true;
            script(*wizard);
        });
        timer.Start(100);
        return main->DoLogin();
    }
    void leaveNetworkPage(CRegWizard &wizard) {
        type(wizard, 1001, std::to_string(server->port()));
        wizard.PressNext();
        pumpUntil([&] { return wizard.model().display() != RegDisplay::Waiting; }, 10s);
    }
    // Through the wizard's pages for a new number with the password "pw-new".
    void askNewNumber(CRegWizard &wizard, const std::string &nick) {
        wizard.PressNext();
        type(wizard, IDC_PROFILE_NICK, nick);
        type(wizard, IDC_REG_PASSWORD, "pw-new");
        type(wizard, IDC_REG_CONFIRM, "pw-new");
        wizard.PressNext();
        wizard.PressNext();
        wizard.PressNext();
        leaveNetworkPage(wizard);
        wizard.PressFinish();
    }
    bool signedIn() { return main->IsShown() && main->GetLink().myInfo.status == STATUS_ONLINE; }

    TempFolder program;
    wxString savedProgramDir;
    FakeDataProtection protection;
    FakeResolver resolver;
    FakeMessageBoxes boxes;
    FakeSoundPlayer sounds;
    std::unique_ptr<ServerProcess> server;
    CZynDlg *main = nullptr;
};

}  // namespace

TEST_F(MainWindowRegisterTest, EmptyFolderToASignedInNewNumberFirstInTheListAfterARestart) {
    ASSERT_TRUE(signInThroughWizard([&](CRegWizard &wizard) { askNewNumber(wizard, "新用户"); }))
        << server->output();
    ASSERT_TRUE(pumpUntil([&] { return signedIn(); }, 10s)) << server->output();
    EXPECT_EQ(main->GetLink().myInfo.qid, QID(10001));
    EXPECT_EQ(main->contactList().model().getFolderCount(), 5);
    pumpUntil([] { return false; }, 300ms);
    saveWindowShot(main, "main_after_registration");

    // A restart: the account is first in the login dialog's list, and its record loads.
    main->Close();
    main = nullptr;
    pumpPending();
    LoginModel login(userDir, "localhost");
    ASSERT_FALSE(login.accounts().empty());
    EXPECT_EQ(login.accounts().front(), "10001");
}

TEST_F(MainWindowRegisterTest, ExistingNumberBringsTwoFriendsIntoFolderZeroAndTheServersProfile) {
    AccountWithFriends account(server->port());
    TestClient &owner = account.owner;
    TestClient &first = account.first;
    TestClient &second = account.second;

    ASSERT_TRUE(signInThroughWizard([&](CRegWizard &wizard) {
        auto *existing = dynamic_cast<wxRadioButton *>(
            wizard.GetActivePage()->FindWindow(IDC_REG_EXISTING_NUMBER));
        existing->SetValue(true);
        type(wizard, IDC_REG_UIN, owner.id());
        type(wizard, IDC_REG_MODE_PASSWORD, owner.password);
        wizard.PressNext();
        leaveNetworkPage(wizard);
        wizard.PressFinish();
    })) << server->output();
    ASSERT_TRUE(pumpUntil([&] { return signedIn(); }, 10s)) << server->output();
    ZynLink &link = main->GetLink();
    EXPECT_EQ(link.myInfo.qid, QID(owner.uin));
    ZynetModel &list = main->contactList().model();
    ASSERT_TRUE(pumpUntil([&] { return list.getContact(0, 1) != nullptr; }, 5s));
    std::set<uint32_t> friends{list.getContact(0, 0)->qid.uin, list.getContact(0, 1)->qid.uin};
    EXPECT_EQ(friends, (std::set<uint32_t>{first.uin, second.uin}));
    // The own profile becomes the server's, and the friends' profiles arrive.
    ASSERT_TRUE(pumpUntil([&] { return link.myInfo.nick == "ownernick"; }, 10s));
    EXPECT_FALSE(ownProfilePending(userDir(QID(owner.uin))));
    ASSERT_TRUE(pumpUntil([&] { return list.getContact(0, 0)->nick != ""; }, 10s));
    pumpUntil([] { return false; }, 300ms);
    saveWindowShot(main, "main_after_existing_number");

    // Nothing blank went up: the server still has the owner's own profile.
    main->Close();
    main = nullptr;
    pumpPending();
    owner.login();
    owner.request("myinfo");
    EXPECT_NE(owner.expect("onMyInfo nick=ownernick"), "");
}

// A new number whose first login never came back, then another account on this
// computer: its login is no new account's, so it neither uploads its profile nor asks
// for the server's.
TEST_F(MainWindowRegisterTest, AnotherAccountAfterAnUnfinishedRegistrationIsNoNewAccount) {
    AccountWithFriends account(server->port());
    TestClient &owner = account.owner;
    ASSERT_TRUE(signInThroughWizard([&](CRegWizard &wizard) { askNewNumber(wizard, "new"); }))
        << server->output();
    // Its login reply has not been handled yet.
    main->UnloadUser();

    // The owner's account as this computer keeps it, with a nick of its own.
    setDataDir(userDir(QID(owner.uin)));
    ZynOption options;
    options.setAccountDefaults(program.path() + "/");
    options.host = "127.0.0.1";
    options.port = server->port();
    ASSERT_TRUE(saveOptions(options));
    ZynUser user;
    user.qid = QID(owner.uin);
    user.passwd = owner.password;
    user.nick = "local";
    ASSERT_TRUE(saveUser(user));
    ZynetModel folders(realTimers());
    for (const std::string &name : DefaultFolderNames()) folders.addFolder(name);
    ASSERT_TRUE(saveFolders(folders));
    folders.removeAllFolders();
    addAccount(QID(owner.uin));
    ASSERT_EQ(main->session().signIn(QID(owner.uin), owner.password), SignInOutcome::SignedIn);
    ASSERT_TRUE(pumpUntil([&] { return signedIn(); }, 10s)) << server->output();
    pumpUntil([] { return false; }, 1s);
    EXPECT_EQ(main->GetLink().myInfo.nick, "local");  // the server's copy was not asked for
    main->Close();
    main = nullptr;
    pumpPending();
    owner.login();
    owner.request("myinfo");
    EXPECT_NE(owner.expect("onMyInfo nick=ownernick"), "");  // nor overwritten
}
