// The find/add wizard and the own profile sheet against the test server, with headless
// users as the others: paging, the self-add check, adding, the authorisation request,
// and an own profile and password change seen by another client.

#include "ui/contacts/search_wizard.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <memory>

#include "core/link.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "tests/support/fake_data_protection.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_client.h"
#include "tests/ui/harness.h"
#include "tests/ui/main/session_view_fake.h"
#include "tests/ui/program_folder.h"
#include "ui/app/link_bridge.h"
#include "ui/contacts/contact_control_ids.h"
#include "ui/contacts/detail_pages.h"
#include "ui/contacts/modify_detail_dlg.h"
#include "ui/contacts/search_add_dlg.h"
#include "ui/contacts/search_result_dlg.h"
#include "ui/incoming/finder_replies_model.h"
#include "ui/incoming/incoming_messages_model.h"
#include "ui/widgets/profile_fields_model.h"
#include "ui/widgets/zynet_model.h"

namespace {

// Upper bound for each wait on the server or a headless client. pumpUntil processes events until
// its condition holds or this time passes.
constexpr auto kWait = std::chrono::milliseconds(15000);

// The main window's part: signs a new account in, and hands the finders' replies on
// through the program's own FinderReplies.
class SearchWizardTest : public ::testing::Test, protected SignInEvents, public IncomingActions {
protected:
    // Each test gets its own server process on the test.local domain and a fresh data folder. The
    // bridge is then wired so that sign-in events reach this fixture and finder replies reach the
    // program's FinderReplies.
    void SetUp() override {
        UseTestPictures();
        setDataDir(data.path() + "/");
        server = std::make_unique<ServerProcess>(
            TALVO_SERVER_PATH, std::vector<std::string>{"--verbose", "--domain", "test.local"});
        // Without a listening server every later wait would only time out, so the server output is
        // printed to show why.
        ASSERT_TRUE(server->waitUntilListening()) << server->output();
        link = std::make_unique<ZynLink>(bridge);
        // The bridge needs the link set before either handler is attached, since both talk through
        // it.
        bridge.setLink(link.get());
        bridge.setSignIn(this);
        // FinderReplies gets the fixture as its IncomingActions, so added contacts and info
        // requests are recorded in added and asked.
        replies =
            std::make_unique<FinderReplies>(*link, list, static_cast<IncomingActions &>(*this));
        bridge.setFinders(replies.get());
        // Calls checkSendQueue once a second, so queued UDP packets are resent while the test
        // pumps events.
        resend.Bind(wxEVT_TIMER, [this](wxTimerEvent &) { link->udpSession->checkSendQueue(); });
        resend.Start(1000);
    }
    // The timer and handlers are detached first, and pending events are pumped while the link
    // still exists. Only then is the link destroyed.
    void TearDown() override {
        resend.Stop();
        bridge.setFinders(nullptr);
        bridge.setSignIn(nullptr);
        pumpPending();
        link.reset();
    }

    // Registers and signs in the own account; its key carries the server's address, as
    // the login dialog writes it.
    void signIn() {
        link->myInfo.passwd = "pw-me";
        link->myInfo.nick = "me";
        // Sign-in runs as a chain of events: connect, then onConnect registers a new number,
        // onNewUIN logs in with this password, and onLoginReply sets signedIn.
        link->udpSession->connect("127.0.0.1", server->port());
        ASSERT_TRUE(pumpUntil([this] { return signedIn; }, kWait)) << server->output();
        link->myInfo.qid.domain = "127.0.0.1";
    }

    // SignInEvents.
    void onConnect(bool ok) override {
        // A failed connect does nothing, so signIn then fails only when kWait runs out.
        if (ok) link->udpSession->registerNewUin(link->myInfo);
    }
    void onNewUIN(const QID &qid) override {
        link->myInfo.qid = qid;
        // Logs in as online, with the password that signIn set before connecting.
        link->udpSession->login(link->myInfo.passwd, STATUS_ONLINE);
    }
    // Any non-zero error leaves signedIn false, and signIn's wait fails.
    void onLoginReply(uint8_t error, uint32_t) override { signedIn = error == 0; }
    void onContactListReply(const std::vector<QID> &) override {}
    void onRemoteContactListReply(const std::string &, const std::vector<QID> &) override {}

