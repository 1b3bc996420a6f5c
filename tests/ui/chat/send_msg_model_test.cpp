/*
 * Tests SendMsgModel with no window or network. A FakeSendRoute records what would go out and can
 * offer direct peers or act signed out, and a FakeClock starting at 5000 drives the direct-send
 * watchdog through tick. Each test calls send, then feeds onAck, onSendError, tick, resend, giveUp
 * or failUnsent, and checks the returned SendRefusal or SendUpdate, what the route sent and what
 * was stored per receiver. SetUp points storage at a temporary folder, read back through loadMsgs.
 */
#include "ui/chat/send_msg_model.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>

#include "core/db_stream.h"
#include "core/user_files.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/chat/fake_send_route.h"

namespace {

class SendMsgModelTest : public ::testing::Test {
protected:
    void SetUp() override { setDataDir(folder.path() + "/"); }

    // Returns the texts of the records stored for qid, in load order.
    std::vector<std::string> stored(const QID *qid) {
        std::list<std::unique_ptr<ZynMsg>> msgs;
        loadMsgs(qid, msgs, 0);
        std::vector<std::string> texts;
        for (const auto &msg : msgs) texts.push_back(msg->text);
        return texts;
    }

    TempFolder folder;
    FakeClock clock{5000};
    FakeSendRoute route;
    QID alice{10001};
    QID bob{10002};
    QID carol{10003};
    // Name, size, colour and style; colour 0x0000FF is written as "255" in the text form.
    SendFont font{"SimSun", 10, 0x0000FF, 1};
};

// Empty text and an empty receiver list are refused before anything goes out; while a send waits,
// another is Busy.
TEST_F(SendMsgModelTest, RefusalsSendNothing) {
    SendMsgModel model(route, clock, alice, false);
    std::vector<QID> none;
    EXPECT_EQ(model.send("", font, nullptr, true), SendRefusal::Empty);
    EXPECT_EQ(model.send("hi", font, &none, true), SendRefusal::NoReceiver);
    EXPECT_FALSE(model.waiting());
    EXPECT_TRUE(route.sent.empty());

    ASSERT_EQ(model.send("hi", font, nullptr, true), SendRefusal::None);
    EXPECT_EQ(model.send("again", font, nullptr, true), SendRefusal::Busy);
    EXPECT_EQ(route.sent.size(), 1u);
}

TEST_F(SendMsgModelTest, ATextThatWouldLoseAFieldOfItsTextFormIsRefused) {
    // 450 characters the input box allows, faces (two-character codes) and Chinese.
    const std::string face = "/<QQ>";  // face codes are 3 to 5 bytes
    // Separators and font fields take 1 + 7 + 3 + 4 + 2 = 17 bytes, so 1024 − 17 letters just fit;
    // 200 faces are 400 positions in the box but 200 × 7 = 1400 bytes.
    struct Case {
        const char *name;
        std::string text;
        SendRefusal expected;
    } cases[] = {
        {"short", "hello", SendRefusal::None},
        {"450 Chinese characters",
         [] {
             std::string s;
             for (int i = 0; i < 450; ++i) s += "\xc4\xe3";
             return s;
         }(),
         SendRefusal::None},
        {"200 faces",
         [&] {
             std::string s;
             for (int i = 0; i < 200; ++i) s += face + "\xc4\xe3";
             return s;
         }(),
         SendRefusal::TooLong},
        {"text alone fills the form", std::string(1023, 'a'), SendRefusal::TooLong},
        // Text, "SimSun", "10", "255" and "1", each with its separator or end.
        {"font fields just fit", std::string(1024 - 17, 'a'), SendRefusal::None},
        {"a byte more", std::string(1024 - 16, 'a'), SendRefusal::TooLong},
    };
    // A fresh route per case shows only that case's send; an accepted text is encoded and decoded
    // back, and text and font name must survive whole.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSendRoute fresh;
        SendMsgModel model(fresh, clock, alice, false);
        EXPECT_EQ(model.send(c.text, font, nullptr, true), c.expected);
        if (c.expected != SendRefusal::None) {
            EXPECT_TRUE(fresh.sent.empty());
            continue;
        }
        ASSERT_EQ(fresh.sent.size(), 1u);
        TextOutStream form;
        fresh.sent[0].encodeText(form);
        ZynMsg received;
        received.decodeText(form.text());
        EXPECT_EQ(received.text, c.text);
        EXPECT_EQ(received.fontName, "SimSun");
    }
}

