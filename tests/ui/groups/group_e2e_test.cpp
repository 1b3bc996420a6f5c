// Groups end to end: the test server, a headless client as the other member, and the
// user's link with the program's bridge, incoming parts and group windows.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/group.h"
#include "core/link.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "platform/event_timer.h"
#include "platform/gui/text_codec.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/fake_sound_player.h"
#include "tests/support/scaled_clock.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_client.h"
#include "tests/ui/e2e_user.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/link_bridge.h"
#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/groups/group_control_ids.h"
#include "ui/groups/group_create_wizard.h"
#include "ui/groups/group_info_dlg.h"
#include "ui/groups/group_msg_dlg.h"
#include "ui/groups/group_search_wizard.h"
#include "ui/groups/group_windows.h"
#include "ui/incoming/incoming_parts.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/widgets/msg_edit.h"
#include "ui/widgets/rich_msg_view.h"
#include "ui/widgets/zynet_ctrl.h"

#if defined(TALVO_SERVER_PATH) && defined(TALVO_HEADLESS_PATH)

namespace {

using namespace std::chrono_literals;

// Each test gets a fresh server, which reads a two-line group-type file, plus a headless client,
// bob, and an E2eUser signed in through the program's code. SetUp is ready only when the server
// has sent the group types the wizards list.
class GroupE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        InstallGroupWindows();
        // Type 0 the plain chat room (no plug-in library), type 1 one of two members.
        std::ofstream(types.path() + "/types.txt") << "\tchat\n\tpair\t2\n";
        server = std::make_unique<ServerProcess>(
            TALVO_SERVER_PATH,
            std::vector<std::string>{"--group-types", types.path() + "/types.txt"});
        ASSERT_TRUE(server->waitUntilListening()) << server->output();
        bob = std::make_unique<TestClient>("bob", server->port());
        bob->registerAccount();
        ASSERT_FALSE(bob->login().empty());
        // Ten times faster: a stopped server times out in seconds.
        user = std::make_unique<E2eUser>(home.path(), 10);
        // The nick is passed as GBK bytes.
        ASSERT_TRUE(user->signIn(server->port(), "pw-me", "\xce\xd2"));  // "我"
        ASSERT_TRUE(pumpUntil([&] { return !user->link.groupTypes.empty(); }, 5s));
    }
    void TearDown() override {
        // The user goes first, while bob is still running.
        user.reset();
        bob.reset();
    }

    ZynLink &link() { return user->link; }
    // Empty when the active page has no IDC_GROUP_STATUS label.
    static wxString status(WizardSheet &wizard) {
        auto *text =
            dynamic_cast<wxStaticText *>(wizard.GetActivePage()->FindWindow(IDC_GROUP_STATUS));
        return text ? text->GetLabel() : wxString();
    }
    // bob's line starting with prefix, while the user's loop runs.
    std::string bobLine(const std::string &prefix) {
        std::string line;
        // bob's output is polled inside pumpUntil, so the user's windows and session keep running
        // while the test waits. The latest matching line wins.
        pumpUntil(
            [&] {
                bob->process.poll();
                auto lines = bob->process.linesStartingWith(prefix);
                if (!lines.empty()) line = lines.back();
                return !line.empty();
            },
            std::chrono::milliseconds(TestClient::kWaitMs));
        EXPECT_FALSE(line.empty()) << prefix << "\n" << bob->process.transcript();
        return line;
    }

    // The user makes a group of type 0 through the wizard; its number.
    uint32_t createThroughWizard(const char *name, const char *password) {
        // The create wizard is opened through the program's window slot. The steps are: pick type
        // 0, fill in name and password, go on, and wait for the server's answer.
        auto *wizard = dynamic_cast<CGroupCreateWizard *>(windowSlots().groupCreate.open());
        EXPECT_NE(wizard, nullptr);
        if (!wizard) return 0;
        dynamic_cast<CListCtrlEx *>(wizard->GetActivePage()->FindWindow(IDC_GROUP_TYPE_LIST))
            ->SelectItem(0);
        wizard->PressNext();
        dynamic_cast<wxTextCtrl *>(wizard->GetActivePage()->FindWindow(IDC_GROUP_NAME))
            ->SetValue(name);
        dynamic_cast<wxTextCtrl *>(wizard->GetActivePage()->FindWindow(IDC_GROUP_PASSWORD))
            ->SetValue(password);
        wizard->PressNext();
        // When the finish button is the only one offered, the server has answered.
        EXPECT_TRUE(pumpUntil([&] { return wizard->GetWizardButtons() == PSWIZB_FINISH; }, 10s))
            << status(*wizard);
        // The new group is taken to be the last one in the link's list, and the finish page must
        // name that number.
        uint32_t id = link().groups.empty() ? 0 : link().groups.back()->id;
        EXPECT_EQ(status(*wizard),
                  wxString::Format(StringFromId(548), static_cast<unsigned long>(id)));
        wizard->PressFinish();
        return id;
    }

    TempFolder types;
    TempFolder home;
    FakeMessageBoxes boxes;
    FakeSoundPlayer sound;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<TestClient> bob;
    std::unique_ptr<E2eUser> user;
};