    // IncomingActions.
    ZynContact *AddContact(const QID &qid, int folder) override {
        // Records the key and folder as "qid folder" and returns no contact object.
        added.push_back(qid.toString() + " " + std::to_string(folder));
        return nullptr;
    }
    void sendAutoReply(const QID &, const std::string &) override {}
    void requestUserInfo(const QID &qid) override { asked.push_back(qid.toString()); }
    // Reports the UDP session's current ackseq as the answered sequence.
    uint32_t answeredSeq() override { return link->udpSession->ackseq; }

    // Counts how often a text appears in the server's verbose output. Each search restarts one
    // past the previous hit, so overlapping matches each count. The tests use this to tell whether
    // browsing sent new searches.
    int serverLines(const std::string &what) {
        std::string output = server->output();
        int count = 0;
        for (size_t at = output.find(what); at != std::string::npos; at = output.find(what, at + 1))
            ++count;
        return count;
    }
    template <typename Control>
    Control *find(CSearchWizard &wizard, int id) {
        // Looks only on the active page. A control on another page is reported as missing,
        // together with the active page's template id.
        auto *found = dynamic_cast<Control *>(wizard.GetActivePage()->FindWindow(id));
        EXPECT_NE(found, nullptr) << id << " on page " << wizard.GetActivePage()->GetTemplateId();
        return found;
    }
    bool waitIdle(CSearchWizard &wizard) {
        // The tests take the All button being enabled on the result page as the end of a search.
        return pumpUntil([&] { return find<wxButton>(wizard, IDC_RESULT_ALL)->IsEnabled(); },
                         kWait);
    }
    long rows(CSearchWizard &wizard) {
        return find<wxListCtrl>(wizard, IDC_RESULT_LIST)->GetItemCount();
    }
    wxString cell(CSearchWizard &wizard, long row) {
        return find<wxListCtrl>(wizard, IDC_RESULT_LIST)->GetItemText(row);
    }
    void chooseMode(CSearchWizard &wizard, int id) {
        // Must be called on the mode page: it checks one mode's radio button and moves to the next
        // page.
        find<wxRadioButton>(wizard, id)->SetValue(true);
        wizard.PressNext();
    }
    void select(CSearchWizard &wizard, long row) {
        // Sets the selection through the item state. The wizard takes the selected row when moving
        // on to the add page.
        find<wxListCtrl>(wizard, IDC_RESULT_LIST)
            ->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    TempFolder data;
    FakeDataProtection protection;
    FakeMessageBoxes boxes;
    std::unique_ptr<ServerProcess> server;
    LinkBridge bridge;
    std::unique_ptr<ZynLink> link;
    ZynetModel list{fakeTimers()};
    std::unique_ptr<FinderReplies> replies;
    wxTimer resend;
    bool signedIn = false;
    std::vector<std::string> added;
    std::vector<std::string> asked;
};

TEST_F(SearchWizardTest, NickSearchPagesBackAndForthWithoutAskingAgain) {
    // One headless client registers 25 accounts named finder. That is more than the 20 rows of a
    // page, so the answer spans two pages.
    TestClient crowd("crowd", server->port());
    crowd.expect("onConnect 1");
    for (int i = 0; i < 25; ++i) {
        crowd.send("register pw finder 0");
        crowd.expect("onNewUIN ");
    }
    signIn();
    auto *wizard = new CSearchWizard(*link);
    pumpPending();
    saveWindowShot(wizard, "search_mode_page");
    chooseMode(*wizard, IDC_SEARCH_CUSTOM);
    find<wxTextCtrl>(*wizard, IDC_SEARCH_NICK)->ChangeValue("finder");
    saveWindowShot(wizard, "search_custom_page");
    wizard->PressNext();
    ASSERT_TRUE(waitIdle(*wizard)) << server->output();
    ASSERT_EQ(rows(*wizard), 20);
    wxString lastOfFirst = cell(*wizard, 19);
    EXPECT_FALSE(find<wxButton>(*wizard, IDC_RESULT_PREVIOUS)->IsEnabled());
    saveWindowShot(wizard, "search_result_page");

    // No second page is stored yet, so this asks the server for numbers after the first page's
    // last.
    wizard->resultPage().onNextPage();
    ASSERT_TRUE(waitIdle(*wizard));
    ASSERT_EQ(rows(*wizard), 5);
    unsigned long first = 0, last = 0;
    ASSERT_TRUE(cell(*wizard, 0).ToULong(&first));
    ASSERT_TRUE(lastOfFirst.ToULong(&last));
    EXPECT_GT(first, last);  // the second page starts after the first's last number
    EXPECT_EQ(find<wxStaticText>(*wizard, IDC_SEARCH_STATUS)->GetLabel(),
              wxString::FromUTF8("第2页查询结果"));
    // Two custom searches so far, one for each page.
    int searches = serverLines("SEARCH_CUSTOM");
    EXPECT_EQ(searches, 2);

    wizard->resultPage().onPreviousPage();
    // Previous and next now come from stored pages, so the row counts change at once without
    // waiting.
    EXPECT_EQ(rows(*wizard), 20);
    wizard->resultPage().onNextPage();
    EXPECT_EQ(rows(*wizard), 5);
    wizard->resultPage().onAll();
    // All joins both stored pages: 20 + 5 = 25 rows.
    EXPECT_EQ(rows(*wizard), 25);
    EXPECT_EQ(find<wxStaticText>(*wizard, IDC_SEARCH_STATUS)->GetLabel(),
              wxString::FromUTF8("全部查询结果(共2页)"));
    // Lets 300 ms of events pass, so a stray search would reach the server log before it is
    // counted again.
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(serverLines("SEARCH_CUSTOM"), searches);  // browsing asked nothing

    // To the add page and back: the same results, no new search.
    select(*wizard, 3);
    // With row 3 selected, Next opens the add page for that result.
    wizard->PressNext();
    EXPECT_EQ(wizard->GetActivePage(), static_cast<PropertyPage *>(&wizard->addPage()));
    // Back is pressed only after the add page enables it.
    ASSERT_TRUE(pumpUntil([&] { return wizard->GetWizardButtons() & PSWIZB_BACK; }, kWait));
    wizard->PressBack();
    EXPECT_EQ(rows(*wizard), 25);
    EXPECT_EQ(serverLines("SEARCH_CUSTOM"), searches);
    wizard->close();
}

TEST_F(SearchWizardTest, OwnNumberIsRefusedOnTheOwnServerOnly) {
    signIn();
    const std::string own = link->myInfo.qid.formatUin();
    auto *wizard = new CSearchWizard(*link);
    pumpPending();
    chooseMode(*wizard, IDC_SEARCH_UIN);
    // Each entry is rejected with exactly one message box with the same text id: zero, letters, a
    // trailing letter, and 4294967297, which is above the largest 32-bit value 4294967295.
    for (const char *bad : {"0", "abc", "12x", "4294967297"}) {
        boxes.shown.clear();
        find<wxTextCtrl>(*wizard, IDC_SEARCH_UIN_TEXT)->ChangeValue(bad);
        wizard->PressNext();
        ASSERT_EQ(boxes.shown.size(), 1u) << bad;
        EXPECT_EQ(boxes.shown[0].textId, 544) << bad;
    }
    // The own number without a domain is still found on the own server.
    find<wxTextCtrl>(*wizard, IDC_SEARCH_UIN_TEXT)->ChangeValue(own);
    saveWindowShot(wizard, "search_uin_page");
    wizard->PressNext();
    ASSERT_TRUE(waitIdle(*wizard));
    ASSERT_EQ(rows(*wizard), 1);
    select(*wizard, 0);
    boxes.shown.clear();
    // Adding the found own account shows one message box, with a different text id from the format
    // error.
    wizard->PressNext();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 213);

