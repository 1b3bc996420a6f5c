/*
 * Drives SysMsgModel, the state behind a contact system-message window, through a
 * FakeContactRequests that records each outgoing message in place of the network. The model is
 * built from the asker's QID, a received message, a contact to add (or neither) and my own user
 * record. Each test calls its answer methods (Accept, Refuse, SendAuthRequest) and feeds it the
 * replies OnAck, OnAddFriendReply and OnSendError. It then checks which answers the model offers
 * or enables, which body it shows and what it sent.
 */
#include "ui/contacts/sys_msg_model.h"

#include <gtest/gtest.h>

#include <string>

#include "core/auth_request.h"
#include "core/records.h"
#include "tests/ui/contacts/fake_contact_requests.h"

namespace {

// Every message in these tests comes from this number, and the added-notice header shows it back
// as the nick "10002".
const QID kAsker(10002);
const std::string kHint = "hint";

class SysMsgModelTest : public ::testing::Test {
protected:
    // My face 12 and nick are what an outgoing authorisation request must carry, as a later test
    // decodes.
    SysMsgModelTest() {
        me.face = 12;
        me.nick = "me";
    }

    // Builds a message as it would arrive from kAsker, flagged incoming and relayed; the text is
    // whatever payload the type needs.
    ZynMsg message(uint8_t type, const std::string &text = {}) {
        ZynMsg msg;
        msg.type = type;
        msg.flags = MSG_FLAG_INCOMING | MSG_FLAG_RELAYED;
        msg.qid = kAsker;
        msg.text = text;
        return msg;
    }
    // An authorisation request's text is the encoded face, nick and note of the asker, which the
    // model decodes for its header.
    ZynMsg authRequest(uint32_t face = 7) {
        return message(MSG_AUTH_REQUEST, encodeAuthRequest({face, "\xd0\xa1\xc3\xf7", "hi"}));
    }