TEST_F(GroupE2eTest, ChatWithAMemberThenQuitClosesTheWindowAndTheSheet) {
    const uint32_t id = createThroughWizard("room", "door");
    ASSERT_NE(id, 0u);
    ZynGroup *group = link().findGroup(id);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name, "room");
    EXPECT_EQ(group->memberCount, 1);

    const std::string ids = std::to_string(id);
    // bob joins with the group's password. The user sees memberCount become 2 once the server
    // tells it.
    bob->send("groupenter " + ids + " door 0");
    bobLine("onEnterGroupReply " + ids + " 0");
    ASSERT_TRUE(pumpUntil([&] { return group->memberCount == 2; }, 10s));

    auto *chat = dynamic_cast<CGroupMsgDlg *>(windowSlots().groupChat.open(group));
    ASSERT_NE(chat, nullptr);
    auto *transcript = dynamic_cast<CRichMsgView *>(chat->FindWindow(IDC_GROUP_TRANSCRIPT));
    bob->send("groupmsg " + ids + " hello-from-bob");
    ASSERT_TRUE(
        pumpUntil([&] { return transcript->getTextWithCodes().Contains("hello-from-bob"); }, 10s));
    EXPECT_TRUE(transcript->getTextWithCodes().Contains("bob"));

    auto *input = dynamic_cast<CMsgEdit *>(chat->FindWindow(IDC_GROUP_INPUT));
    input->setText(wxString::FromUTF8("大家好"));
    // The send button stays disabled until the server acknowledges, so waiting for it to come back
    // means the message went through.
    clickButton(chat, IDC_GROUP_SEND);
    bobLine("onRecvGroupMessage " + ids + " " + link().myInfo.qid.formatUin());
    ASSERT_TRUE(pumpUntil([&] { return chat->FindWindow(IDC_GROUP_SEND)->IsEnabled(); }, 10s));
    EXPECT_TRUE(transcript->getTextWithCodes().Contains(wxString::FromUTF8("大家好")));

    wxString faces;
    for (int i = 0; i < 300; ++i) faces += "/<OK>";
    input->setText(faces);
    clickButton(chat, IDC_GROUP_SEND);
    ASSERT_FALSE(boxes.shown.empty());
    // Three hundred face codes are refused at send time with message box 590. The test only checks
    // which box was shown.
    EXPECT_EQ(boxes.shown.back().textId, 590);
    pumpUntil([] { return false; }, 300ms);
    saveWindowShot(chat, "group_chat_e2e");

    clickButton(chat, IDC_GROUP_INFO);
    CGroupInfoDlg *sheet = nullptr;
    // The info sheet has no slot to ask, so it is found among the top-level windows.
    for (wxWindow *window : wxTopLevelWindows) {
        if (auto *found = dynamic_cast<CGroupInfoDlg *>(window)) sheet = found;
    }
    ASSERT_NE(sheet, nullptr);
    sheet->SetActivePage(1);
    EXPECT_EQ(dynamic_cast<wxListCtrl *>(sheet->FindWindow(IDC_GROUP_MEMBERS))->GetItemCount(), 2);

    // Quitting drops the group and its window from the link at once. pumpPending lets the deferred
    // window destroys run before the check that neither window type is left.
    group->quit();
    EXPECT_EQ(link().findGroup(id), nullptr);
    EXPECT_EQ(link().findGroupWindow(id), nullptr);
    bobLine("onMemberExited " + ids + " " + link().myInfo.qid.formatUin());
    pumpPending();
    for (wxWindow *window : wxTopLevelWindows) {
        EXPECT_EQ(dynamic_cast<CGroupInfoDlg *>(window), nullptr);
        EXPECT_EQ(dynamic_cast<CGroupMsgDlg *>(window), nullptr);
    }
}