    // The same number named on another server's domain is someone else.
    wizard->PressBack();
    // test.local is this server's domain name, but the own key carries 127.0.0.1. isOwnAccount
    // therefore treats this result as someone else, and the add page opens with no message.
    find<wxTextCtrl>(*wizard, IDC_SEARCH_UIN_TEXT)->ChangeValue(own + "@test.local");
    wizard->PressNext();
    ASSERT_TRUE(waitIdle(*wizard));
    ASSERT_EQ(rows(*wizard), 1);
    select(*wizard, 0);
    boxes.shown.clear();
    wizard->PressNext();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(wizard->GetActivePage(), static_cast<PropertyPage *>(&wizard->addPage()));
    wizard->close();
}

TEST_F(SearchWizardTest, RemoteSearchPicksAServerFromTheList) {
    // A second account is logged in, so the remote search has someone besides the asker to find.
    TestClient online("online", server->port());
    online.registerAccount();
    online.login();
    signIn();
    auto *wizard = new CSearchWizard(*link);
    pumpPending();
    chooseMode(*wizard, IDC_SEARCH_REMOTE);
    auto *servers = find<wxListCtrl>(*wizard, IDC_SEARCH_SERVERS);
    // The server list fills in through the event loop, so the test waits until the server's domain
    // appears.
    ASSERT_TRUE(pumpUntil([&] { return servers->GetItemCount() > 0; }, kWait));
    EXPECT_EQ(servers->GetItemText(0), "test.local");
    EXPECT_EQ(find<wxStaticText>(*wizard, IDC_SEARCH_STATUS)->GetLabel(),
              wxString::FromUTF8("完成"));
    // Next with no server selected stays on the server page and shows no message box.
    wizard->PressNext();  // nothing chosen: the page stays, without a message
    EXPECT_EQ(wizard->GetActivePage(), static_cast<PropertyPage *>(&wizard->serverPage()));
    EXPECT_TRUE(boxes.shown.empty());
    servers->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    saveWindowShot(wizard, "search_server_page");
    wizard->PressNext();
    ASSERT_TRUE(waitIdle(*wizard));
    // Choosing the row sets the wizard's qid domain to that server.
    EXPECT_EQ(wizard->qid.domain, "test.local");
    ASSERT_EQ(rows(*wizard), 1);  // the asker is left out
    EXPECT_EQ(cell(*wizard, 0), online.id());
    wizard->close();
}

TEST_F(SearchWizardTest, AddsAnyoneAndAsksAVerifyingUserWithANote) {
    TestClient anyone("anyone", server->port());
    // The anyone account lets anyone add it. The verify account requires authorisation and is
    // logged in, so it can receive the request.
    anyone.registerAccount(AUTH_ANYONE);
    TestClient verify("verify", server->port());
    verify.registerAccount(AUTH_VERIFY);
    verify.login();
    signIn();

    auto *wizard = new CSearchWizard(*link);
    pumpPending();
    chooseMode(*wizard, IDC_SEARCH_UIN);
    find<wxTextCtrl>(*wizard, IDC_SEARCH_UIN_TEXT)->ChangeValue(verify.id());
    wizard->PressNext();
    ASSERT_TRUE(waitIdle(*wizard));
    select(*wizard, 0);
    wizard->PressNext();
    auto *message = find<wxStaticText>(*wizard, IDC_ADD_MESSAGE);
    // The add page shows this label for a verifying target, then shows the note field and enables
    // only Back.
    ASSERT_TRUE(pumpUntil(
        [&] { return message->GetLabel() == wxString::FromUTF8("对方需要你进行身份验证"); },
        kWait));
    auto *note = find<wxTextCtrl>(*wizard, IDC_ADD_NOTE);
    EXPECT_TRUE(note->IsShown());
    EXPECT_EQ(wizard->GetWizardButtons(), PSWIZB_BACK);
    note->ChangeValue(wxString::FromUTF8("我是朋友"));
    saveWindowShot(wizard, "search_add_verify");
    // Sends the typed note as the authorisation request.
    wizard->addPage().sendAuthRequest();
    ASSERT_TRUE(pumpUntil(
        [&] {
            return message->GetLabel() ==
                   wxString::FromUTF8("已经成功发送请求。按后退继续添加，按完成结束添加");
        },
        kWait));
    EXPECT_EQ(wizard->GetWizardButtons(), PSWIZB_BACK | PSWIZB_FINISH);
    // The verifying account must receive a message from the own number.
    verify.expect("onRecvMsg 3 " + link->myInfo.qid.formatUin() + " ");
    // The headless friend prints the note as UTF-8.
    EXPECT_NE(verify.process.transcript().find("|me|我是朋友"), std::string::npos);
    // Asking for authorisation does not call AddContact.
    EXPECT_TRUE(added.empty());

    // Back to the results, then a user who lets anyone add them: a friend at once.
    wizard->PressBack();
    wizard->PressBack();
    find<wxTextCtrl>(*wizard, IDC_SEARCH_UIN_TEXT)->ChangeValue(anyone.id());
    wizard->PressNext();
    ASSERT_TRUE(waitIdle(*wizard));
    select(*wizard, 0);
    wizard->PressNext();
    ASSERT_TRUE(pumpUntil(
        [&] { return message->GetLabel() == wxString::FromUTF8("对方接受了你的添加请求"); },
        kWait));
    saveWindowShot(wizard, "search_add_accepted");
    // The accepted add calls AddContact with folder 0 and requests the new friend's info, each
    // exactly once.
    EXPECT_EQ(added, (std::vector<std::string>{anyone.id() + " 0"}));
    EXPECT_EQ(asked, (std::vector<std::string>{anyone.id()}));
    // The reference becomes empty once the wizard is destroyed.
    wxWindowRef alive(wizard);
    wizard->PressFinish();
    // Finish removes the wizard from the link's window list at once. The object is deleted only
    // after pending events are pumped.
    EXPECT_EQ(link->findWindow(WINDOW_SEARCH), nullptr);
    pumpPending();
    EXPECT_FALSE(alive);
}

TEST_F(SearchWizardTest, OwnProfileAndPasswordChangeReachTheServer) {
    signIn();
    TestClient other("other", server->port());
    other.registerAccount();
    other.login();

    // The sheet's pages are addressed by index: 0 holds the nick, 1 the email and 3 the password
    // change.
    auto *sheet = new CModifyDetailDlg(*link);
    pumpPending();
    auto edit = [sheet](int page, int id) {
        return dynamic_cast<wxTextCtrl *>(sheet->GetPage(page)->FindWindow(id));
    };
    edit(0, IDC_PROFILE_NICK)->ChangeValue("renamed");
    edit(1, IDC_PROFILE_EMAIL)->ChangeValue("me@example.org");
    // Without this box checked, fillOwnRecord would keep the old password.
    dynamic_cast<wxCheckBox *>(sheet->GetPage(3)->FindWindow(IDC_AUTH_CHANGE))->SetValue(true);
    edit(3, IDC_AUTH_OLD)->ChangeValue("pw-me");
    edit(3, IDC_AUTH_NEW)->ChangeValue("pw-new");
    edit(3, IDC_AUTH_CONFIRM)->ChangeValue("pw-new");
    wxWindowRef alive(sheet);
    // Submitting sends the profile. The sheet destroys itself once the exchange is done, so the
    // test waits for its reference to clear.
    sheet->submit();
    ASSERT_TRUE(pumpUntil([&] { return !alive; }, kWait)) << server->output();
    ASSERT_EQ(boxes.shown.size(), 1u);
    // Exactly one message box follows, with text id 210.
    EXPECT_EQ(boxes.shown[0].textId, 210);
    EXPECT_EQ(link->myInfo.passwd, "pw-new");

    // Another client asks for the own info and must see the new nick and email as the server
    // stored them.
    other.send("info " + link->myInfo.qid.formatUin());
    other.expect("onUserInfo " + link->myInfo.qid.formatUin() +
                 " 0 nick=renamed email=me@example.org");

    // Only the new password signs in now.
    TestClient again("again", server->port());
    // A fresh connection first logs in with the old password, which gets reply 2, then with the
    // new one, which gets reply 0.
    again.expect("onConnect 1");
    again.uin = link->myInfo.qid.uin;
    again.password = "pw-me";
    again.send("login " + again.id() + " pw-me 0");
    again.expect("onLoginReply 2");
    again.send("login " + again.id() + " pw-new 0");
    again.expect("onLoginReply 0");
}

}  // namespace
