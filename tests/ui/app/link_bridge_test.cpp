/*
 * Tests LinkBridge, which takes events coming from the link and hands each to the owner installed
 * for its kind: sign-in, messages, contacts or finders. One RecordingOwners object plays all four
 * owners and logs each call as a line, so a test compares owners.lines with the expected order.
 * The Bridged fixture also connects the bridge to a FakeMainWindow's link, where contacts are
 * looked up and created, and main.calls records the calls the bridge makes into the window.
 */
#include "ui/app/link_bridge.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "core/group.h"
#include "core/records.h"
#include "core/udp_replies.h"
#include "tests/support/fake_main_window.h"
#include "tests/ui/program_folder.h"
#include "ui/app/zyn_app.h"

namespace {

// Owns every kind of event and logs what reached it.
class RecordingOwners : public SignInEvents,
                        public MessageEvents,
                        public ContactEvents,
                        public FinderEvents {
public:
    void onConnect(bool ok) override { log(ok ? "onConnect 1" : "onConnect 0"); }
    void onLoginReply(uint8_t error, uint32_t) override {
        log("onLoginReply " + std::to_string(error));
    }
    void onNewUIN(const QID &qid) override { log("onNewUIN " + qid.toString()); }
    void onContactListReply(const std::vector<QID> &) override { log("onContactListReply"); }
    void onRemoteContactListReply(const std::string &domain, const std::vector<QID> &) override {
        log("onRemoteContactListReply " + domain);
    }
    // Returning true tells the bridge the message was taken; the bare bridge below returns false
    // instead.
    bool onRecvMsg(std::unique_ptr<ZynMsg> msg) override {
        log("onRecvMsg " + msg->qid.toString());
        return true;
    }
    void onRecvGroupMsg(std::unique_ptr<ZynMsg>) override { log("onRecvGroupMsg"); }
    bool onWebMessage(uint32_t uin, const std::string &, uint32_t) override {
        log("onWebMessage " + std::to_string(uin));
        return true;
    }
    // " list" is added when the notice came with the contact list, which lets the online test see
    // its last argument.
    void onContactOnline(ZynContact &contact, bool fromList) override {
        log("online " + contact.qid.toString() + " " + std::to_string(contact.status) +
            (fromList ? " list" : ""));
    }
    void onContactStatus(ZynContact &contact, uint32_t previous) override {
        log("status " + contact.qid.toString() + " " + std::to_string(previous) + "->" +
            std::to_string(contact.status));
    }
    void onUserOffline(const QID &qid) override { log("offline " + qid.toString()); }
    void onUserInfo(const ZynInfo &) override { log("onUserInfo"); }
    void onMyInfo() override { log("onMyInfo"); }
    void exitGroup(ZynGroup &group) override { log("exitGroup " + std::to_string(group.id)); }
    void groupLeft(uint32_t groupId) override { log("groupLeft " + std::to_string(groupId)); }
    void popupMsg(const Picture &, const std::string &text, int) override {
        log("popupMsg " + text);
    }
    void onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&) override {
        log("onSearchResult");
    }
    void onServerListReply(const std::vector<ServerInfo> &) override { log("onServerListReply"); }
    void onAddFriendReply(const QID &qid, uint8_t result) override {
        log("onAddFriendReply " + qid.toString() + " " + std::to_string(result));
    }
    void onGroupListReply(std::vector<std::unique_ptr<GroupInfo>> &&) override {
        log("onGroupListReply");
    }
    void onSearchGroupReply(std::unique_ptr<GroupInfo> &&) override { log("onSearchGroupReply"); }
    void onCreateGroupReply(uint32_t id) override {
        log("onCreateGroupReply " + std::to_string(id));
    }
    void onEnterGroupReply(uint32_t id, uint16_t) override {
        log("onEnterGroupReply " + std::to_string(id));
    }

    void log(std::string line) { lines.push_back(std::move(line)); }
    std::vector<std::string> lines;
};

struct Bridged : ::testing::Test {
    // The members are built in declaration order, so main and owners exist before the bridge is
    // given pointers to them; the bridge is destroyed first.
    Bridged() {
        bridge.setLink(&main.link);
        bridge.setSignIn(&owners);
        bridge.setMessages(&owners);
        bridge.setContacts(&owners);
        bridge.setFinders(&owners);
    }
    FakeMainWindow main;
    RecordingOwners owners;
    LinkBridge bridge;
};

}  // namespace

