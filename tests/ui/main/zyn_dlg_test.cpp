// The main window against the test server, with headless clients as the user's friends.
#include "ui/main/zyn_dlg.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "core/db_stream.h"
#include "core/group.h"
#include "core/history_reader.h"
#include "core/link.h"
#include "core/plugin.h"
#include "core/storage.h"
#include "core/storage_journal.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "core/zyn_window.h"
#include "platform/child_process.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "platform/resolver.h"
#include "res/strings.h"
#include "tests/support/fake_data_protection.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/fake_popup_menus.h"
#include "tests/support/fake_resolver.h"
#include "tests/support/fake_sound_player.h"
#include "tests/support/server_process.h"
#include "tests/support/slot_recorder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_client.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/command_routes.h"
#include "ui/app/list_click.h"
#include "ui/app/main_command_ids.h"
#include "ui/app/reader_wait.h"
#include "ui/app/waiting_windows.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/chat/send_msg_dlg.h"
#include "ui/contacts/contact_command_ids.h"
#include "ui/contacts/contact_commands.h"
#include "ui/contacts/del_friend_dlg.h"
#include "ui/desktop/desktop_parts.h"
#include "ui/desktop/tray_behaviour.h"
#include "ui/groups/group_control_ids.h"
#include "ui/groups/group_info_dlg.h"
#include "ui/groups/group_msg_dlg.h"
#include "ui/main/login_again_dlg.h"
#include "ui/main/login_dlg.h"
#include "ui/main/main_control_ids.h"
#include "ui/main/notify_wnd.h"
#include "ui/options/sys_option_dlg.h"
#include "ui/register/reg_wizard.h"
#include "ui/register/register_windows.h"
#include "ui/widgets/button_st.h"
#include "ui/widgets/msg_edit.h"
#include "ui/widgets/zynet_ctrl.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Types the password into the login dialog (on the account it opens on) and signs in.
void signInWith(const std::string &password, const wxString &shot = wxString(),
                const wxString &account = wxString()) {
    whenModalOf<CLoginDlg>([password, shot, account](CLoginDlg &login) {
        if (!account.empty()) control<wxComboBox>(&login, IDC_LOGIN_UIN)->SetValue(account);
        control<wxTextCtrl>(&login, IDC_LOGIN_PASSWORD)->SetValue(password);
        if (!shot.empty()) {
            pumpUntil([] { return false; }, 300ms);
            saveWindowShot(&login, shot);
        }
        click(&login, IDOK);
    });
}

// The desktop parts as far as the unread queue uses them: whether the tray flashes.
class FlashRecorder : public DesktopParts {
public:
    explicit FlashRecorder(bool &flashing) : flashing_(flashing) {}
    void startTrayFlash() override { flashing_ = true; }
    void stopTrayFlash() override { flashing_ = false; }

private:
    bool &flashing_;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        savedProgramDir = theApp->programDir;
        // The pictures of the shared test folder, the accounts in a folder of its own.
        for (const auto &entry : fs::directory_iterator(std::string(savedProgramDir.fn_str()))) {
            const std::string name = entry.path().filename().string();
            bool account = name.find_first_not_of("0123456789") == std::string::npos;
            if (entry.is_directory() && name != "config" && !account)
                fs::create_directory_symlink(entry.path(),
                                             fs::path(program.path()) / entry.path().filename());
        }
        theApp->programDir = wxString(program.path()) + "/";
        fs::create_directories(program.path() + "/config");
        setConfigDir(program.path() + "/config/");
        resolver.addresses["localhost"] = 0x7F000001;

        server = std::make_unique<ServerProcess>(TALVO_SERVER_PATH, serverArgs);
        ASSERT_TRUE(server->waitUntilListening()) << server->output();
        alice = std::make_unique<TestClient>("alice", server->port());
        bob = std::make_unique<TestClient>("bob", server->port());
        alice->registerAccount();
        bob->registerAccount();
        {
            // The user's account on the server, with both as friends.
            TestClient user("user", server->port());
            user.registerAccount();
            uin = user.uin;
            password = user.password;
            user.login();
            alice->login();
            bob->login();
            user.befriend(*alice);
            user.befriend(*bob);
            user.send("logout");
        }
        alice->expect("onUserOffline " + std::to_string(uin));
        bob->send("logout");
        seedAccount();
    }
    void TearDown() override {
        // A notice still sliding would outlive its test and stand in the next one's way.
        if (CNotifyWnd::activeNotifyWnd) CNotifyWnd::activeNotifyWnd->Destroy();
        if (main) main->Destroy();
        pumpPending();
        theApp->programDir = savedProgramDir;
    }

    // The account as setting up an existing number on this computer leaves it.
    void seedAccount(uint32_t flags = OPT_ONLINE_NOTIFY | OPT_SOUND) {
        seedLocalAccount(uin, password, {alice.get(), bob.get()}, flags);
    }
    void seedLocalAccount(uint32_t number, const std::string &passwd,
                          const std::vector<TestClient *> &friends, uint32_t flags) {
        std::string folder(theApp->GetUserDir(QID(number)).fn_str());
        setDataDir(folder);
        ZynOption options;
        options.setAccountDefaults(program.path() + "/");
        options.flags = flags;
        options.host = "127.0.0.1";
        options.port = server->port();
        ASSERT_TRUE(saveOptions(options));
        ZynUser user;
        user.qid = QID(number);
        user.passwd = passwd;
        user.nick = "user";
        ASSERT_TRUE(saveUser(user));
        ZynetModel layout(realTimers());
        std::vector<std::unique_ptr<ZynContact>> contacts;
        for (int id : {104, 109, 551, 105, 106}) layout.addFolder(textToGbk(StringFromId(id)));
        for (TestClient *peer : friends) {
            auto contact = std::make_unique<ZynContact>();
            contact->qid = QID(peer->uin);
            contact->nick = peer->name;
            contact->face = peer == alice.get() ? 3 : 7;
            contact->flags = CF_NOTIFY_ONLINE;
            ASSERT_TRUE(saveContact(*contact));
            layout.insertContact(0, contact.get());
            contacts.push_back(std::move(contact));
        }
        ASSERT_TRUE(saveFolders(layout));
        layout.removeAllFolders();
        addAccount(QID(number));
    }

    ZynContact *listed(int index) { return main->contactList().model().getContact(0, index); }
    wxString statusText() { return main->button(IDC_STATUS)->GetLabel(); }
    bool signedIn() { return main->IsShown() && main->GetLink().myInfo.status != STATUS_OFFLINE; }

    // What the test server starts with.
    std::vector<std::string> serverArgs;
    TempFolder program;
    wxString savedProgramDir;
    FakeDataProtection protection;
    FakeResolver resolver;
    FakeMessageBoxes boxes;
    FakeSoundPlayer sounds;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<TestClient> alice;
    std::unique_ptr<TestClient> bob;
    uint32_t uin = 0;
    std::string password;
    CZynDlg *main = nullptr;
};

TEST_F(MainWindowTest, SignsInAndFollowsTheFriends) {
    main = new CZynDlg();
    EXPECT_FALSE(main->IsShown());
    signInWith(password, "main_login_dialog");
    ASSERT_TRUE(main->DoLogin());
    ASSERT_TRUE(pumpUntil([&] { return signedIn(); }, 10s));
    EXPECT_EQ(statusText(), wxString::FromUTF8("在线"));

    // The online list after the login: alice (online) before bob (offline).
    ASSERT_TRUE(pumpUntil([&] { return listed(0) && listed(0)->status == STATUS_ONLINE; }, 10s));
    EXPECT_EQ(listed(0)->qid.uin, alice->uin);
    EXPECT_EQ(listed(1)->qid.uin, bob->uin);
    EXPECT_EQ(listed(1)->status, uint32_t(STATUS_OFFLINE));
    // No pop-up for friends already online.
    EXPECT_EQ(CNotifyWnd::activeNotifyWnd, nullptr);
    pumpUntil([] { return false; }, 300ms);
    saveWindowShot(main, "main_signed_in");

    // Bob comes online: after alice by name among the online, with a pop-up that
    // leaves the focus where it was.
    wxWindow *focus = wxWindow::FindFocus();
    bob->login();
    ASSERT_TRUE(pumpUntil([&] { return listed(1)->status == STATUS_ONLINE; }, 10s));
    ASSERT_TRUE(pumpUntil([] { return CNotifyWnd::activeNotifyWnd != nullptr; }, 5s));
    EXPECT_EQ(wxWindow::FindFocus(), focus);
    EXPECT_FALSE(sounds.played.empty());
    pumpUntil([] { return false; }, 800ms);
    if (CNotifyWnd::activeNotifyWnd)
        saveWindowShot(CNotifyWnd::activeNotifyWnd, "main_online_popup");

    // Alice goes away: sorted after the online bob.
    alice->send("status 2");
    ASSERT_TRUE(pumpUntil([&] { return listed(1)->qid.uin == alice->uin; }, 10s));
    EXPECT_EQ(listed(1)->status, uint32_t(STATUS_AWAY));
    // Alice leaves: offline.
    alice->send("logout");
    ASSERT_TRUE(pumpUntil([&] { return listed(1)->status == STATUS_OFFLINE; }, 10s));

    // Signing out and in again keeps it working.
    main->SetOffline();
    EXPECT_EQ(statusText(), wxString::FromUTF8("离线"));
    EXPECT_EQ(listed(0)->status, uint32_t(STATUS_OFFLINE));
    bob->expect("onUserOffline " + std::to_string(uin));
    main->SetOnline();
    ASSERT_TRUE(pumpUntil([&] { return signedIn() && listed(0)->status == STATUS_ONLINE; }, 10s));
    EXPECT_EQ(listed(0)->qid.uin, bob->uin);

    // Closing the main window signs the user out.
    main->Close();
    main = nullptr;
    pumpPending();
    bob->expect("onUserOffline " + std::to_string(uin));
}

TEST_F(MainWindowTest, ChangeUserToADamagedAccountAnsweredNoLeavesAnEmptyList) {
    main = new CZynDlg();
    signInWith(password);
    ASSERT_TRUE(main->DoLogin());
    ASSERT_TRUE(pumpUntil([&] { return signedIn() && listed(0); }, 10s));

    // A second account whose options record is missing.
    std::string damaged(theApp->GetUserDir(QID(uin + 1000)).fn_str());
    setDataDir(damaged);
    ZynUser user;
    user.qid = QID(uin + 1000);
    user.passwd = "pw";
    ASSERT_TRUE(saveUser(user));
    addAccount(user.qid);

    boxes.answers = {IDNO};
    signInWith("pw", wxString(), wxString::Format("%u", uin + 1000));
    EXPECT_FALSE(main->DoLogin());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 534);
    EXPECT_EQ(main->contactList().model().getItemCount(0), 0);
    EXPECT_TRUE(main->GetLink().contacts.empty());
    EXPECT_TRUE(main->IsShown());
    // The previous user signed out on the way.
    alice->expect("onUserOffline " + std::to_string(uin));
    main->contactList().Refresh();
    pumpUntil([] { return false; }, 200ms);
}