TEST_F(SendMsgModelTest, TheAcknowledgementStoresExactlyOneRecord) {
    SendMsgModel model(route, clock, alice, false);
    ASSERT_EQ(model.send("hello", font, nullptr, true), SendRefusal::None);
    uint32_t seq = model.seq();
    EXPECT_TRUE(model.isSeq(seq));
    // A seq below kDirect marks a send through the server.
    EXPECT_LT(seq, kDirect);

    // An ack for another number, or a second one for the same number, is Ignored, so one record is
    // stored.
    EXPECT_EQ(model.onAck(seq + 1), SendUpdate::Ignored);
    EXPECT_EQ(model.onAck(seq), SendUpdate::Acknowledged);
    EXPECT_EQ(model.onAck(seq), SendUpdate::Ignored);  // a doubled acknowledgement
    EXPECT_FALSE(model.waiting());
    EXPECT_EQ(stored(&alice), std::vector<std::string>{"hello"});

    std::list<std::unique_ptr<ZynMsg>> msgs;
    ASSERT_TRUE(loadMsgs(&alice, msgs, 0));
    const ZynMsg &msg = *msgs.front();
    EXPECT_EQ(msg.flags, MSG_FLAG_RELAYED);  // it went through the server
    EXPECT_EQ(msg.when, 5000u);
    EXPECT_EQ(msg.fontName, "SimSun");
    EXPECT_EQ(msg.fontColor, 0x0000FFu);
}

// With direct peers, nothing happens at 19 s; at 20 s one relayed send goes out, alice's direct
// session is cleared, and a new server seq replaces the direct one.
TEST_F(SendMsgModelTest, ASilentDirectSendGoesThroughTheServerAfterTwentySeconds) {
    route.directPeers = true;
    SendMsgModel model(route, clock, alice, false);
    ASSERT_EQ(model.send("hello", font, nullptr, true), SendRefusal::None);
    uint32_t direct = model.seq();
    ASSERT_GE(direct, kDirect);

    clock.advance(19);
    model.tick();
    EXPECT_EQ(route.sent.size(), 1u);
    clock.advance(1);
    model.tick();
    ASSERT_EQ(route.sent.size(), 2u);
    EXPECT_EQ(route.sent[1].flags & MSG_FLAG_RELAYED, MSG_FLAG_RELAYED);
    EXPECT_EQ(route.cleared, std::vector<QID>{alice});
    uint32_t relayed = model.seq();
    EXPECT_LT(relayed, kDirect);

    clock.advance(60);
    model.tick();  // the server's own retransmission takes over: no third send
    EXPECT_EQ(route.sent.size(), 2u);

    // A late ack for the abandoned direct number stores nothing; only the relayed number's ack
    // does.
    EXPECT_EQ(model.onAck(direct), SendUpdate::Ignored);
    EXPECT_TRUE(stored(&alice).empty());
    EXPECT_EQ(model.onAck(relayed), SendUpdate::Acknowledged);
    EXPECT_EQ(stored(&alice), std::vector<std::string>{"hello"});
}

// An ack before the watchdog ends the wait, so later ticks send nothing and flags stay 0.
TEST_F(SendMsgModelTest, ADirectAcknowledgementInTimeStoresWithoutTheRelayedFlag) {
    route.directPeers = true;
    SendMsgModel model(route, clock, alice, false);
    ASSERT_EQ(model.send("hello", font, nullptr, true), SendRefusal::None);
    clock.advance(5);
    model.tick();
    EXPECT_EQ(model.onAck(model.seq()), SendUpdate::Acknowledged);
    clock.advance(30);
    model.tick();
    EXPECT_EQ(route.sent.size(), 1u);
    EXPECT_EQ(model.msg().flags, 0);
}

TEST_F(SendMsgModelTest, AServerTimeOutAsksAndResendsOrUnlocks) {
    SendMsgModel model(route, clock, alice, false);
    ASSERT_EQ(model.send("hello", font, nullptr, true), SendRefusal::None);
    uint32_t first = model.seq();
    // A server error asks the user; resend sends again, relayed, with a new seq, after which the
    // old one is Ignored. giveUp ends the wait without storing.
    EXPECT_EQ(model.onSendError(first), SendUpdate::AskResend);
    EXPECT_TRUE(model.waiting());
    model.resend();
    uint32_t second = model.seq();
    EXPECT_NE(second, first);
    EXPECT_EQ(route.sent.back().flags & MSG_FLAG_RELAYED, MSG_FLAG_RELAYED);
    EXPECT_EQ(model.onAck(first), SendUpdate::Ignored);

    EXPECT_EQ(model.onSendError(second), SendUpdate::AskResend);
    model.giveUp();
    EXPECT_FALSE(model.waiting());
    EXPECT_EQ(model.onAck(second), SendUpdate::Ignored);
    EXPECT_TRUE(stored(&alice).empty());
}