TEST_F(Bridged, EachEventReachesItsOwner) {
    auto msg = std::make_unique<ZynMsg>();
    msg->qid = QID(10002);
    bridge.onRecvMsg(std::move(msg));
    bridge.onConnect(true);
    bridge.onLoginReply(0, 1);
    bridge.onAddFriendReply(QID(10003), 1);
    bridge.onCreateGroupReply(7);
    bridge.onWebMessage(5, "hi", 0);
    bridge.popupMsg(Picture(), "plug-in says", 3);
    // The lines come in call order, and each event reached exactly one owner method.
    EXPECT_EQ(owners.lines,
              (std::vector<std::string>{"onRecvMsg 10002", "onConnect 1", "onLoginReply 0",
                                        "onAddFriendReply 10003 1", "onCreateGroupReply 7",
                                        "onWebMessage 5", "popupMsg plug-in says"}));

    LinkBridge alone;  // nothing installed: not kept (it comes again), the message freed
    auto lost = std::make_unique<ZynMsg>();
    EXPECT_FALSE(alone.onRecvMsg(std::move(lost)));
    EXPECT_FALSE(alone.onWebMessage(5, "hi", 0));
    // With no owners installed, the connect notice just has to return without anything to receive
    // it.
    alone.onConnect(false);
}

TEST_F(Bridged, LeavingAGroupTakesItsPendingMessagesThenItsItem) {
    GroupPluginInfo plain;
    ZynGroup group(&plain, 7);
    bridge.exitGroup(group);
    // The order of the log shows the group's pending messages are dealt with through groupLeft
    // before exitGroup removes its item.
    EXPECT_EQ(owners.lines, (std::vector<std::string>{"groupLeft 7", "exitGroup 7"}));
}

TEST_F(Bridged, AnOnlineNoticeUpdatesTheFriendOrMakesOneAndIgnoresInvisible) {
    // An invisible status in an online notice is dropped entirely: no call into the window and no
    // contact is created.
    bridge.onUserOnline(QID(10002), STATUS_INVISIBLE, 1, 2, 3, false);
    EXPECT_TRUE(main.calls.empty());
    EXPECT_EQ(main.link.findContact(QID(10002)), nullptr);

    // The last three numbers end up in the contact: 4000 as its port and 0x0A000001 as realIp.
    bridge.onUserOnline(QID(10002), STATUS_AWAY, 0x7F000001, 4000, 0x0A000001, true);
    EXPECT_EQ(main.calls, (std::vector<std::string>{"AddContact 10002 0"}));
    ZynContact *friendContact = main.link.findContact(QID(10002), CONTACT_FRIEND);
    ASSERT_NE(friendContact, nullptr);
    EXPECT_EQ(friendContact->port, 4000);
    EXPECT_EQ(friendContact->realIp, 0x0A000001u);

    bridge.onStatusChanged(QID(10002), STATUS_ONLINE);
    bridge.onStatusChanged(QID(10002), STATUS_INVISIBLE);  // ignored
    bridge.onStatusChanged(QID(10099), STATUS_ONLINE);     // no contact: ignored
    // The online line logs status 2, which is what STATUS_AWAY held in the notice above, and the
    // status change is logged as 2 to 0; the invisible change and the unknown contact add no
    // lines.
    EXPECT_EQ(owners.lines, (std::vector<std::string>{"online 10002 2 list", "status 10002 2->0"}));
    EXPECT_EQ(friendContact->status, STATUS_ONLINE);
}

TEST_F(Bridged, FaceIconsGoToPlugInsAsPngBytes) {
    UseTestPictures();
    // Face 3 in variant 1 is returned as PNG bytes, not as a wx icon, so a plug-in can decode it
    // on its own.
    Picture picture = bridge.getFaceIcon(3, 1);
    ASSERT_FALSE(picture.data.empty());
    wxMemoryInputStream in(picture.data.data(), picture.data.size());
    wxImage image(in, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 32);
    wxColour centre(image.GetRed(24, 24), image.GetGreen(24, 24), image.GetBlue(24, 24));
    // The list index is face plus variant times kFaceCount, here 3 + 1 * kFaceCount.
    EXPECT_EQ(centre, TestProgramFolder::FaceColour(3 + 1 * kFaceCount));
}