TEST_F(GroupE2eTest, EnterCodesFromTheServer) {
    // bob's groups: one with a password, one of two members that carol fills.
    auto made = [&](const std::string &command) {
        bob->send(command);
        std::string line = bob->expect("onCreateGroupReply ");
        // The number follows "onCreateGroupReply ", which is 19 characters. A missing line gives
        // 0, which the ASSERT below rejects.
        return line.empty() ? 0u : static_cast<uint32_t>(std::stoul(line.substr(19)));
    };
    const uint32_t secret = made("groupcreate 0 locked right");
    const uint32_t pair = made("groupcreate 1 pair x");
    ASSERT_TRUE(secret != 0 && pair != 0);
    TestClient carol("carol", server->port());
    carol.registerAccount();
    ASSERT_FALSE(carol.login().empty());
    carol.send("groupenter " + std::to_string(pair) + " x");
    carol.expect("onEnterGroupReply " + std::to_string(pair) + " 0");
    const uint32_t own = createThroughWizard("mine", "");
    ASSERT_NE(own, 0u);

    // Searches the number, chooses the group found, types the password and goes on;
    // then (when given) meanwhile runs while the request waits. What the finish page
    // shows at last.
    auto enter = [&](uint32_t id, const char *password,
                     std::function<void()> meanwhile = nullptr) -> wxString {
        // Returns "not found" unless the search by number finishes with exactly one result. A
        // finished search is shown by the refresh button being enabled again.
        auto *wizard = dynamic_cast<CGroupSearchWizard *>(windowSlots().groupSearch.open());
        if (!wizard) return "no wizard";
        dynamic_cast<wxRadioButton *>(wizard->FindWindow(IDC_GROUP_BY_NUMBER))->SetValue(true);
        dynamic_cast<wxTextCtrl *>(wizard->FindWindow(IDC_GROUP_NUMBER))
            ->ChangeValue(std::to_string(id));
        wizard->PressNext();
        auto *results = dynamic_cast<CListCtrlEx *>(wizard->FindWindow(IDC_GROUP_RESULTS));
        if (!pumpUntil([&] { return wizard->FindWindow(IDC_GROUP_REFRESH)->IsEnabled(); }, 10s) ||
            results->GetItemCount() != 1) {
            wizard->close();
            return "not found";
        }
        results->SelectItem(0);
        dynamic_cast<wxTextCtrl *>(wizard->FindWindow(IDC_GROUP_ENTER_PASSWORD))
            ->SetValue(password);
        wizard->PressNext();
        if (meanwhile) meanwhile();
        // Waits until the finish page leaves its disabled-finish state, which is the reply.
        pumpUntil([&] { return wizard->GetWizardButtons() != PSWIZB_DISABLEDFINISH; }, 10s);
        // With meanwhile, a second reply can come in after the first and change the status, so the
        // loop runs one more second before reading it.
        if (meanwhile) pumpUntil([] { return false; }, 1s);
        wxString shown = status(*wizard);
        pumpPending();
        saveWindowShot(wizard, "group_search_e2e");
        // The wizard is closed and its close processed, so the next call opens a fresh one.
        wizard->close();
        pumpPending();
        return shown;
    };
    // A number no group has.
    EXPECT_EQ(enter(4000000000u, ""), "not found");
    EXPECT_EQ(enter(secret, "wrong"), wxString::FromUTF8("密码错误"));
    EXPECT_EQ(enter(pair, "x"), wxString::FromUTF8("该组中的人数已满"));
    EXPECT_EQ(enter(own, ""), wxString::FromUTF8("对不起，您已经加入了该组"));
    // A group gone between the search and the enter: the server knows no such number.
    EXPECT_EQ(enter(secret, "wrong", [&] { link().udpSession->enterGroup(4000000000u, ""); }),
              wxString::FromUTF8("该组不存在，或者已经被销毁"));
    // Four more of the user's own make five, the most the server lets a user be in.
    for (const char *name : {"two", "three", "four", "five"})
        ASSERT_NE(createThroughWizard(name, ""), 0u);
    EXPECT_EQ(enter(secret, "right"),
              wxString::FromUTF8("对不起，您参与的组超过了最大允许的数目，请先退出已有的组"));
    // Quitting one group frees a place, so the same enter that was refused at five groups now
    // succeeds, and the group appears in the link under its name.
    link().findGroup(own)->quit();
    EXPECT_EQ(enter(secret, "right"),
              wxString::Format(StringFromId(555), static_cast<unsigned long>(secret)));
    ASSERT_NE(link().findGroup(secret), nullptr);
    EXPECT_EQ(link().findGroup(secret)->name, "locked");
}

TEST_F(GroupE2eTest, ASendErrorAnsweredYesSendsAgainAndNoUnlocks) {
    const uint32_t id = createThroughWizard("quiet", "");
    ZynGroup *group = link().findGroup(id);
    ASSERT_NE(group, nullptr);
    auto *chat = dynamic_cast<CGroupMsgDlg *>(windowSlots().groupChat.open(group));
    ASSERT_NE(chat, nullptr);
    // The user's session, on its ten-times clock, sees the send time out within the wait below.
    server.reset();  // nobody answers from now on
    auto *input = dynamic_cast<CMsgEdit *>(chat->FindWindow(IDC_GROUP_INPUT));
    input->setText("anyone?");
    // The first error box is answered yes and the second no.
    boxes.answers = {IDYES, IDNO};
    clickButton(chat, IDC_GROUP_SEND);
    ASSERT_TRUE(pumpUntil([&] { return boxes.shown.size() == 1; }, 15s));
    EXPECT_EQ(boxes.shown[0].textId, 147);
    // After yes the message goes again and the button stays disabled while it waits.
    EXPECT_FALSE(chat->FindWindow(IDC_GROUP_SEND)->IsEnabled());  // sent again, waits
    ASSERT_TRUE(pumpUntil([&] { return boxes.shown.size() == 2; }, 15s));
    EXPECT_TRUE(chat->FindWindow(IDC_GROUP_SEND)->IsEnabled());
    // Giving up keeps the typed text in the input.
    EXPECT_EQ(input->getTextWithCodes(), "anyone?");
}

}  // namespace

#endif