// A damaged history no longer keeps the user out. One the checking reader dies on is put
// aside and the user signs in with an empty history; one it can salvage is rebuilt. The
// box says where the damaged file is kept, and for a salvaged one how many messages the
// history still holds.
TEST_F(MainWindowTest, ADamagedHistoryIsPutAsideOrSalvagedAndTheBoxSaysWhere) {
    struct Case {
        const char *name;
        bool readerDies;
        int box;
        const char *shot;
    };
    const Case cases[] = {{"reader dies", true, 681, "history_set_aside_box"},
                          {"salvaged", false, 680, "history_salvaged_box"}};
    const std::string folder(theApp->GetUserDir(QID(uin)).fn_str());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged(40000, '\x5a');
        if (!c.readerDies) {
            setDataDir(folder);
            ZynMsg msg;
            msg.qid = QID(10002);
            for (int i = 0; i < 200; ++i) {
                msg.text = "message " + std::to_string(i) + std::string(300, '.');
                ASSERT_TRUE(saveMsg(msg));
            }
            std::vector<std::string> keys;
            ASSERT_TRUE(loadMsgKeys(keys));  // closes msg.db
            setDataDir(std::string());
            std::ifstream whole(folder + "msg.db", std::ios::binary);
            damaged = std::string(std::istreambuf_iterator<char>(whole), {});
            damaged.resize(damaged.size() * 2 / 3);
        }
        std::ofstream(folder + "msg.db", std::ios::binary) << damaged;
        // The reader dies on the history; user.db it checks as ever.
        const std::string dies = program.path() + "/dies.sh";
        std::ofstream(dies) << "#!/bin/sh\n[ \"$1\" = check ] && kill -SEGV $$\nexec "
                            << TALVO_HISTORY_READER_PATH << " \"$@\"\n";
        fs::permissions(dies, fs::perms::owner_all);
        setHistoryReaderPath(c.readerDies ? dies : TALVO_HISTORY_READER_PATH);
        boxes.shown.clear();

        main = new CZynDlg();
        signInWith(password);
        ASSERT_TRUE(main->DoLogin());
        setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
        ASSERT_TRUE(pumpUntil([&] { return signedIn() && listed(0); }, 10s));
        ASSERT_EQ(boxes.shown.size(), 1u);
        const std::string kept = folder + (c.readerDies ? "msg.db.damaged" : "msg.db.damaged-2");
        EXPECT_EQ(boxes.shown[0].textId, c.box);
        EXPECT_TRUE(boxes.shown[0].text.Contains(wxString(kept.c_str(), *wxConvFileName)));
        std::ifstream in(kept, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == damaged);
        if (!c.readerDies) {
            std::list<std::unique_ptr<ZynMsg>> left;
            const QID party(10002);
            loadMsgs(&party, left, 0);
            EXPECT_FALSE(left.empty());
            EXPECT_TRUE(boxes.shown[0].text.Contains(" " + std::to_string(left.size()) + " "));
        }

        // The same box as the user sees it.
        setMessageBoxes(nullptr);
        std::function<void()> look = [&] {
            for (wxWindow *window : wxTopLevelWindows) {
                auto *box = dynamic_cast<wxDialog *>(window);
                if (!box || !box->IsModal()) continue;
                pumpUntil([] { return false; }, 300ms);
                saveWindowShot(box, c.shot);
                box->EndModal(wxID_OK);
                return;
            }
            wxTheApp->CallAfter(look);
        };
        wxTheApp->CallAfter(look);
        messageBoxes().show(boxes.shown[0]);
        setMessageBoxes(&boxes);
        main->Close();
        main = nullptr;
        pumpPending();
    }
}

// Without its checking reader the program opens no account's databases: the box names
// the missing program, no user signs in and nothing of the account moves.
TEST_F(MainWindowTest, WithoutTheCheckingReaderTheBoxNamesItAndNoUserSignsIn) {
    const std::string folder(theApp->GetUserDir(QID(uin)).fn_str());
    std::ifstream in(folder + "user.db", std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(in), {}};
    const std::string missing = program.path() + "/talvo-history-reader";
    setHistoryReaderPath(missing);
    main = new CZynDlg();
    signInWith(password);
    EXPECT_FALSE(main->DoLogin());
    setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 730);
    EXPECT_TRUE(boxes.shown[0].text.Contains(missing));
    EXPECT_FALSE(main->session().userLoaded());
    std::ifstream after(folder + "user.db", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(after), {}) == before);
    EXPECT_FALSE(fs::exists(folder + "user.db.damaged"));
}

// A check that runs long shows that it runs, and goes when it ends.
TEST_F(MainWindowTest, ALongCheckShowsThatItRuns) {
    const std::string progress = program.path() + "/progress.frame";
    std::ofstream(progress, std::ios::binary) << historyProgressFrame(1);
    const std::string slow = program.path() + "/slow.sh";
    // Slow on the sign-in's check of user.db, reporting progress as it goes.
    std::ofstream(slow) << "#!/bin/sh\n[ \"$1\" = check-user ] && for i in $(seq 18); do cat "
                        << progress << "; sleep 0.1; done\nexec " << TALVO_HISTORY_READER_PATH
                        << " \"$@\"\n";
    fs::permissions(slow, fs::perms::owner_all);
    // Looks at the dialog the program shows while it waits.
    struct Watching final : ChildWait {
        void waiting(int waitedMs) override {
            ReaderWait().waiting(waitedMs);
            for (wxWindow *window : wxTopLevelWindows) {
                auto *dialog = dynamic_cast<wxProgressDialog *>(window);
                if (!dialog || !dialog->IsShown() || waitedMs < 1500 || shown) continue;
                shown = true;
                saveWindowShot(dialog, "account_check_progress");
            }
        }
        void ended() override { ReaderWait().ended(); }
        bool shown = false;
    } watching;
    setChildWait(&watching);
    setHistoryReaderPath(slow);
    main = new CZynDlg();
    signInWith(password);
    const bool signedInNow = main->DoLogin();
    setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
    setChildWait(nullptr);
    EXPECT_TRUE(signedInNow);
    EXPECT_TRUE(watching.shown);
    for (wxWindow *window : wxTopLevelWindows) {
        EXPECT_EQ(dynamic_cast<wxProgressDialog *>(window), nullptr);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowTest, CancelledChangeUserKeepsTheUsersFolder) {
    main = new CZynDlg();
    signInWith(password);
    ASSERT_TRUE(main->DoLogin());
    ASSERT_TRUE(pumpUntil([&] { return signedIn(); }, 10s));
    const std::string folder(theApp->GetUserDir(QID(uin)).fn_str());
    ASSERT_EQ(dataDir(), folder);

    // Another account, chosen in the dialog, then the dialog cancelled.
    std::string other(theApp->GetUserDir(QID(uin + 2000)).fn_str());
    setDataDir(other);
    ZynOption options;
    ASSERT_TRUE(saveOptions(options));
    addAccount(QID(uin + 2000));
    setDataDir(folder);
    whenModalOf<CLoginDlg>([](CLoginDlg &login) {
        auto *account = control<wxComboBox>(&login, IDC_LOGIN_UIN);
        account->SetSelection(0);
        wxCommandEvent chosen(wxEVT_COMBOBOX, account->GetId());
        chosen.SetEventObject(account);
        chosen.SetInt(0);
        account->ProcessWindowEvent(chosen);
        click(&login, IDCANCEL);
    });
    EXPECT_FALSE(main->DoLogin());
    EXPECT_EQ(dataDir(), folder);
    EXPECT_TRUE(signedIn());
}

TEST_F(MainWindowTest, RefusedLoginShowsItsBoxAfterTheReplyWasHandled) {
    // The password stored here is not the one the server knows.
    std::string folder(theApp->GetUserDir(QID(uin)).fn_str());
    setDataDir(folder);
    ZynUser user;
    ASSERT_TRUE(loadUser(user));
    user.passwd = "stale";
    ASSERT_TRUE(saveUser(user));

    main = new CZynDlg();
    signInWith("stale");
    ASSERT_TRUE(main->DoLogin());
    ASSERT_TRUE(pumpUntil([&] { return !boxes.shown.empty(); }, 10s));
    EXPECT_EQ(boxes.shown[0].textId, 117);
    EXPECT_EQ(statusText(), wxString::FromUTF8("离线"));
    // No tray icon shows here: the window stays on the screen to sign in again from.
    EXPECT_TRUE(main->IsShown());
    EXPECT_FALSE(main->session().resendTimer().isRunning());
}

TEST_F(MainWindowTest, AccountOpenInAnotherProgramIsRefusedWithABox) {
    TestClient other("other", server->port(), {"--home", program.path()});
    other.expect("onConnect 1");
    other.uin = uin;
    other.password = password;
    other.login();

    main = new CZynDlg();
    signInWith(password);
    EXPECT_FALSE(main->DoLogin());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 567);
    EXPECT_FALSE(main->IsShown());
}

TEST_F(MainWindowTest, ButtonsCarryTheirIconsAndTips) {
    main = new CZynDlg();
    const int ids[] = {IDC_ABOUT,  ID_MAIN_WEBCODE, IDC_SEARCH, IDC_WEBSITE,
                       IDC_SYSMSG, IDC_MAIN_MENU,   IDC_STATUS};
    for (int id : ids) {
        SCOPED_TRACE(id);
        CButtonST *button = main->button(id);
        ASSERT_NE(button, nullptr);
        EXPECT_NE(button->GetToolTipText(), "");
        EXPECT_GT(button->GetSize().x, 0);
        // The main menu's button shows its text only.
        if (id != IDC_MAIN_MENU) {
            EXPECT_TRUE(button->GetIcon().IsOk());
        }
    }
    EXPECT_EQ(main->button(IDC_SYSMSG)->GetLabel(), wxString::FromUTF8("消 息"));
    EXPECT_EQ(main->button(IDC_STATUS)->GetLabel(), wxString::FromUTF8("离线"));
    EXPECT_EQ(main->contactList().GetId(), IDC_CONTACT_LIST);
}