// Offline, nothing can go out: a send is refused at once, and a send that fails later
// because the user went offline is given up and told as such, never offered again.
TEST_F(SendMsgModelTest, WhileOfflineASendIsRefusedAndAWaitingOneIsGivenUp) {
    route.signedOut = true;
    SendMsgModel model(route, clock, alice, false);
    std::vector<QID> receivers{bob, carol};
    // Built with QID() and true as a broadcast model, to show the offline refusal covers
    // broadcasts too.
    SendMsgModel broadcast(route, clock, QID(), true);
    EXPECT_EQ(model.send("", font, nullptr, true), SendRefusal::Empty);  // checked first
    EXPECT_EQ(model.send("hi", font, nullptr, true), SendRefusal::Offline);
    EXPECT_EQ(model.send("to two", font, &receivers, true), SendRefusal::Offline);
    EXPECT_EQ(broadcast.send("all", font, nullptr, true), SendRefusal::Offline);
    EXPECT_FALSE(model.waiting());
    EXPECT_FALSE(broadcast.waiting());
    EXPECT_FALSE(model.hasUnsent());
    EXPECT_TRUE(route.sent.empty());
    EXPECT_TRUE(route.broadcasts.empty());

    // Gone offline while the server's answer was awaited: its time-out says so.
    route.signedOut = false;
    ASSERT_EQ(model.send("hi", font, nullptr, true), SendRefusal::None);
    route.signedOut = true;
    EXPECT_EQ(model.onSendError(model.seq()), SendUpdate::Offline);
    EXPECT_FALSE(model.waiting());

    // Gone offline while the resend question was up: Yes is refused, and told once.
    route.signedOut = false;
    ASSERT_EQ(model.send("again", font, nullptr, true), SendRefusal::None);
    EXPECT_EQ(model.onSendError(model.seq()), SendUpdate::AskResend);
    route.signedOut = true;
    // Resend while signed out leaves the message unsent; failUnsent reports Offline once, then
    // Ignored.
    model.resend();
    ASSERT_TRUE(model.hasUnsent());
    EXPECT_EQ(model.failUnsent(), SendUpdate::Offline);
    EXPECT_FALSE(model.waiting());
    EXPECT_EQ(model.failUnsent(), SendUpdate::Ignored);

    // A direct send whose watchdog finds the user offline fails the same way.
    route.signedOut = false;
    route.directPeers = true;
    ASSERT_EQ(model.send("direct", font, nullptr, true), SendRefusal::None);
    route.signedOut = true;
    // A watchdog reached while signed out cannot fall back to the server, leaving the message for
    // failUnsent.
    clock.advance(SendMsgModel::kWatchdogSeconds);
    model.tick();
    EXPECT_EQ(model.failUnsent(), SendUpdate::Offline);
    EXPECT_FALSE(model.waiting());

    // A multi-send: the refused receivers count as failed, the others still wait.
    route.signedOut = false;
    ASSERT_EQ(model.send("to two", font, &receivers, true), SendRefusal::None);
    route.signedOut = true;
    clock.advance(SendMsgModel::kWatchdogSeconds);
    model.tick();
    EXPECT_EQ(model.failUnsent(), SendUpdate::MultiSendFailed);
    EXPECT_FALSE(model.waiting());
    EXPECT_TRUE(stored(&alice).empty());
}

