/*
 * Tests for GroupMsgModel, which sends group chat text through a GroupMsgRoute and tracks the one
 * send that is waiting. RecordingRoute keeps every encoded form it is given and hands out sequence
 * numbers from 40 up, so tests can decode what went out and count the sends. The model is built on
 * group 1234 with a fake clock at 5000. The tests cover the title format, refusals, the busy state
 * while a send waits, acknowledgement, resending and giving up.
 */
#include "ui/groups/group_msg_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_clock.h"

namespace {

class RecordingRoute : public GroupMsgRoute {
public:
    uint32_t sendGroupMessage(uint32_t groupId, const std::string &textForm) override {
        sent.push_back({groupId, textForm});
        // Each call returns the current number and then moves on: the first send gets 40, a resend
        // 41.
        return nextSeq++;
    }
    struct Sent {
        uint32_t groupId;
        std::string textForm;
    };
    std::vector<Sent> sent;
    uint32_t nextSeq = 40;
};

ZynMsg fontOf(const std::string &name, uint8_t size) {
    ZynMsg font;
    font.fontName = name;
    font.fontSize = size;
    font.fontColor = 0x0000FF;
    font.fontStyle = 1;
    return font;
}

class GroupMsgModelTest : public ::testing::Test {
protected:
    RecordingRoute route;
    FakeClock clock{5000};
    GroupMsgModel model{route, clock, 1234};
};

TEST_F(GroupMsgModelTest, TitleIsNameAndNumber) {
    EXPECT_EQ(groupTitle("abc", 1234), "abc(1234)");
    // An empty name still gets the number in brackets, and the largest 32-bit value prints in
    // full.
    EXPECT_EQ(groupTitle("", 4294967295u), "(4294967295)");
}

TEST_F(GroupMsgModelTest, ASendCarriesTextAndFontAndWaitsForItsNumber) {
    ASSERT_EQ(model.send("hello /:)", fontOf("SimSun", 12)), GroupSendRefusal::None);
    ASSERT_EQ(route.sent.size(), 1u);
    EXPECT_EQ(route.sent[0].groupId, 1234u);
    ZynMsg back;
    // Decoding the form the route saw proves text and font travel together in one string.
    back.decodeText(route.sent[0].textForm);
    EXPECT_EQ(back.text, "hello /:)");
    EXPECT_EQ(back.fontName, "SimSun");
    EXPECT_EQ(back.fontSize, 12);
    EXPECT_EQ(back.fontColor, 0x0000FFu);
    EXPECT_EQ(back.fontStyle, 1);
    EXPECT_TRUE(model.waiting());
    EXPECT_EQ(model.seq(), 40u);
    // The own message: to nobody, from now, not incoming.
    EXPECT_EQ(model.msg().qid.uin, 0u);
    EXPECT_EQ(model.msg().when, 5000u);
    EXPECT_EQ(model.msg().flags, 0);

    // Nothing goes while a send waits.
    EXPECT_EQ(model.send("again", fontOf("SimSun", 12)), GroupSendRefusal::Busy);
    EXPECT_EQ(route.sent.size(), 1u);
    EXPECT_TRUE(model.onAck());
    EXPECT_FALSE(model.waiting());
    // onAck reports true only when it ends a waiting send.
    EXPECT_FALSE(model.onAck());  // a second acknowledgement changes nothing
}

TEST_F(GroupMsgModelTest, RefusedTextsSendNothing) {
    EXPECT_EQ(model.send("", fontOf("SimSun", 9)), GroupSendRefusal::Empty);
    // 450 pictures of five-byte face codes fill more than the 1024-byte text form.
    std::string faces;
    for (int i = 0; i < 450; ++i) faces += "/<OK>";
    // 450 × 5 = 2250 bytes before encoding, beyond the 1024-byte form, while 400 plain characters
    // fit.
    EXPECT_EQ(model.send(faces, fontOf("SimSun", 9)), GroupSendRefusal::TooLong);
    EXPECT_TRUE(route.sent.empty());
    EXPECT_FALSE(model.waiting());
    EXPECT_EQ(model.send(std::string(400, 'a'), fontOf("SimSun", 9)), GroupSendRefusal::None);
}

TEST_F(GroupMsgModelTest, ASendErrorSendsTheSameFormAgainOrGivesUp) {
    ASSERT_EQ(model.send("once more", fontOf("KaiTi", 14)), GroupSendRefusal::None);
    model.resend();
    ASSERT_EQ(route.sent.size(), 2u);
    // The resend reuses the stored form, byte for byte, and moves the sequence to the new number.
    EXPECT_EQ(route.sent[1].textForm, route.sent[0].textForm);
    EXPECT_EQ(model.seq(), 41u);
    EXPECT_TRUE(model.waiting());
    model.giveUp();
    EXPECT_FALSE(model.waiting());
    // After giveUp, a late acknowledgement is ignored.
    EXPECT_FALSE(model.onAck());
}

}  // namespace