// Sized by the user or docked, the window lays out its list and buttons again.
TEST_F(MainWindowTest, ListAndButtonsFollowTheWindowsSize) {
    main = new CZynDlg();
    main->Show();
    for (wxSize client : {wxSize(260, 700), wxSize(180, 450)}) {
        main->SetClientSize(client);
        pumpUntil([&] { return main->GetClientSize() == client; }, 2s);
        ASSERT_EQ(main->GetClientSize(), client);
        EXPECT_EQ(main->contactList().GetSize().x, client.x);
        const wxRect status = main->button(IDC_STATUS)->GetRect();
        EXPECT_EQ(status.GetRight() + 1, client.x);
        EXPECT_EQ(status.GetBottom() + 1, client.y);
    }
    pumpPending();
    saveWindowShot(main, "main_resized");
}

TEST_F(MainWindowTest, EscapeAndEnterLeaveTheWindowOpen) {
    main = new CZynDlg();
    main->Show();
    for (int key : {WXK_ESCAPE, WXK_RETURN}) {
        wxKeyEvent press(wxEVT_CHAR_HOOK);
        press.m_keyCode = key;
        press.SetEventObject(main);
        main->ProcessWindowEvent(press);
        pumpPending();
        EXPECT_TRUE(main->IsShown()) << key;
        EXPECT_FALSE(main->IsBeingDeleted()) << key;
    }
}

TEST_F(MainWindowTest, LoadsThePluginsFolderWhenMadeAndSkipsABrokenDescriptionQuietly) {
    // The test folder's own plug-ins stay out of this one.
    const fs::path plugins = fs::path(program.path()) / "plugins";
    fs::remove(plugins);
    fs::create_directories(plugins);
    std::ofstream(plugins / "main_whiteboard.ini") << "[main_whiteboard]\nserver = true\n";
    std::ofstream(plugins / "main_broken.ini") << "[main_broken]\nname = Names no program\n";
    main = new CZynDlg();
    EXPECT_NE(findPlugin("main_whiteboard"), nullptr);
    EXPECT_EQ(findPlugin("main_broken"), nullptr);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowTest, OptionsAppliedToCaptionTrayAndList) {
    main = new CZynDlg();
    ZynLink &link = main->GetLink();
    link.myInfo.qid = QID(uin);
    link.options.flags = OPT_TRAY_ICON | OPT_ONLINE_ONLY | OPT_ALWAYS_ON_TOP;
    main->ApplyOptions();
    EXPECT_EQ(main->GetTitle(), wxString::Format("%u", uin));
    EXPECT_TRUE(main->trayIcon().created());
    EXPECT_EQ(main->trayIcon().tip(), wxString::Format("ui_tests %u", uin));
    EXPECT_TRUE(main->trayIcon().icon().IsOk());
    EXPECT_TRUE(main->contactList().model().isOnlineOnly());
    EXPECT_TRUE(main->HasFlag(wxSTAY_ON_TOP));

    link.options.flags = 0;
    main->ApplyOptions();
    EXPECT_FALSE(main->trayIcon().created());
    EXPECT_FALSE(main->contactList().model().isOnlineOnly());
    EXPECT_FALSE(main->HasFlag(wxSTAY_ON_TOP));
}

// Applying options (the options sheet's OK) leaves the tray flashing while a message
// waits.
TEST_F(MainWindowTest, ApplyingOptionsKeepsTheTrayFlashingWhileAMessageWaits) {
    main = new CZynDlg();
    ZynLink &link = main->GetLink();
    link.myInfo.qid = QID(uin);
    link.options.flags = OPT_TRAY_ICON;
    main->ApplyOptions();
    auto waiting = std::make_unique<ZynMsg>();
    waiting->type = MSG_ADDED;
    waiting->qid = QID(alice->uin);
    main->QueueMsg(std::move(waiting));
    const TrayIcon &tray = main->trayIcon();
    auto flashed = [&] { return tray.icon().IsSameAs(main->icons().sysMsg); };
    auto dark = [&] { return tray.icon().IsSameAs(main->icons().blank); };
    ASSERT_TRUE(pumpUntil(flashed, 2s));

    main->ApplyOptions();
    EXPECT_FALSE(flashed());  // the status picture for a moment
    EXPECT_TRUE(pumpUntil(dark, 2s));
    EXPECT_TRUE(pumpUntil(flashed, 2s));
}

}  // namespace

TEST_F(MainWindowTest, QuittingDuringABurstKeepsTheListAndStoresNothingTwice) {
    main = new CZynDlg();
    signInWith(password);
    ASSERT_TRUE(main->DoLogin());
    ASSERT_TRUE(pumpUntil([&] { return signedIn(); }, 10s));
    constexpr int kBurst = 60;
    for (int i = 0; i < kBurst; ++i)
        alice->send("msg " + std::to_string(uin) + " burst " + std::to_string(i));
    // The first is handled; the others wait in the socket when the window closes.
    ASSERT_TRUE(pumpUntil([&] { return !main->GetLink().pendingMsgs.empty(); }, 10s));
    std::this_thread::sleep_for(300ms);
    main->Close();
    main = nullptr;
    pumpUntil([] { return false; }, 500ms);

    // Signed in again: both friends where they were, and every message stored once.
    main = new CZynDlg();
    signInWith(password);
    ASSERT_TRUE(main->DoLogin());
    ASSERT_TRUE(pumpUntil([&] { return signedIn(); }, 10s));
    EXPECT_EQ(main->contactList().model().getItemCount(0), 2);
    EXPECT_EQ(main->contactList().model().getItemCount(3), 0) << "a friend became a stranger";
    const QID from(alice->uin);
    std::map<std::string, int> stored;
    auto loadStored = [&] {
        stored.clear();
        std::list<std::unique_ptr<ZynMsg>> msgs;
        loadMsgs(&from, msgs, 0);
        for (const auto &msg : msgs) ++stored[msg->text];
        return msgs.size();
    };
    ASSERT_TRUE(pumpUntil([&] { return loadStored() >= kBurst; }, 15s)) << stored.size();
    pumpUntil([] { return false; }, 1500ms);
    EXPECT_EQ(loadStored(), size_t{kBurst});
    for (const auto &[text, count] : stored) EXPECT_EQ(count, 1) << text;
}

// Answers one name only when the test lets it, as a slow name server would.
class HeldResolver : public Resolver {
public:
    std::optional<uint32_t> resolveIPv4(const std::string &) override {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return released_; });
        return address_;
    }
    void release(std::optional<uint32_t> address) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            address_ = address;
            released_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    std::optional<uint32_t> address_;
};

TEST_F(MainWindowTest, ASendMadeWhileTheServerIsLookedUpIsAskedAboutAndGoesOnYes) {
    std::string folder(theApp->GetUserDir(QID(uin)).fn_str());
    setDataDir(folder);
    ZynOption options;
    ASSERT_TRUE(loadOptions(options));
    options.host = "talvo.test";
    ASSERT_TRUE(saveOptions(options));
    // The worker of the look-up may outlive the test: the resolver never goes.
    static HeldResolver &held = *new HeldResolver;
    setBlockingResolver(&held);
    struct Release {
        Resolver *before;
        ~Release() {
            held.release(0x7F000001);
            setBlockingResolver(before);
        }
    } releaseAtTheEnd{&resolver};

    main = new CZynDlg();
    signInWith(password);
    ASSERT_TRUE(main->DoLogin());
    ZynContact *friendContact = main->GetLink().findContact(QID(alice->uin));
    ASSERT_NE(friendContact, nullptr);
    auto *window = new CSendMsgDlg(friendContact, nullptr);
    dynamic_cast<CMsgEdit *>(window->FindWindow(1052))->setText("sent while looking up");
    click(window, 1029);
    ASSERT_NE(window->seq, 0u);
    EXPECT_FALSE(window->FindWindow(1029)->IsEnabled());

    // The login's new session drops it: the window hears so, and Yes sends it again
    // with the login.
    boxes.answers = {IDYES};
    held.release(0x7F000001);
    ASSERT_TRUE(pumpUntil([&] { return !boxes.shown.empty(); }, 10s)) << "the send never ends";
    EXPECT_EQ(boxes.shown[0].textId, 147);
    ASSERT_TRUE(pumpUntil(
        [&] { return main->GetLink().findWindow(WINDOW_SEND_MSG, &friendContact->qid) == nullptr; },
        15s))
        << "acknowledged and closed";
    const std::string got = alice->expect("onRecvMsg 0 " + std::to_string(uin) + " ");
    EXPECT_NE(got.find("sent while looking up"), std::string::npos) << got;
    std::list<std::unique_ptr<ZynMsg>> stored;
    ASSERT_TRUE(loadMsgs(&friendContact->qid, stored, 0));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front()->text, "sent while looking up");
}