TEST_F(SendMsgModelTest, MultiSendStoresEachReceiverAndReportsAFailureOnce) {
    route.directPeers = true;
    SendMsgModel model(route, clock, alice, false);
    std::vector<QID> receivers{alice, bob, carol};
    ASSERT_EQ(model.send("to all three", font, &receivers, true), SendRefusal::None);
    ASSERT_EQ(route.sent.size(), 3u);
    // With direct peers the receivers get kDirect + 1, + 2 and + 3, in receiver order.
    EXPECT_EQ(model.seq(), 0u);  // the receivers' numbers are asked of isSeq
    uint32_t seqs[3];
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(route.sent[i].qid, receivers[i]);
        seqs[i] = kDirect + 1 + i;
        EXPECT_TRUE(model.isSeq(seqs[i]));
    }

    // Bob's direct session is silent: his message alone goes through the server.
    EXPECT_EQ(model.onAck(seqs[0]), SendUpdate::Progress);
    // After 20 s only bob is unacknowledged, so tick relays his message alone and clears only his
    // session.
    clock.advance(20);
    EXPECT_EQ(model.onAck(seqs[2]), SendUpdate::Progress);
    model.tick();
    ASSERT_EQ(route.sent.size(), 4u);
    EXPECT_EQ(route.sent[3].qid, bob);
    EXPECT_EQ(route.cleared, std::vector<QID>{bob});
    EXPECT_EQ(model.onAck(seqs[1]), SendUpdate::Ignored);

    // The offline receiver's message fails through the server too.
    EXPECT_EQ(model.onSendError(route.server), SendUpdate::MultiSendFailed);
    EXPECT_FALSE(model.waiting());
    EXPECT_EQ(stored(&alice), std::vector<std::string>{"to all three"});
    EXPECT_EQ(stored(&carol), std::vector<std::string>{"to all three"});
    EXPECT_TRUE(stored(&bob).empty());
}

TEST_F(SendMsgModelTest, AnEarlyMultiSendFailureIsStillReportedWhenTheRestSucceed) {
    SendMsgModel model(route, clock, alice, false);
    std::vector<QID> receivers{alice, bob};
    ASSERT_EQ(model.send("two", font, &receivers, true), SendRefusal::None);
    // Server sends here are numbered 101, 102 and on; the early error is only Progress, yet the
    // last ack reports the failure.
    EXPECT_EQ(model.onSendError(101), SendUpdate::Progress);
    EXPECT_EQ(model.onAck(102), SendUpdate::MultiSendFailed);
    EXPECT_EQ(stored(&bob), std::vector<std::string>{"two"});

    // The next multi-send, 103 and 104, carries no earlier failure.
    ASSERT_EQ(model.send("again", font, &receivers, true), SendRefusal::None);
    EXPECT_EQ(model.onAck(103), SendUpdate::Progress);
    EXPECT_EQ(model.onAck(104), SendUpdate::Acknowledged);
}

TEST_F(SendMsgModelTest, ABroadcastGoesToEveryoneAndIsKeptApartFromSystemMessages) {
    route.directPeers = true;
    // The broadcast model ignores any receiver list, puts encoded text in route.broadcasts, never
    // relays on tick, and broadcasts again on resend.
    SendMsgModel model(route, clock, QID(), true);
    std::vector<QID> receivers{alice};
    // The broadcast window has no receivers panel: a list is ignored.
    ASSERT_EQ(model.send("to everyone", font, &receivers, true), SendRefusal::None);
    EXPECT_TRUE(route.sent.empty());
    ASSERT_EQ(route.broadcasts.size(), 1u);
    ZynMsg received;
    received.decodeText(route.broadcasts[0]);
    EXPECT_EQ(received.text, "to everyone");

    clock.advance(30);
    model.tick();  // no watchdog: it went through the server
    EXPECT_EQ(route.broadcasts.size(), 1u);
    EXPECT_EQ(model.onSendError(model.seq()), SendUpdate::AskResend);
    model.resend();
    EXPECT_EQ(route.broadcasts.size(), 2u);
    EXPECT_EQ(model.onAck(model.seq()), SendUpdate::Acknowledged);

    // The record is stored under an empty QID and nothing under nullptr.
    QID everyone;
    EXPECT_EQ(stored(&everyone), std::vector<std::string>{"to everyone"});
    EXPECT_TRUE(stored(nullptr).empty());
}

// fromInput reports the flag of the last send; the quick reply passed false, the typed text true.
TEST_F(SendMsgModelTest, AQuickReplyRemembersThatTheInputBoxKeepsItsDraft) {
    SendMsgModel model(route, clock, alice, false);
    ASSERT_EQ(model.send("quick", font, nullptr, false), SendRefusal::None);
    EXPECT_FALSE(model.fromInput());
    model.onAck(model.seq());
    ASSERT_EQ(model.send("typed", font, nullptr, true), SendRefusal::None);
    EXPECT_TRUE(model.fromInput());
}

}  // namespace