    FakeContactRequests requests;
    ZynUser me;
};

TEST_F(SysMsgModelTest, EachKindOfMessageOffersItsOwnAnswers) {
    struct Case {
        uint8_t type;
        bool senderIsFriend;
        bool answer, add, addEnabled;
    };
    // Only an authorisation request offers an answer. It and an added notice offer adding the
    // sender, enabled only while the sender is not yet a friend. Accepted, rejected and plain text
    // messages offer neither.
    const Case cases[] = {
        {MSG_AUTH_REQUEST, false, true, true, true},
        {MSG_AUTH_REQUEST, true, true, true, false},
        {MSG_ADDED, false, false, true, true},
        {MSG_ADDED, true, false, true, false},
        {MSG_AUTH_ACCEPTED, false, false, false, false},
        {MSG_AUTH_REJECTED, false, false, false, false},
        {MSG_TEXT, false, false, false, false},
    };
    for (const Case &c : cases) {
        // A fresh fake for each row keeps the friend list and the sent log from carrying over
        // between rows.
        FakeContactRequests fresh;
        if (c.senderIsFriend) fresh.friends.push_back(kAsker);
        ZynMsg msg = c.type == MSG_AUTH_REQUEST ? authRequest() : message(c.type, "text");
        SysMsgModel model(fresh, kAsker, &msg, nullptr, me);
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(model.answerOffered(), c.answer);
        EXPECT_EQ(model.addOffered(), c.add);
        EXPECT_EQ(model.addEnabled(), c.addEnabled);
        EXPECT_TRUE(model.answersEnabled());
        EXPECT_EQ(model.body(), SysMsgModel::kMessageBody);
        // Merely opening the window must send nothing.
        EXPECT_TRUE(fresh.sent.empty());
    }
}

TEST_F(SysMsgModelTest, TheHeaderShowsTheAskersOwnNickAndFaceOrTheSendersNumber) {
    ZynMsg request = authRequest(0x1FF);  // the face's low 8 bits count
    SysMsgModel asked(requests, kAsker, &request, nullptr, me);
    EXPECT_EQ(asked.nick(), "\xd0\xa1\xc3\xf7");
    EXPECT_EQ(asked.face(), 0xFF);

    ZynMsg notice = message(MSG_ADDED);
    SysMsgModel added(requests, kAsker, &notice, nullptr, me);
    EXPECT_EQ(added.nick(), "10002");
    EXPECT_EQ(added.face(), 0);
}

TEST_F(SysMsgModelTest, AcceptingWaitsForTheAcknowledgementAndThenHidesTheAnswers) {
    ZynMsg msg = authRequest();
    SysMsgModel model(requests, kAsker, &msg, nullptr, me);
    // Accept sends an accepted reply with empty text, then blocks every answer, add included,
    // until the acknowledgement arrives; seq() holds the number of that pending send.
    model.Accept();
    ASSERT_EQ(requests.sent.size(), 1u);
    EXPECT_EQ(requests.sent[0].type, MSG_AUTH_ACCEPTED);
    EXPECT_EQ(requests.sent[0].text, "");
    EXPECT_EQ(model.seq(), 100u);
    EXPECT_TRUE(model.waiting());
    EXPECT_FALSE(model.answersEnabled());
    EXPECT_FALSE(model.addEnabled());

    // The acknowledgement clears seq() to 0, hides the answers and enables add again.
    model.OnAck();
    EXPECT_EQ(model.body(), 539);
    EXPECT_FALSE(model.answerOffered());
    EXPECT_FALSE(model.waiting());
    EXPECT_EQ(model.seq(), 0u);
    EXPECT_TRUE(model.addEnabled());
}

TEST_F(SysMsgModelTest, RefusingTakesAReasonFirstAndNeverSendsTheHintAsOne) {
    struct Case {
        std::string typed;
        std::string sent;
    };
    const Case cases[] = {
        {kHint, ""},
        {"not now", "not now"},
        {std::string(1500, 'x'), std::string(SysMsgModel::reasonLimit(), 'x')},
    };
    for (const Case &c : cases) {
        FakeContactRequests fresh;
        ZynMsg msg = authRequest();
        SysMsgModel model(fresh, kAsker, &msg, nullptr, me);
        // The first Refuse only opens the reason field with the hint as body; the text it is given
        // is not sent.
        model.Refuse("whatever the body showed", kHint);
        EXPECT_TRUE(fresh.sent.empty());
        EXPECT_TRUE(model.reasonEditable());
        EXPECT_EQ(model.body(), SysMsgModel::kRefuseHint);

        // The second Refuse sends the typed reason. The hint itself goes out as an empty reason,
        // and 1500 characters are cut to reasonLimit().
        model.Refuse(c.typed, kHint);
        ASSERT_EQ(fresh.sent.size(), 1u);
        EXPECT_EQ(fresh.sent[0].type, MSG_AUTH_REJECTED);
        EXPECT_EQ(fresh.sent[0].text, c.sent);
        EXPECT_TRUE(model.reasonEditable());
    }
}

TEST_F(SysMsgModelTest, AddFriendModeAddsAtOnceAndFollowsTheServersReply) {
    struct Case {
        uint8_t result;
        int body;
        bool requestShown;
    };
    // Each row pairs a server result with the body and request-area state it leads to. Only result
    // 0 leaves add disabled, and result 9 gives body 0.
    const Case cases[] = {{0, 540, false}, {1, 156, true}, {2, 154, false}, {9, 0, false}};
    for (const Case &c : cases) {
        FakeContactRequests fresh;
        ZynContact contact;
        contact.qid = kAsker;
        contact.nick = "bob";
        contact.face = 4;
        // With no message but a contact, the model sends the add at once and takes its header from
        // the contact.
        SysMsgModel model(fresh, kAsker, nullptr, &contact, me);
        ASSERT_EQ(fresh.sent.size(), 1u);
        EXPECT_EQ(fresh.sent[0].what, "add");
        EXPECT_EQ(model.body(), 168);
        EXPECT_TRUE(model.waiting());
        EXPECT_FALSE(model.answerOffered());
        EXPECT_EQ(model.nick(), "bob");
        EXPECT_EQ(model.face(), 4);

        model.OnAddFriendReply(c.result);
        SCOPED_TRACE(int(c.result));
        EXPECT_EQ(model.body(), c.body);
        EXPECT_EQ(model.requestShown(), c.requestShown);
        EXPECT_FALSE(model.waiting());
        EXPECT_TRUE(model.answersEnabled());
        EXPECT_EQ(model.addEnabled(), c.result != 0);
    }
}

TEST_F(SysMsgModelTest, AnAuthorisationRequestCarriesMyFaceNickAndAsMuchNoteAsTheFormHolds) {
    me.nick = std::string(100, 'n');
    // With neither message nor contact the constructor still sends the add, which is why the
    // authorisation request is the second message sent.
    SysMsgModel model(requests, kAsker, nullptr, nullptr, me);
    model.OnAddFriendReply(1);
    // The note room is what 1024 leaves after 2, the nick's 100 characters and 3, so 919 here; the
    // 2000-character note is cut to 919.
    EXPECT_EQ(model.noteLimit(), 1024u - 2 - 100 - 3);

    model.SendAuthRequest(std::string(2000, 'z'));
    ASSERT_EQ(requests.sent.size(), 2u);
    EXPECT_EQ(requests.sent[1].type, MSG_AUTH_REQUEST);
    const std::string &text = requests.sent[1].text;
    AuthRequest sent = decodeAuthRequest(text.data(), text.size());
    EXPECT_EQ(sent.face, 12u);
    EXPECT_EQ(sent.nick, me.nick);
    EXPECT_EQ(sent.note, std::string(model.noteLimit(), 'z'));
    EXPECT_TRUE(model.requestShown());

    // Once acknowledged, the request area closes.
    model.OnAck();
    EXPECT_EQ(model.body(), 539);
    EXPECT_FALSE(model.requestShown());
}

TEST_F(SysMsgModelTest, ARequestNeverAnsweredOrNeverSentEndsTimedOut) {
    ZynMsg msg = authRequest();
    SysMsgModel model(requests, kAsker, &msg, nullptr, me);
    model.OnAddFriendReply(1);  // the request area is open
    model.Accept();
    // A failed send ends in body 150 with answers disabled and the request area closed, yet the
    // answer is still offered.
    model.OnSendError();
    EXPECT_EQ(model.body(), 150);
    EXPECT_FALSE(model.waiting());
    EXPECT_FALSE(model.answersEnabled());
    EXPECT_FALSE(model.requestShown());
    EXPECT_TRUE(model.answerOffered());

    requests.seq = 0;  // offline: nothing can go out
    // With a sequence number of 0 from the fake, the add never goes out, and the new model lands
    // in the same body 150 without waiting.
    SysMsgModel offline(requests, kAsker, nullptr, nullptr, me);
    EXPECT_EQ(offline.body(), 150);
    EXPECT_FALSE(offline.waiting());
    EXPECT_EQ(offline.seq(), 0u);
}

}  // namespace