TEST_F(MainWindowTest, MessagesAHistoryCannotTakeComeAgainAndAreStoredOnce) {
    main = new CZynDlg();
    signInWith(password);
    ASSERT_TRUE(main->DoLogin());
    ASSERT_TRUE(pumpUntil([&] { return signedIn(); }, 10s));
    // A disk that takes nothing more.
    setPageWriter([](int, const void *, size_t, off_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    });
    for (int i = 0; i < 3; ++i)
        alice->send("msg " + std::to_string(uin) + " full " + std::to_string(i));
    pumpUntil([] { return false; }, 1500ms);
    setPageWriter(::pwrite);
    EXPECT_TRUE(main->GetLink().pendingMsgs.empty()) << "shown though not stored";
    ASSERT_EQ(boxes.shown.size(), 1u) << "told once";
    EXPECT_EQ(boxes.shown[0].textId, 592);

    // The server brings them again (every 10 s): stored and shown once each.
    const QID from(alice->uin);
    auto storedTexts = [&] {
        std::list<std::unique_ptr<ZynMsg>> msgs;
        loadMsgs(&from, msgs, 0);
        std::multiset<std::string> texts;
        for (const auto &msg : msgs) texts.insert(msg->text);
        return texts;
    };
    ASSERT_TRUE(pumpUntil([&] { return storedTexts().size() >= 3; }, 25s));
    pumpUntil([] { return false; }, 1s);
    EXPECT_EQ(storedTexts(), (std::multiset<std::string>{"full 0", "full 1", "full 2"}));
    EXPECT_EQ(main->GetLink().pendingMsgs.size(), 3u);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(MainWindowTest, UnreadMessagesJumpFlashAndOpenOldestFirstAndOfflineNoticesPopUp) {
    SlotRecorder viewer(windowSlots().viewMsg);
    main = new CZynDlg();
    bool flashing = false;
    main->setDesktopParts(std::make_unique<FlashRecorder>(flashing));
    signInWith(password);
    ASSERT_TRUE(main->DoLogin());
    ASSERT_TRUE(pumpUntil([&] { return signedIn() && listed(0); }, 10s));
    ZynLink &link = main->GetLink();
    const QID aliceKey(alice->uin);

    const std::string to = std::to_string(uin);
    alice->send("msg " + to + " first");
    alice->send("msg " + to + " second");
    ASSERT_TRUE(pumpUntil([&] { return link.pendingMsgs.size() == 2; }, 10s));
    const ZynetModel &list = main->contactList().model();
    ASSERT_EQ(list.jumpList().size(), 1u);
    EXPECT_EQ(list.jumpList().front().qid, aliceKey);
    EXPECT_TRUE(flashing);
    ASSERT_GE(sounds.played.size(), 2u);
    EXPECT_EQ(fs::path(sounds.played.back()).filename(), "msg.wav");
    pumpUntil([] { return false; }, 600ms);
    saveWindowShot(main, "main_jumping_face");

    // The next message opens the viewer, which takes the older one first.
    main->OpenNextMsg();
    ASSERT_EQ(viewer.opened.size(), 1u);
    EXPECT_EQ(std::get<0>(viewer.opened[0])->qid, aliceKey);
    std::unique_ptr<ZynMsg> older = main->TakePendingMsg(&aliceKey);
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->text, "first");
    EXPECT_TRUE(flashing);
    EXPECT_EQ(main->TakePendingMsg(&aliceKey)->text, "second");
    EXPECT_FALSE(flashing);
    EXPECT_TRUE(list.jumpList().empty());
    // Nothing pending: the next message shows the main window.
    main->OpenNextMsg();
    EXPECT_EQ(viewer.opened.size(), 1u);

    // A double click on alice opens her viewer too; the system button, with no system
    // message waiting, the system history.
    alice->send("msg " + to + " third");
    ASSERT_TRUE(pumpUntil([&] { return link.pendingMsgs.size() == 1; }, 10s));
    ASSERT_EQ(listed(0)->qid, aliceKey);
    static_cast<OutBarListener *>(main)->onItemDoubleClick(0);
    ASSERT_EQ(viewer.opened.size(), 2u);
    EXPECT_EQ(std::get<0>(viewer.opened[1])->qid, aliceKey);
    SlotRecorder history(windowSlots().sysHistory);
    click(main, IDC_SYSMSG);
    EXPECT_EQ(history.opened.size(), 1u);

    // Alice asks for a notice when she leaves.
    link.findContact(aliceKey)->flags |= CF_NOTIFY_OFFLINE;
    alice->send("logout");
    ASSERT_TRUE(pumpUntil([] { return CNotifyWnd::activeNotifyWnd != nullptr; }, 10s));
    pumpUntil([] { return false; }, 800ms);
    if (CNotifyWnd::activeNotifyWnd)
        saveWindowShot(CNotifyWnd::activeNotifyWnd, "main_offline_popup");
}

namespace {

// The user's contact list as the server keeps it, asked for through the main window's
// own link; the main window's sign-in events are lent out for the answer.
class ServerListReader : public SignInEvents {
public:
    explicit ServerListReader(CZynDlg &main) : main_(main) {}
    std::set<uint32_t> read() {
        answered_ = false;
        theApp->linkBridge.setSignIn(this);
        main_.GetLink().udpSession->getContactList();
        pumpUntil([&] { return answered_; }, 15s);
        theApp->linkBridge.setSignIn(&main_);
        EXPECT_TRUE(answered_);
        return contacts_;
    }

private:
    void onConnect(bool) override {}
    void onLoginReply(uint8_t, uint32_t) override {}
    void onNewUIN(const QID &) override {}
    void onContactListReply(const std::vector<QID> &contacts) override {
        contacts_.clear();
        for (const QID &qid : contacts) contacts_.insert(qid.uin);
        answered_ = true;
    }
    void onRemoteContactListReply(const std::string &, const std::vector<QID> &) override {}

    CZynDlg &main_;
    std::set<uint32_t> contacts_;
    bool answered_ = false;
};

PixelRect itemRect(ZynetModel &list, const QID &qid) {
    const ItemPlace place = list.findContactItem(qid);
    EXPECT_TRUE(place.found()) << qid.uin;
    list.setSelFolder(place.folder);
    return list.getItemRect(place.index);
}

// Drags the contact's item onto the header of folder with the mouse, as the user would.
void dragContact(ZynetModel &list, const QID &qid, int folder) {
    const PixelRect from = itemRect(list, qid);
    const PixelRect to = list.getFolderRect(folder);
    list.leftDown((from.left + from.right) / 2, (from.top + from.bottom) / 2);
    list.leftUp((to.left + to.right) / 2, (to.top + to.bottom) / 2);
}

// Whether user.db holds the contact's record.
bool recordStored(const QID &qid) {
    std::vector<std::unique_ptr<ZynContact>> stored;
    loadContacts(stored);
    return std::any_of(stored.begin(), stored.end(), [&](const auto &c) { return c->qid == qid; });
}

// The folder the stored layout lists the contact in; -1 for none.
int storedFolder(const QID &qid) {
    std::list<ZynContact> members;
    ZynetModel layout(realTimers());
    layout.findLinkContact = [&members](const QID &key) {
        members.emplace_back().qid = key;
        return &members.back();
    };
    EXPECT_TRUE(loadFolders(layout));
    return layout.findContactItem(qid).folder;
}

class ContactCommandsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        InstallContactCommands();
        main = new CZynDlg();
        signInWith(password);
        ASSERT_TRUE(main->DoLogin());
        ASSERT_TRUE(pumpUntil([&] { return signedIn() && listed(1); }, 10s));
    }
    ZynetModel &list() { return main->contactList().model(); }
    int folderOf(const QID &qid) { return list().findContactItem(qid).folder; }
    uint32_t kindOf(const QID &qid) { return main->GetLink().findContact(qid)->type; }
    std::set<uint32_t> serverList() { return ServerListReader(*main).read(); }
    // The list menu's delete on what is under the pointer.
    void deleteUnder(int hitType, int index, int folder) {
        listClick() = ListClick{};
        listClick().hitType = hitType;
        listClick().hitIndex = index;
        listClick().hitFolder = folder;
        if (const ZynContact *contact = list().getContact(folder, index))
            listClick().hitContact = contact->qid;
        EXPECT_TRUE(commandRoutes().run(ID_OUTBAR_DELETE));
    }
    void shot(int folder, const wxString &name) {
        list().setSelFolder(folder);
        main->contactList().Refresh();
        pumpUntil([] { return false; }, 300ms);
        saveWindowShot(main, name);
    }
};

TEST_F(ContactCommandsTest, AFriendDraggedToTheBlacklistAndBackGoesThroughTheServer) {
    const QID bobKey(bob->uin);
    boxes.answers = {IDNO};
    dragContact(list(), bobKey, 4);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 131);
    EXPECT_NE(boxes.shown[0].text.Find(wxString::Format("%u", bob->uin)), wxNOT_FOUND);
    EXPECT_EQ(folderOf(bobKey), 0) << "declined";

    boxes.answers = {IDYES};
    dragContact(list(), bobKey, 4);
    EXPECT_EQ(folderOf(bobKey), 4);
    EXPECT_EQ(kindOf(bobKey), uint32_t(CONTACT_BLACKLIST));
    EXPECT_TRUE(recordStored(bobKey));
    EXPECT_EQ(storedFolder(bobKey), 4);
    EXPECT_EQ(serverList(), std::set<uint32_t>{alice->uin});
    shot(4, "contacts_blacklisted");

    // Back to the friends: the add-friend window asks; the server, paused, has not
    // answered yet, and the contact stays blacklisted meanwhile.
    server->pause();
    dragContact(list(), bobKey, 0);
    auto *adder = dynamic_cast<wxWindow *>(main->GetLink().findWindow(WINDOW_ADD_FRIEND, &bobKey));
    ASSERT_NE(adder, nullptr);
    pumpUntil([] { return false; }, 300ms);
    saveWindowShot(adder, "contacts_add_friend_from_blacklist");
    EXPECT_EQ(folderOf(bobKey), 4);
    EXPECT_EQ(kindOf(bobKey), uint32_t(CONTACT_BLACKLIST));
    server->resume();
    ASSERT_TRUE(pumpUntil([&] { return folderOf(bobKey) == 0; }, 15s));
    EXPECT_EQ(kindOf(bobKey), uint32_t(CONTACT_FRIEND));
    EXPECT_EQ(storedFolder(bobKey), 0);
    EXPECT_EQ(serverList(), (std::set<uint32_t>{alice->uin, bob->uin}));
}

TEST_F(ContactCommandsTest, AStrangerLosesItsRecordAndMovesToAndFromTheBlacklistLocally) {
    const QID aliceKey(alice->uin);
    boxes.answers = {IDYES};
    dragContact(list(), aliceKey, 3);
    EXPECT_EQ(folderOf(aliceKey), 3);
    EXPECT_EQ(kindOf(aliceKey), uint32_t(CONTACT_STRANGER));
    EXPECT_FALSE(recordStored(aliceKey));
    EXPECT_EQ(storedFolder(aliceKey), 3);
    EXPECT_EQ(serverList(), std::set<uint32_t>{bob->uin});

    const size_t boxesShown = boxes.shown.size();
    for (int to : {4, 3}) {
        dragContact(list(), aliceKey, to);
        EXPECT_TRUE(main->GetLink().udpSession->sendQueue().empty()) << "nothing is sent";
        EXPECT_EQ(folderOf(aliceKey), to);
        EXPECT_EQ(kindOf(aliceKey), ZynetModel::kindOfFolder(to));
        EXPECT_EQ(storedFolder(aliceKey), to);
    }
    EXPECT_EQ(boxes.shown.size(), boxesShown);
    // Nothing goes into the web-visitor or groups folder.
    dragContact(list(), aliceKey, 1);
    dragContact(list(), aliceKey, 2);
    EXPECT_EQ(folderOf(aliceKey), 3);
    EXPECT_EQ(serverList(), std::set<uint32_t>{bob->uin});

    // The stranger's menu adds her again; she stays a stranger until the server agrees.
    server->pause();
    listClick() = ListClick{};
    listClick().contact = aliceKey;
    EXPECT_TRUE(commandRoutes().run(ID_CONTACT_ADDFRIEND));
    EXPECT_NE(main->GetLink().findWindow(WINDOW_ADD_FRIEND, &aliceKey), nullptr);
    EXPECT_EQ(kindOf(aliceKey), uint32_t(CONTACT_STRANGER));
    server->resume();
    ASSERT_TRUE(pumpUntil([&] { return folderOf(aliceKey) == 0; }, 15s));
    EXPECT_EQ(kindOf(aliceKey), uint32_t(CONTACT_FRIEND));
}

