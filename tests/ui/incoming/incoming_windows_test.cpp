/*
 * Checks how the incoming-message windows reach chat, viewer, group, system-message, request,
 * detail and history windows. Each call first looks for a registered window of the right type and
 * number and uses it. Only when none is found does it ask the matching slot from windowSlots() to
 * open one. A SlotRecorder counts those slot calls and hands back the window the test set on it,
 * so a slot that hands back nothing is how a failed open shows.
 */
#include "ui/incoming/incoming_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "core/group.h"
#include "core/link.h"
#include "core/records.h"
#include "core/zyn_window.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/slot_recorder.h"
#include "tests/ui/harness.h"
#include "ui/app/waiting_windows.h"
#include "ui/app/window_slots.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A conversation window as the chat folder builds them: a window, registered, showing
// messages.
class ChatWindow : public wxWindow, public ZynWindow, public MessageShower, public PendingViewer {
public:
    // Handing the type and number to ZynWindow registers the window, so the code under test finds
    // it by that pair without asking a slot.
    ChatWindow(wxWindow *parent, int type, const QID &qid)
        : wxWindow(parent, wxID_ANY), ZynWindow(type, &qid) {}
    void close() override { unregister(); }
    void OnRecvMessage(const ZynMsg &msg) override { shown.push_back(msg.text); }
    void EnableNextButton() override { ++nextEnabled; }
    std::vector<std::string> shown;
    int nextEnabled = 0;
};

class GroupChatWindow : public wxWindow, public GroupWindow, public MessageShower {
public:
    GroupChatWindow(wxWindow *parent, uint32_t groupId)
        : wxWindow(parent, wxID_ANY), GroupWindow(groupId) {}
    void close() override { unregister(); }
    void OnRecvMessage(const ZynMsg &msg) override { shown.push_back(msg.text); }
    std::vector<std::string> shown;
};

class IncomingWindowsTest : public ::testing::Test {
protected:
    IncomingWindowsTest() {
        frame = new wxFrame(nullptr, wxID_ANY, "owner");
        peer.qid = QID(10002);
        msg.qid = peer.qid;
        msg.text = "hello";
    }
    // Destroy on a top-level frame only schedules deletion; pumping pending events carries it out,
    // so the frame and the heap windows parented to it are gone before the next test.
    ~IncomingWindowsTest() override {
        frame->Destroy();
        pumpPending();
    }

    FakeLinkUi ui;
    ZynLink link{ui};
    SlotIncomingWindows windows{link};
    wxFrame *frame;
    ZynContact peer;
    ZynMsg msg;
};

TEST_F(IncomingWindowsTest, AChatMessageGoesToTheOpenSendWindowOrANewOne) {
    SlotRecorder opened(windowSlots().sendMsg);
    // The recorder has no window to hand back yet, so the slot is asked once but nothing can show
    // the message and the call reports false.
    EXPECT_FALSE(windows.showInChat(peer, msg));  // nothing could be opened
    ASSERT_EQ(opened.opened.size(), 1u);

    auto *made = new ChatWindow(frame, WINDOW_SEND_MSG, peer.qid);
    opened.window = made;
    // Unregistered again so showInChat cannot find it and must go through the slot, which now
    // hands this window back to take the text.
    made->unregister();
    EXPECT_TRUE(windows.showInChat(peer, msg));
    EXPECT_EQ(opened.opened.size(), 2u);
    EXPECT_EQ(std::get<0>(opened.opened[1]), &peer);
    EXPECT_THAT(made->shown, ElementsAre("hello"));

    // A registered window with the peer's number is found directly: neither showing nor openChat
    // asks the slot again, so the count stays at two.
    ChatWindow open(frame, WINDOW_SEND_MSG, peer.qid);
    msg.text = "again";
    EXPECT_TRUE(windows.showInChat(peer, msg));
    EXPECT_TRUE(windows.openChat(peer));
    EXPECT_EQ(opened.opened.size(), 2u);
    EXPECT_THAT(open.shown, ElementsAre("again"));
}

TEST_F(IncomingWindowsTest, TheViewerOpensOnceAndHearsOfNewMessages) {
    SlotRecorder opened(windowSlots().viewMsg);
    // No viewer is registered yet, so the button call reaches nothing; the count of one below
    // shows it was not delivered later either.
    windows.enableNextButton(peer);
    windows.openViewer(peer);
    ASSERT_EQ(opened.opened.size(), 1u);

    ChatWindow viewer(frame, WINDOW_VIEW_MSG, peer.qid);
    windows.openViewer(peer);
    windows.enableNextButton(peer);
    EXPECT_EQ(opened.opened.size(), 1u);
    EXPECT_EQ(viewer.nextEnabled, 1);
}

TEST_F(IncomingWindowsTest, GroupMessagesGoToTheGroupsWindow) {
    SlotRecorder opened(windowSlots().groupChat);
    GroupPluginInfo plain;
    ZynGroup group(&plain, 50);
    // The first of two slot calls: no window comes back, so the group chat cannot open.
    EXPECT_FALSE(windows.openGroupChat(group));
    auto *made = new GroupChatWindow(frame, 50);
    made->unregister();
    opened.window = made;
    EXPECT_TRUE(windows.showInGroupChat(group, msg));
    EXPECT_THAT(made->shown, ElementsAre("hello"));

    GroupChatWindow open(frame, 50);
    EXPECT_TRUE(windows.openGroupChat(group));
    EXPECT_TRUE(windows.showInGroupChat(group, msg));
    EXPECT_EQ(opened.opened.size(), 2u);
    EXPECT_THAT(open.shown, ElementsAre("hello"));
}

TEST_F(IncomingWindowsTest, SystemMessagesRequestsAndDetailsOpenTheirSlots) {
    SlotRecorder sysMsgs(windowSlots().sysMsg);
    SlotRecorder history(windowSlots().sysHistory);
    SlotRecorder requests(windowSlots().sessionRequest);
    SlotRecorder details(windowSlots().viewDetail);
    windows.openSysMsg(msg);
    windows.openSessionRequest(msg);
    windows.openDetails(peer.qid);
    windows.openSysHistory();
    ASSERT_EQ(sysMsgs.opened.size(), 1u);
    EXPECT_EQ(std::get<0>(sysMsgs.opened[0]).text, "hello");
    ASSERT_EQ(requests.opened.size(), 1u);
    EXPECT_EQ(std::get<0>(requests.opened[0]).qid, peer.qid);
    EXPECT_THAT(details.opened, ElementsAre(std::make_tuple(peer.qid)));
    EXPECT_EQ(history.opened.size(), 1u);

    // An open history comes to the front instead.
    ChatWindow openHistory(frame, WINDOW_SYS_HISTORY, QID());
    // A window registered with the history type and an empty number is found, so no second slot
    // call follows.
    windows.openSysHistory();
    EXPECT_EQ(history.opened.size(), 1u);
}

}  // namespace
