/*
 * Tests SendRequestModel in both directions. Built from a received message, it reads the name,
 * note and port, and decides whether the request can be accepted. Built from a plugin name and a
 * contact, it sends a request and tracks waiting, time-out and send errors. FakeContactRequests
 * records every call and hands out the sequence numbers. The fixture registers three plugins of
 * different kinds for the model to look up.
 */
#include "ui/contacts/send_request_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/db_stream.h"
#include "core/plugin.h"
#include "core/records.h"
#include "tests/ui/contacts/fake_contact_requests.h"

namespace {

class SendRequestModelTest : public ::testing::Test {
protected:
    // One plugin each of the net, exe and tool kinds. TearDown clears the registry, so every test
    // starts from these three.
    void SetUp() override {
        contact.qid = QID(10002);
        addPlugin(std::make_unique<NetPlugin>(), "chess", "Chess");
        addPlugin(std::make_unique<ExePlugin>(), "paint", "Paint");
        addPlugin(std::make_unique<ToolPlugin>(), "clock", "Clock");
    }
    void TearDown() override { clearPlugins(); }

    static void addPlugin(std::unique_ptr<Plugin> plugin, const std::string &name,
                          const std::string &displayName) {
        plugin->name = name;
        plugin->displayName = displayName;
        // The registry receives the released pointer. The unique_ptr no longer holds it, and
        // clearPlugins in TearDown empties the registry.
        registerPlugin(plugin.release());
    }
    // Builds an incoming request as a sender writes it: name, note and port, in that order,
    // through a TextOutStream.
    static ZynMsg request(const std::string &name, const std::string &note, uint32_t port) {
        ZynMsg msg;
        msg.type = MSG_SESSION_REQUEST;
        msg.flags = MSG_FLAG_INCOMING;
        msg.qid = QID(10002);
        TextOutStream form;
        form.writeString(name).writeString(note).writeU32(port);
        msg.text = form.text();
        return msg;
    }

    FakeContactRequests requests;
    ZynContact contact;
};

TEST_F(SendRequestModelTest, AReceivedRequestIsAcceptedOnlyWhenSomethingCanAnswerIt) {
    struct Case {
        const char *name;
        bool withContact;
        int status;
        std::string displayName;
    };
    // chess and paint can be accepted. clock, a tool plugin, has a display name but gives
    // kNoSuchPlugin. unknown is not registered, so it has no display name. Without a contact, even
    // chess gives kNotAContact.
    const Case cases[] = {
        {"chess", true, SendRequestModel::kNoStatus, "Chess"},
        {"paint", true, SendRequestModel::kNoStatus, "Paint"},
        {"clock", true, SendRequestModel::kNoSuchPlugin, "Clock"},
        {"unknown", true, SendRequestModel::kNoSuchPlugin, ""},
        {"chess", false, SendRequestModel::kNotAContact, "Chess"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.withContact ? "" : " without contact"));
        // A fresh fake for each case, so sent holds only that case's calls.
        FakeContactRequests fresh;
        ZynMsg msg = request(c.name, "a game?", 4321);
        SendRequestModel model(fresh, msg, c.withContact ? &contact : nullptr);
        EXPECT_FALSE(model.sendMode());
        EXPECT_EQ(model.name(), c.name);
        EXPECT_EQ(model.note(), "a game?");
        EXPECT_EQ(model.port(), 4321);
        EXPECT_EQ(model.displayName(), c.displayName);
        EXPECT_EQ(model.status(), c.status);
        const bool acceptable = c.status == SendRequestModel::kNoStatus;
        EXPECT_EQ(model.sendEnabled(), acceptable);
        // Accept returns true, and records one accept carrying the name and port, only when the
        // status is kNoStatus.
        EXPECT_EQ(model.Accept(), acceptable);
        if (acceptable) {
            ASSERT_EQ(fresh.sent.size(), 1u);
            EXPECT_EQ(fresh.sent[0].what, "plugin accept");
            EXPECT_EQ(fresh.sent[0].text, c.name);
            EXPECT_EQ(fresh.sent[0].port, 4321);
        } else {
            EXPECT_TRUE(fresh.sent.empty());
        }
    }
}

TEST_F(SendRequestModelTest, ASentRequestWaitsAndATimeOutOrSendErrorMakesItUsableAgain) {
    SendRequestModel model(requests, "chess", contact);
    EXPECT_TRUE(model.sendMode());
    EXPECT_TRUE(model.sendEnabled());
    // The fake's first number, 100, becomes seq. The recorded text is the name and note joined by
    // "|".
    model.Send("let's play");
    ASSERT_EQ(requests.sent.size(), 1u);
    EXPECT_EQ(requests.sent[0].text, "chess|let's play");
    EXPECT_EQ(model.seq(), 100u);
    EXPECT_TRUE(model.waiting());
    EXPECT_FALSE(model.sendEnabled());
    EXPECT_FALSE(model.needsTimeout());  // through the server: the session reports failure

    // A send error sets kTimedOut, clears seq to 0, and enables sending again.
    model.OnSendError();
    EXPECT_EQ(model.status(), SendRequestModel::kTimedOut);
    EXPECT_TRUE(model.sendEnabled());
    EXPECT_EQ(model.seq(), 0u);

    // With this sequence number the model needs its own time-out, unlike with 100 before, and the
    // status is reset.
    requests.seq = 0xFFFFFFFE;  // over a direct session
    model.Send("again");
    EXPECT_EQ(model.status(), SendRequestModel::kNoStatus);
    EXPECT_TRUE(model.needsTimeout());

    // The fake returns 0 when seq is 0, so the send fails at once and the model goes straight to
    // kTimedOut.
    requests.seq = 0;
    model.Send("offline");
    EXPECT_EQ(model.status(), SendRequestModel::kTimedOut);
    EXPECT_TRUE(model.sendEnabled());
}

TEST_F(SendRequestModelTest, TheNoteLeavesRoomForThePort) {
    SendRequestModel model(requests, "chess", contact);
    // The limit is 1024 less 13, that is 1011. A 1100-character note is cut to that length.
    EXPECT_EQ(model.noteLimit(), 1024u - 5 - 5 - 3);
    model.Send(std::string(1100, 'n'));
    // What the receiver reads back: the whole note as cut, and the port after it.
    TextOutStream form;
    form.writeString("chess").writeString(model.note()).writeU32(65535);
    // Supplies only the message type, flags and qid. Its text is replaced by the form built above.
    ZynMsg received = request("", "", 0);
    received.text = form.text();
    SendRequestModel reader(requests, received, &contact);
    // Read back, the note has exactly noteLimit characters and the port after it is intact.
    EXPECT_EQ(reader.note(), std::string(model.noteLimit(), 'n'));
    EXPECT_EQ(reader.port(), 65535);
}

}  // namespace