// The user leaves the delete dialog, with "返回" or its close box, while the server has
// not answered; the server carries the removal out all the same, and the list follows
// it then.
TEST_F(ContactCommandsTest, ARemovalAcknowledgedAfterTheDialogWasLeftIsFinished) {
    const QID aliceKey(alice->uin);
    const QID bobKey(bob->uin);
    server->pause();
    boxes.answers = {IDYES, IDYES};
    whenModalOf<CDelFriendDlg>([](CDelFriendDlg &dialog) {
        saveWindowShot(&dialog, "contacts_delete_waiting");
        click(&dialog, wxID_CANCEL);
    });
    dragContact(list(), aliceKey, 3);
    whenModalOf<CDelFriendDlg>([](CDelFriendDlg &dialog) { dialog.Close(); });
    dragContact(list(), bobKey, 4);
    EXPECT_EQ(folderOf(aliceKey), 0);
    EXPECT_EQ(folderOf(bobKey), 0);
    EXPECT_TRUE(recordStored(aliceKey));

    server->resume();
    ASSERT_TRUE(pumpUntil([&] { return folderOf(aliceKey) == 3 && folderOf(bobKey) == 4; }, 15s))
        << folderOf(aliceKey) << " " << folderOf(bobKey);
    EXPECT_EQ(kindOf(aliceKey), uint32_t(CONTACT_STRANGER));
    EXPECT_EQ(kindOf(bobKey), uint32_t(CONTACT_BLACKLIST));
    EXPECT_FALSE(recordStored(aliceKey));
    EXPECT_TRUE(recordStored(bobKey));
    EXPECT_EQ(storedFolder(aliceKey), 3);
    EXPECT_EQ(storedFolder(bobKey), 4);
    EXPECT_EQ(serverList(), std::set<uint32_t>{});
}

TEST_F(ContactCommandsTest, DeletingContactsTakesTheirMessagesAndKeepsTheFixedFolders) {
    ZynLink &link = main->GetLink();
    const QID aliceKey(alice->uin);
    alice->send("msg " + std::to_string(uin) + " unread");
    ASSERT_TRUE(pumpUntil([&] { return !link.pendingMsgs.empty(); }, 10s));

    // A friend: asked, then removed at the server, with its unread message.
    boxes.answers = {IDYES};
    deleteUnder(HT_ITEM, list().findContactItem(aliceKey).index, 0);
    EXPECT_EQ(boxes.shown.back().textId, 131);
    EXPECT_EQ(link.findContact(aliceKey), nullptr);
    EXPECT_FALSE(list().findContactItem(aliceKey).found());
    EXPECT_TRUE(link.pendingMsgs.empty());
    EXPECT_TRUE(list().jumpList().empty());
    EXPECT_FALSE(recordStored(aliceKey));
    EXPECT_EQ(storedFolder(aliceKey), -1);
    EXPECT_EQ(serverList(), std::set<uint32_t>{bob->uin});

    // A stranger goes without asking.
    const QID strangerKey(uin + 77);
    ASSERT_NE(main->AddContact(strangerKey, 3), nullptr);
    const size_t asked = boxes.shown.size();
    deleteUnder(HT_ITEM, list().findContactItem(strangerKey).index, 3);
    EXPECT_EQ(boxes.shown.size(), asked);
    EXPECT_EQ(link.findContact(strangerKey), nullptr);

    // The list re-sorts while the menu is up: the delete reaches the contact pointed at,
    // not the one that took its place.
    const QID pointedKey(uin + 78), earlierKey(uin + 76);
    ASSERT_NE(main->AddContact(pointedKey, 3), nullptr);
    ASSERT_EQ(list().findContactItem(pointedKey).index, 0);
    listClick() = ListClick{};
    listClick().hitType = HT_ITEM;
    listClick().hitIndex = 0;
    listClick().hitFolder = 3;
    listClick().hitContact = pointedKey;
    ASSERT_NE(main->AddContact(earlierKey, 3), nullptr);
    ASSERT_EQ(list().findContactItem(earlierKey).index, 0);
    EXPECT_TRUE(commandRoutes().run(ID_OUTBAR_DELETE));
    EXPECT_EQ(link.findContact(pointedKey), nullptr);
    EXPECT_NE(link.findContact(earlierKey), nullptr);

    // The fixed folders stay, even empty; a user's own folder goes when empty.
    for (int folder : {1, 2}) {
        deleteUnder(HT_FOLDER, folder, folder);
        EXPECT_EQ(boxes.shown.back().textId, 650);
    }
    EXPECT_EQ(list().getFolderCount(), 5);
    // Only a stored layout makes one; with it the list takes the third-last folder for
    // the groups, so nothing is dragged here.
    const int own = list().addFolder("mine");
    ASSERT_NE(main->AddContact(strangerKey, own), nullptr);
    deleteUnder(HT_FOLDER, own, own);
    EXPECT_EQ(boxes.shown.back().textId, 130);
    deleteUnder(HT_ITEM, 0, own);
    deleteUnder(HT_FOLDER, own, own);
    EXPECT_EQ(list().getFolderCount(), 5);
}

TEST_F(ContactCommandsTest, RenamingAnItemStoresTheNickAndAHeaderTheLayout) {
    const QID bobKey(bob->uin);
    const PixelRect item = itemRect(list(), bobKey);
    list().mouseMove((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    list().editItem();
    const std::string nick = textToGbk(wxString::FromUTF8("老鲍"));
    list().endEdit(nick);
    EXPECT_EQ(main->GetLink().findContact(bobKey)->nick, nick);
    std::vector<std::unique_ptr<ZynContact>> stored;
    loadContacts(stored);
    auto it =
        std::find_if(stored.begin(), stored.end(), [&](const auto &c) { return c->qid == bobKey; });
    ASSERT_NE(it, stored.end());
    EXPECT_EQ((*it)->nick, nick);

    const PixelRect header = list().getFolderRect(3);
    list().mouseMove((header.left + header.right) / 2, (header.top + header.bottom) / 2);
    list().editItem();
    const std::string name = textToGbk(wxString::FromUTF8("路人"));
    list().endEdit(name);
    ZynetModel layout(realTimers());
    ASSERT_TRUE(loadFolders(layout));
    std::string storedName;
    layout.getFolderName(3, storedName);
    EXPECT_EQ(storedName, name);
}

// Changing the user from the main menu: the old user's windows, contacts and waiting
// messages are gone before the new user's data loads, and the list shows the new user.
TEST_F(MainWindowTest, ChangeUserFromTheMainMenu) {
    FakePopupMenus menus;
    main = new CZynDlg();
    signInWith(password);
    ASSERT_TRUE(main->DoLogin());
    ASSERT_TRUE(pumpUntil([&] { return signedIn() && listed(0); }, 10s));
    ZynLink &link = main->GetLink();
    alice->send("msg " + std::to_string(uin) + " waiting");
    ASSERT_TRUE(pumpUntil([&] { return link.pendingMsgs.size() == 1; }, 10s));
    ASSERT_FALSE(main->contactList().model().jumpList().empty());
    ASSERT_NE(windowSlots().viewDetail.open(QID(alice->uin)), nullptr);
    ASSERT_NE(link.findWindow(WINDOW_VIEW_DETAIL), nullptr);

    // Bob's account on this computer, with nobody in his list yet.
    seedLocalAccount(bob->uin, bob->password, {}, 0);
    setDataDir(std::string(theApp->GetUserDir(QID(uin)).fn_str()));
    signInWith(bob->password, wxString(), wxString::Format("%u", bob->uin));
    menus.answers = {ID_MAIN_CHANGEUSER};
    click(main, CommandToMenuId(IDC_MAIN_MENU));
    ASSERT_TRUE(pumpUntil([&] { return signedIn() && link.myInfo.qid.uin == bob->uin; }, 10s));
    EXPECT_EQ(link.findWindow(WINDOW_VIEW_DETAIL), nullptr);
    EXPECT_TRUE(link.pendingMsgs.empty());
    EXPECT_TRUE(main->contactList().model().jumpList().empty());
    EXPECT_EQ(link.findContact(QID(alice->uin)), nullptr);
    EXPECT_EQ(main->contactList().model().getItemCount(0), 0);
    EXPECT_EQ(main->GetTitle(), wxString::Format("%u", bob->uin));
    alice->expect("onUserOffline " + std::to_string(uin));
    pumpUntil([] { return false; }, 300ms);
    saveWindowShot(main, "main_changed_user");
}

}  // namespace

namespace {

// The status button's menu against the server: away with a reply line, which a friend's
// message then gets back; signing out and in again from the same menu.
TEST_F(MainWindowTest, StatusMenuChangesTheStatusFriendsSee) {
    FakePopupMenus menus;
    main = new CZynDlg();
    signInWith(password);
    ASSERT_TRUE(main->DoLogin());
    ASSERT_TRUE(pumpUntil([&] { return signedIn() && listed(0); }, 10s));
    saveAutoReplies(
        {"\xb9\xa4\xd7\xf7\xd6\xd0\xa3\xac\xc7\xeb\xce\xf0\xb4\xf2\xc8\xc5"});  // 工作中，请勿打扰
    const std::string me = std::to_string(uin);

    menus.answers = {ID_AUTOREPLY_FIRST};
    click(main, IDC_STATUS);
    alice->expect("onStatusChanged " + me + " " + std::to_string(STATUS_AWAY));
    EXPECT_EQ(statusText(), wxString::FromUTF8("离开"));
    alice->send("msg " + me + " are you there");
    ASSERT_TRUE(pumpUntil([&] { return main->GetLink().pendingMsgs.size() == 1; }, 10s));
    alice->expect("onRecvMsg " + std::to_string(MSG_AUTO_REPLY) + " " + me);

    menus.answers = {ID_STATUS_OFFLINE};
    click(main, IDC_STATUS);
    alice->expect("onUserOffline " + me);
    EXPECT_EQ(statusText(), wxString::FromUTF8("离线"));
    menus.answers = {ID_STATUS_ONLINE};
    click(main, IDC_STATUS);
    ASSERT_TRUE(pumpUntil([&] { return signedIn(); }, 10s));
    EXPECT_EQ(statusText(), wxString::FromUTF8("在线"));
}

}  // namespace

namespace {

// Every file of folder with its bytes.
// What the folder stores; the mark of the history's last clean close, written whenever
// the user's files are closed, stores nothing.
std::map<std::string, std::string> filesOf(const std::string &folder) {
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() == "msg.db.closed") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// The files but the folder's lock, which only says who holds it.
std::map<std::string, std::string> withoutLock(std::map<std::string, std::string> files) {
    files.erase("talvo.lock");
    return files;
}

// Runs action once a modal dialog of type Dialog is up, looking on a timer: a look that
// posts itself again would keep the pending events busy, and an earlier dialog's modal
// loop could never end meanwhile.
template <typename Dialog>
void whenShown(std::function<void(Dialog &)> action) {
    auto *timer = new wxTimer();
    timer->Bind(wxEVT_TIMER, [timer, action](wxTimerEvent &) {
        for (wxWindow *window : wxTopLevelWindows) {
            auto *dialog = dynamic_cast<Dialog *>(window);
            if (dialog && dialog->IsModal()) {
                timer->Stop();
                wxTheApp->CallAfter([timer] { delete timer; });
                action(*dialog);
                return;
            }
        }
    });
    timer->Start(50);
}

// Picks number's entry from the login dialog's list, as a choice of the user.
void chooseAccount(CLoginDlg &login, uint32_t number) {
    auto *account = control<wxComboBox>(&login, IDC_LOGIN_UIN);
    const int entry = account->FindString(wxString::Format("%u", number));
    ASSERT_NE(entry, wxNOT_FOUND);
    account->SetSelection(entry);
    wxCommandEvent chosen(wxEVT_COMBOBOX, account->GetId());
    chosen.SetEventObject(account);
    chosen.SetInt(entry);
    account->ProcessWindowEvent(chosen);
}

// Signs in with password on number's entry of the list.
void signInAs(uint32_t number, const std::string &password) {
    whenShown<CLoginDlg>([number, password](CLoginDlg &login) {
        chooseAccount(login, number);
        control<wxTextCtrl>(&login, IDC_LOGIN_PASSWORD)->SetValue(wxString::FromUTF8(password));
        click(&login, IDOK);
    });
}

// 更改用户 from the signed-in user to bob's account, kept on this computer with alice as
// his friend.
class ChangeUserTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        seedLocalAccount(bob->uin, bob->password, {alice.get()}, OPT_SAVE_PASSWORD);
        bobFolder = folderOf(bob->uin);
        userFolder = folderOf(uin);
    }

    std::string folderOf(uint32_t number) {
        return std::string(theApp->GetUserDir(QID(number)).fn_str());
    }
    void signInAsUser() {
        if (!main) main = new CZynDlg();
        signInAs(uin, password);
        ASSERT_TRUE(main->DoLogin());
        ASSERT_TRUE(pumpUntil([&] { return signedIn() && listed(1); }, 10s));
    }
    void chooseChangeUser() {
        menus.answers = {ID_MAIN_CHANGEUSER};
        click(main, CommandToMenuId(IDC_MAIN_MENU));
    }
    int itemsListed() {
        const ZynetModel &list = main->contactList().model();
        int items = 0;
        for (int folder = 0; folder < list.getFolderCount(); ++folder)
            items += list.getItemCount(folder);
        return items;
    }
    bool offered(int command) {
        for (const FakePopupMenus::Item &item : menus.shown.back())
            if (item.command == command) return item.enabled;
        return false;
    }
    // The one state a change of user without a new user ends in: nobody loaded, signed
    // out, an empty list, and the commands that need a user do nothing.
    void expectNoUser() {
        ZynLink &link = main->GetLink();
        EXPECT_TRUE(link.contacts.empty());
        EXPECT_EQ(itemsListed(), 0);
        EXPECT_TRUE(link.myInfo.qid.isEmpty());
        EXPECT_TRUE(link.myInfo.passwd.empty());
        EXPECT_EQ(link.options.host, ZynOption().host);
        EXPECT_EQ(link.myInfo.status, uint32_t(STATUS_OFFLINE));
        EXPECT_EQ(statusText(), wxString::FromUTF8("离线"));
        EXPECT_TRUE(dataDir().empty());
        EXPECT_TRUE(main->IsShown());
        EXPECT_EQ(main->GetTitle(), "Talvo");

        const auto userFiles = filesOf(userFolder);
        menus.answers = {ID_STATUS_ONLINE};
        click(main, CommandToMenuId(IDC_STATUS));
        EXPECT_FALSE(offered(ID_STATUS_ONLINE));
        menus.answers = {ID_OUTBAR_LARGEICON};
        static_cast<OutBarListener *>(main)->onRightButtonDown(HT_NONE, -1);
        EXPECT_FALSE(offered(ID_OUTBAR_LARGEICON));
        menus.answers.clear();
        click(main, CommandToMenuId(IDC_MAIN_MENU));
        EXPECT_TRUE(offered(ID_MAIN_CHANGEUSER)) << "the way back in";
        EXPECT_FALSE(offered(ID_MAIN_OPTIONS));
        // The hot key and the idle check reach the status commands directly.
        main->SetOnline();
        main->SetAway();
        pumpUntil([] { return false; }, 1s);
        EXPECT_FALSE(main->session().loggingIn());
        EXPECT_EQ(link.myInfo.status, uint32_t(STATUS_OFFLINE));
        EXPECT_TRUE(link.udpSession->sendQueue().empty()) << "nothing went to the server";
        EXPECT_EQ(filesOf(userFolder), userFiles) << "no stored list lost a friend";
    }

    FakePopupMenus menus;
    std::string bobFolder;
    std::string userFolder;
};

// Each way a change of user can end without a new user: the password box cancelled
// after a wrong password, the registration wizard cancelled, and box 534 answered 否 for
// an account whose contact-list layout is missing.
TEST_F(ChangeUserTest, EveryWayOutWithoutANewUserLeavesNoUserLoaded) {
    InstallRegistration();
    const uint32_t noLayout = uin + 3000;
    seedLocalAccount(noLayout, "pw", {alice.get()}, 0);
    setDataDir(folderOf(noLayout));
    ASSERT_TRUE(delRecord("user.db", false, kFoldersKey));
    setDataDir(std::string());
    struct Path {
        const char *name;
        std::function<void()> choose;
    };
    const Path paths[] = {
        {"password box cancelled",
         [&] {
             signInAs(bob->uin, "wrong");
             whenShown<CLoginAgainDlg>([](CLoginAgainDlg &again) { click(&again, IDCANCEL); });
         }},
        {"wizard cancelled",
         [&] {
             whenShown<CLoginDlg>([](CLoginDlg &login) { click(&login, IDC_LOGIN_REGISTER); });
             whenShown<CRegWizard>([](CRegWizard &wizard) { click(&wizard, wxID_CANCEL); });
         }},
        {"damaged account answered no",
         [&] {
             boxes.answers = {IDNO};
             signInAs(noLayout, "pw");
         }},
    };
    for (const Path &path : paths) {
        SCOPED_TRACE(path.name);
        ASSERT_NO_FATAL_FAILURE(signInAsUser());
        const auto userFiles = filesOf(userFolder);
        boxes.shown.clear();
        path.choose();
        chooseChangeUser();
        alice->expect("onUserOffline " + std::to_string(uin));
        expectNoUser();
        EXPECT_EQ(filesOf(userFolder), userFiles);
        pumpUntil([] { return false; }, 200ms);
        saveWindowShot(main, "main_no_user");
    }
}

// While the dialog shows bob's account, the signed-in user goes on receiving: what comes
// is stored in the user's own history, and bob's files stay as they were.
TEST_F(ChangeUserTest, MessagesWhileTheDialogShowsAnotherAccountStayTheUsers) {
    TestClient stranger("stranger", server->port());
    stranger.registerAccount();
    stranger.login();
    ASSERT_NO_FATAL_FAILURE(signInAsUser());
    const auto bobFiles = filesOf(bobFolder);
    const std::string to = std::to_string(uin);
    ZynLink &link = main->GetLink();
    whenModalOf<CLoginDlg>([&](CLoginDlg &login) {
        chooseAccount(login, bob->uin);
        // Bob's remembered password shows.
        EXPECT_EQ(control<wxTextCtrl>(&login, IDC_LOGIN_PASSWORD)->GetValue(),
                  wxString::FromUTF8(bob->password));
        alice->send("msg " + to + " from a friend");
        stranger.send("msg " + to + " from a stranger");
        EXPECT_TRUE(pumpUntil([&] { return link.pendingMsgs.size() == 2; }, 10s));
        click(&login, IDCANCEL);
    });
    chooseChangeUser();
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(dataDir(), userFolder);
    EXPECT_EQ(filesOf(bobFolder), bobFiles);
    for (TestClient *from : {alice.get(), &stranger}) {
        const QID key(from->uin);
        std::list<std::unique_ptr<ZynMsg>> stored;
        ASSERT_TRUE(loadMsgs(&key, stored, 0)) << from->name;
        EXPECT_EQ(stored.size(), 1u) << from->name;
    }
}

// The server sends the user's session a message after the user went, the logout still on
// its way: it is not bob's, though bob's folder is entered while his password is asked
// for. Nothing of it is stored or listed for bob, and it waits for the user's next sign-in.
TEST_F(ChangeUserTest, AMessageForTheEndedSessionWaitsForItsUser) {
    TestClient stranger("stranger", server->port());
    stranger.registerAccount();
    stranger.login();
    ASSERT_NO_FATAL_FAILURE(signInAsUser());
    ZynLink &link = main->GetLink();
    server->pause();
    // The logout follows the message into the stopped server's socket.
    const uint32_t seq = stranger.request("msg " + std::to_string(uin) + " after the change");
    signInAs(bob->uin, "wrong");
    whenShown<CLoginAgainDlg>([&](CLoginAgainDlg &again) {
        // The loop run below deletes this action with its timer: nothing captured is
        // used after it.
        const wxString right = wxString::FromUTF8(bob->password);
        server->resume();
        // Relayed to the user's session before the logout ended it.
        stranger.expect("ack " + std::to_string(seq));
        pumpUntil([] { return false; }, 500ms);
        control<wxTextCtrl>(&again, IDC_LOGIN_AGAIN_PASSWORD)->SetValue(right);
        click(&again, IDOK);
    });
    chooseChangeUser();
    ASSERT_TRUE(pumpUntil([&] { return signedIn() && link.myInfo.qid.uin == bob->uin; }, 10s));
    const QID strangerKey(stranger.uin);
    std::list<std::unique_ptr<ZynMsg>> stored;
    loadMsgs(&strangerKey, stored, 0);
    EXPECT_TRUE(stored.empty()) << "in bob's history";
    EXPECT_EQ(link.findContact(strangerKey), nullptr);
    EXPECT_EQ(itemsListed(), 1);
    EXPECT_TRUE(link.pendingMsgs.empty());

    signInAs(uin, password);
    chooseChangeUser();
    ASSERT_TRUE(pumpUntil([&] { return signedIn() && link.myInfo.qid.uin == uin; }, 10s));
    ASSERT_TRUE(pumpUntil([&] { return link.findPendingMsg(&strangerKey) != nullptr; }, 10s));
    EXPECT_EQ(link.findPendingMsg(&strangerKey)->text, "after the change");
}

// The remember box ticked on bob's account with a guessed password, then the password
// box cancelled: bob's files stay as they were but for the lock, and the next dialog
// fills in no password for him.
TEST_F(ChangeUserTest, ABoxTickedWithAGuessedPasswordLeavesTheAccountAsItWas) {
    seedLocalAccount(bob->uin, bob->password, {alice.get()}, 0);
    ASSERT_NO_FATAL_FAILURE(signInAsUser());
    const auto bobFiles = withoutLock(filesOf(bobFolder));
    whenShown<CLoginDlg>([&](CLoginDlg &login) {
        chooseAccount(login, bob->uin);
        EXPECT_EQ(control<wxTextCtrl>(&login, IDC_LOGIN_PASSWORD)->GetValue(), "");
        control<wxCheckBox>(&login, IDC_LOGIN_REMEMBER)->SetValue(true);
        control<wxTextCtrl>(&login, IDC_LOGIN_PASSWORD)->SetValue("a guess");
        click(&login, IDOK);
    });
    whenShown<CLoginAgainDlg>([](CLoginAgainDlg &again) { click(&again, IDCANCEL); });
    chooseChangeUser();
    alice->expect("onUserOffline " + std::to_string(uin));
    expectNoUser();
    EXPECT_TRUE(withoutLock(filesOf(bobFolder)) == bobFiles) << "bob's files changed";

    whenModalOf<CLoginDlg>([&](CLoginDlg &login) {
        chooseAccount(login, bob->uin);
        EXPECT_EQ(control<wxTextCtrl>(&login, IDC_LOGIN_PASSWORD)->GetValue(), "");
        EXPECT_FALSE(control<wxCheckBox>(&login, IDC_LOGIN_REMEMBER)->GetValue());
        pumpUntil([] { return false; }, 300ms);
        saveWindowShot(&login, "login_no_password_after_guess");
        click(&login, IDCANCEL);
    });
    chooseChangeUser();
    EXPECT_FALSE(signedIn());
}

// Another program has bob signed in: box 567, and nothing of this program writes into
// bob's folder, not the dialog's boxes, the status menu or the list's commands.
TEST_F(ChangeUserTest, AnAccountAnotherProgramHoldsIsNeitherLoadedNorWritten) {
    TestClient other("other", server->port(), {"--home", program.path()});
    other.expect("onConnect 1");
    other.uin = bob->uin;
    other.password = bob->password;
    other.login();
    ASSERT_NO_FATAL_FAILURE(signInAsUser());
    const auto bobFiles = filesOf(bobFolder);

    whenModalOf<CLoginDlg>([&](CLoginDlg &login) {
        chooseAccount(login, bob->uin);
        control<wxTextCtrl>(&login, IDC_LOGIN_PASSWORD)
            ->SetValue(wxString::FromUTF8(bob->password));
        // A changed box is for the account's options.
        control<wxCheckBox>(&login, IDC_LOGIN_INVISIBLE)->SetValue(true);
        click(&login, IDOK);
    });
    chooseChangeUser();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 567);
    // Away with a reply, and the list's look, as the user would try next.
    saveAutoReplies({"busy"});
    menus.answers = {ID_AUTOREPLY_FIRST};
    click(main, CommandToMenuId(IDC_STATUS));
    expectNoUser();
    EXPECT_EQ(filesOf(bobFolder), bobFiles);
}

// A typed text not yet sent in a send window: each way that would unload the user asks
// once first, and No keeps the user, the window and its text as they were.
TEST_F(ChangeUserTest, UnsentTextIsAskedAboutBeforeTheUserGoes) {
    InstallRegistration();
    ASSERT_NO_FATAL_FAILURE(signInAsUser());
    wxTheApp->SetTopWindow(main);
    ZynLink &link = main->GetLink();
    const QID aliceKey(alice->uin);
    auto *window = new CSendMsgDlg(link.findContact(aliceKey), nullptr);
    auto *input = dynamic_cast<CMsgEdit *>(window->FindWindow(1052));
    input->setText("not sent yet");
    // A second draft: still one question.
    auto *other = new CSendMsgDlg(link.findContact(QID(bob->uin)), nullptr);
    dynamic_cast<CMsgEdit *>(other->FindWindow(1052))->setText("nor this");
    struct Path {
        const char *name;
        std::function<void()> go;
    };
    const Path paths[] = {
        {"退出",
         [&] {
             menus.answers = {ID_APP_EXIT};
             click(main, CommandToMenuId(IDC_MAIN_MENU));
             pumpPending();
         }},
        {"close box",
         [&] {
             main->Close();
             pumpPending();
         }},
        {"更改用户",
         [&] {
             signInAs(bob->uin, bob->password);
             chooseChangeUser();
         }},
        {"注册向导 from the menu",
         [&] {
             menus.answers = {ID_MAIN_REGWIZARD};
             click(main, CommandToMenuId(IDC_MAIN_MENU));
         }},
        {"注册向导 from the login dialog",
         [&] {
             whenShown<CLoginDlg>([](CLoginDlg &login) { click(&login, IDC_LOGIN_REGISTER); });
             chooseChangeUser();
         }},
    };
    for (const Path &path : paths) {
        SCOPED_TRACE(path.name);
        boxes.shown.clear();
        boxes.answers = {IDNO};
        path.go();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].textId, 684);
        EXPECT_TRUE(signedIn());
        EXPECT_FALSE(main->IsBeingDeleted());
        EXPECT_EQ(link.findWindow(WINDOW_SEND_MSG, &aliceKey), window);
        EXPECT_EQ(input->getTextWithCodes(), "not sent yet");
    }

    // Yes lets the user go: bob signs in, and the drafts went with the user.
    boxes.shown.clear();
    boxes.answers = {IDYES};
    signInAs(bob->uin, bob->password);
    chooseChangeUser();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 684);
    ASSERT_TRUE(pumpUntil([&] { return signedIn() && link.myInfo.qid.uin == bob->uin; }, 10s));
    EXPECT_EQ(link.findWindow(WINDOW_SEND_MSG), nullptr);
    // Nothing left to lose: the close box asks nothing.
    boxes.shown.clear();
    main->Close();
    main = nullptr;
    pumpPending();
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace

namespace {

// What an account keeps of its options, contacts and contact-list layout, as stored.
std::string storedAccount() {
    DBOutStream out;
    ZynOption options;
    EXPECT_TRUE(loadOptions(options));
    options.save(out);
    std::vector<std::unique_ptr<ZynContact>> contacts;
    EXPECT_TRUE(loadContacts(contacts));
    for (const auto &contact : contacts) contact->save(out);
    ZynetModel layout(realTimers());
    EXPECT_TRUE(loadFolders(layout));
    layout.save(out);
    layout.removeAllFolders();
    return std::string(reinterpret_cast<const char *>(out.data()), out.size());
}

// Scripted boxes that let meanwhile happen while box textId is up, then answer it 是; the
// other boxes are others' to answer. Installed while they live.
class QuestionMeanwhile : public MessageBoxes {
public:
    QuestionMeanwhile(FakeMessageBoxes &others, int textId, std::function<void()> meanwhile)
        : others_(others), textId_(textId), meanwhile_(std::move(meanwhile)) {
        setMessageBoxes(this);
    }
    ~QuestionMeanwhile() override { setMessageBoxes(&others_); }

    int show(const MessageBoxRequest &request) override {
        if (request.textId != textId_ || asked_) return others_.show(request);
        asked_ = true;
        meanwhile_();
        return IDYES;
    }
    bool asked() const { return asked_; }

private:
    FakeMessageBoxes &others_;
    int textId_;
    std::function<void()> meanwhile_;
    bool asked_ = false;
};

// A modal window or question of the user is open; the tray's menu, opened over it, and
// a change of user made anyway while it is up.
class OpenQuestionTest : public ChangeUserTest {
protected:
    // Right-clicks the tray icon: the menu offers no way to let the user go, the rest of
    // it as always.
    void expectTrayKeepsTheUser() {
        menus.answers.clear();
        static_cast<TrayListener *>(main)->OnTrayNotify(TrayBehaviour::kTrayIconId,
                                                        TrayMouse::RightUp);
        for (int command : {ID_MAIN_CHANGEUSER, ID_MAIN_REGWIZARD, ID_APP_EXIT})
            EXPECT_FALSE(offered(command)) << command;
        for (int command : {ID_MAIN_MSGMGR, ID_MAIN_MYDETAIL, ID_HELP})
            EXPECT_TRUE(offered(command)) << command;
    }
    // Signs bob in, as if the user had been changed under the open window; then what
    // bob's account holds.
    std::string changeToBob() {
        signInAs(bob->uin, bob->password);
        EXPECT_TRUE(main->DoLogin());
        EXPECT_TRUE(pumpUntil(
            [&] { return signedIn() && main->GetLink().myInfo.qid.uin == bob->uin; }, 10s));
        return storedAccount();
    }
};

// The options sheet open: the tray offers no way out; and a sheet that outlived its
// user (the user changed anyway) closes on 确定 without writing the old user's options
// into the new user's account.
TEST_F(OpenQuestionTest, TheOptionsSheet) {
    ASSERT_NO_FATAL_FAILURE(signInAsUser());
    ZynLink &link = main->GetLink();
    ZynOption bobOptions;
    ZynUser bobUser;
    ASSERT_TRUE(peekAccount(bobFolder, bobOptions, bobUser));
    ASSERT_NE(link.options.flags, bobOptions.flags);
    std::string bobStored;
    bool shown = false;
    // Not on a timer, which would go with its action while the action runs on.
    whenModalOf<CSysOptionDlg>([&](CSysOptionDlg &sheet) {
        shown = true;
        expectTrayKeepsTheUser();
        bobStored = changeToBob();
        sheet.PressOK();
    });
    menus.answers = {ID_MAIN_OPTIONS};
    click(main, CommandToMenuId(IDC_MAIN_MENU));
    ASSERT_TRUE(shown);
    pumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(link.myInfo.qid.uin, bob->uin);
    EXPECT_EQ(link.options.flags, bobOptions.flags);
    EXPECT_EQ(storedAccount(), bobStored);
}

// 个人设定 chosen from the tray while the sheet is open: no second sheet, which would save
// over what the first saved.
TEST_F(OpenQuestionTest, TheOptionsSheetChosenAgainStaysOne) {
    ASSERT_NO_FATAL_FAILURE(signInAsUser());
    auto sheets = [] {
        std::vector<CSysOptionDlg *> found;
        for (wxWindow *window : wxTopLevelWindows) {
            auto *sheet = dynamic_cast<CSysOptionDlg *>(window);
            if (sheet && !sheet->IsBeingDeleted()) found.push_back(sheet);
        }
        return found;
    };
    bool shown = false;
    int secondSheets = 0;
    whenModalOf<CSysOptionDlg>([&](CSysOptionDlg &sheet) {
        shown = true;
        // A second sheet would hold the test in its own loop: it is ended as it shows.
        wxTheApp->CallAfter([&, first = &sheet] {
            for (CSysOptionDlg *other : sheets()) {
                if (other != first && other->IsModal()) {
                    ++secondSheets;
                    other->PressCancel();
                }
            }
        });
        menus.answers = {ID_MAIN_OPTIONS};
        static_cast<TrayListener *>(main)->OnTrayNotify(TrayBehaviour::kTrayIconId,
                                                        TrayMouse::RightUp);
        EXPECT_EQ(sheets(), std::vector<CSysOptionDlg *>{&sheet});
        EXPECT_TRUE(sheet.IsModal());
        sheet.PressOK();
    });
    menus.answers = {ID_MAIN_OPTIONS};
    click(main, CommandToMenuId(IDC_MAIN_MENU));
    ASSERT_TRUE(shown);
    pumpPending();
    EXPECT_EQ(secondSheets, 0);
    EXPECT_TRUE(sheets().empty());
}

// Box 131 (从改组中删除 on a friend both accounts share) open: the tray offers no way
// out; and answered 是 after the user changed anyway, it deletes nothing: the server
// keeps the friend on bob's list, and bob's account is as it was.
TEST_F(OpenQuestionTest, TheDeleteFriendQuestion) {
    bob->login();
    bob->befriend(*alice);
    bob->send("logout");
    ASSERT_NO_FATAL_FAILURE(signInAsUser());
    ZynLink &link = main->GetLink();
    const QID aliceKey(alice->uin);
    std::string bobStored;
    QuestionMeanwhile question(boxes, 131, [&] {
        expectTrayKeepsTheUser();
        bobStored = changeToBob();
    });
    const ItemPlace place = main->contactList().model().findContactItem(aliceKey);
    ASSERT_EQ(place.folder, main->contactList().model().getCurrentFolder());
    menus.answers = {ID_OUTBAR_DELETE};
    static_cast<OutBarListener *>(main)->onRightButtonDown(HT_ITEM, place.index);
    ASSERT_TRUE(question.asked());
    pumpUntil([] { return false; }, 1s);
    EXPECT_EQ(link.myInfo.qid.uin, bob->uin);
    EXPECT_NE(link.findContact(aliceKey), nullptr);
    EXPECT_EQ(link.findWindow(WINDOW_DEL_FRIEND), nullptr);
    EXPECT_EQ(storedAccount(), bobStored);

    // Bob's list as the server keeps it, asked from another program once this one ends.
    main->Close();
    main = nullptr;
    pumpPending();
    TestClient bobElsewhere("bob elsewhere", server->port());
    bobElsewhere.expect("onConnect 1");
    bobElsewhere.uin = bob->uin;
    bobElsewhere.password = bob->password;
    bobElsewhere.login();
    bobElsewhere.send("contacts");
    const std::string reply = bobElsewhere.expect("onContactListReply ");
    EXPECT_NE(reply.find(" " + alice->id()), std::string::npos) << reply;
}

// A joined group's chat window, of the plain type and of a plug-in's type, while the user
// goes: the window goes with the user, so nothing can be sent in the ended session or
// through a link that is gone.
class GroupWindowOfTheUserTest : public ChangeUserTest {
protected:
    // Stands in for the group-create wizard: the server's reply makes the group.
    class CreateAsker : public ZynWindow, public GroupCreateReplies {
    public:
        explicit CreateAsker(std::string plugin)
            : ZynWindow(WINDOW_GROUP_CREATE, nullptr), plugin_(std::move(plugin)) {}
        void close() override { unregister(); }
        void OnCreateReply(uint32_t) override {}
        std::string chosenPluginName() const override { return plugin_; }
        std::string groupName() const override { return "room"; }

    private:
        std::string plugin_;
    };

    void SetUp() override {
        std::ofstream(types.path() + "/types.txt") << "\tchat\nany_size\tany\n";
        serverArgs = {"--group-types", types.path() + "/types.txt"};
        ChangeUserTest::SetUp();
        // After the set-up, which may be the first to start the program and give it its
        // own folder of group plug-ins.
        setGroupPluginFolder(TALVO_FIXTURE_DIR "/groups");
    }
    void TearDown() override {
        ChangeUserTest::TearDown();
        setGroupPluginFolder(std::string((theApp->programDir + "groups").fn_str()));
    }

    // Signed in, in a new group of type (0 plain, 1 the plug-in's) with its window open,
    // a text typed, and its information sheet open.
    void openGroupWindow(uint16_t type) {
        ASSERT_NO_FATAL_FAILURE(signInAsUser());
        ZynLink &link = main->GetLink();
        ASSERT_TRUE(pumpUntil([&] { return link.groupTypes.size() == 2; }, 10s));
        {
            CreateAsker asker(link.getGroupTypeInfo(type)->pluginName);
            link.udpSession->createGroup(type, "room", "");
            ASSERT_TRUE(pumpUntil([&] { return !link.groups.empty(); }, 10s));
        }
        auto *chat = dynamic_cast<CGroupMsgDlg *>(windowSlots().groupChat.open(link.groups.back()));
        ASSERT_NE(chat, nullptr);
        control<CMsgEdit>(chat, IDC_GROUP_INPUT)->setText("still there?");
        pumpUntil([] { return false; }, 300ms);
        saveWindowShot(chat, wxString::Format("group_chat_before_unload_%d", type));
        clickButton(chat, IDC_GROUP_INFO);
    }
    // What a user does with a group's window still shown: sends from a chat window.
    void sendFromEveryGroupWindowLeft() {
        pumpPending();
        std::vector<wxWindow *> left;
        for (wxWindow *window : wxTopLevelWindows) {
            bool ofGroup =
                dynamic_cast<CGroupMsgDlg *>(window) || dynamic_cast<CGroupInfoDlg *>(window);
            if (ofGroup && !window->IsBeingDeleted()) left.push_back(window);
        }
        EXPECT_TRUE(left.empty()) << "a window of the group outlived its user";
        for (wxWindow *window : left) {
            if (dynamic_cast<CGroupMsgDlg *>(window)) clickButton(window, IDC_GROUP_SEND);
        }
    }

    TempFolder types;
};

TEST_F(GroupWindowOfTheUserTest, AFailedChangeOfUserClosesItAndTheNextSignInAsksNothing) {
    for (uint16_t type : {0, 1}) {
        SCOPED_TRACE(type == 0 ? "plain" : "plug-in");
        ASSERT_NO_FATAL_FAILURE(openGroupWindow(type));
        ZynLink &link = main->GetLink();
        signInAs(bob->uin, "wrong");
        whenShown<CLoginAgainDlg>([](CLoginAgainDlg &again) { click(&again, IDCANCEL); });
        boxes.answers = {IDYES};  // the text typed in the group's window may go
        chooseChangeUser();
        EXPECT_TRUE(link.groupWindows.empty());
        sendFromEveryGroupWindowLeft();
        EXPECT_TRUE(link.udpSession->sendQueue().empty()) << "sent in the ended session";

        boxes.shown.clear();
        signInAs(uin, password);
        chooseChangeUser();
        ASSERT_TRUE(pumpUntil([&] { return signedIn(); }, 10s));
        pumpUntil([] { return false; }, 300ms);
        for (const auto &box : boxes.shown) EXPECT_NE(box.textId, IDS_RESEND_ASK);
        menus.answers = {ID_STATUS_OFFLINE};
        click(main, CommandToMenuId(IDC_STATUS));
    }
}

TEST_F(GroupWindowOfTheUserTest, TheNextUserIsInNoneOfTheGroupsAndSeesNone) {
    ASSERT_NO_FATAL_FAILURE(openGroupWindow(1));
    ZynLink &link = main->GetLink();
    const uint32_t joined = link.groups.back()->id;
    const ZynetModel &list = main->contactList().model();
    ASSERT_TRUE(list.findGroupItem(joined).found());

    // The text typed in the group's window is asked about first: No keeps it all.
    boxes.answers = {IDNO};
    signInAs(bob->uin, bob->password);
    chooseChangeUser();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 684);
    EXPECT_FALSE(link.groupWindows.empty());
    EXPECT_NE(link.findGroup(joined), nullptr);
    EXPECT_EQ(link.myInfo.qid.uin, uin);

    boxes.answers = {IDYES};
    signInAs(bob->uin, bob->password);
    chooseChangeUser();
    ASSERT_TRUE(pumpUntil([&] { return signedIn() && link.myInfo.qid.uin == bob->uin; }, 10s));
    EXPECT_TRUE(link.groupWindows.empty());
    EXPECT_EQ(link.findGroup(joined), nullptr) << "bob would be taken for a member";
    EXPECT_FALSE(list.findGroupItem(joined).found()) << "bob is shown the user's group";
    EXPECT_EQ(link.groupTypes.size(), 2u);
}

TEST_F(GroupWindowOfTheUserTest, TheRegistrationWizardCancelledFromTheMenuEndsTheProgram) {
    InstallRegistration();
    for (uint16_t type : {0, 1}) {
        SCOPED_TRACE(type == 0 ? "plain" : "plug-in");
        ASSERT_NO_FATAL_FAILURE(openGroupWindow(type));
        boxes.answers = {IDYES};  // the text typed in the group's window may go
        menus.answers = {ID_MAIN_REGWIZARD};
        whenShown<CRegWizard>([](CRegWizard &wizard) { click(&wizard, wxID_CANCEL); });
        click(main, CommandToMenuId(IDC_MAIN_MENU));
        main = nullptr;
        sendFromEveryGroupWindowLeft();
        // Nothing left open keeps the program running.
        for (wxWindow *window : wxTopLevelWindows) EXPECT_TRUE(window->IsBeingDeleted());
    }
}

}  // namespace
