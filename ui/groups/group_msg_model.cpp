/*
 * Implements the route that hands a group text to the link's UDP session, and the model that
 * decides sends. send checks that nothing waits and the text is non-empty, then builds a text
 * message with the clock's time and the input's font fields. It rejects a message that does not
 * fit, and otherwise stores it and sends it through resend. onAck and giveUp both end the wait and
 * clear seq_.
 */
#include "ui/groups/group_msg_model.h"

#include "core/link.h"
#include "core/udp_session.h"

uint32_t LinkGroupMsgRoute::sendGroupMessage(uint32_t groupId, const std::string &textForm) {
    return link_.udpSession->sendGroupMessage(groupId, textForm);
}

std::string groupTitle(const std::string &name, uint32_t groupId) {
    // For example, name "abc" and number 1234 give "abc(1234)".
    return name + "(" + std::to_string(groupId) + ")";
}

GroupMsgModel::GroupMsgModel(GroupMsgRoute &route, Clock &clock, uint32_t groupId)
    : route_(route), clock_(clock), groupId_(groupId) {}

GroupSendRefusal GroupMsgModel::send(const std::string &text, const ZynMsg &font) {
    // Busy is checked first, so a pending send refuses even an empty text.
    if (waiting()) return GroupSendRefusal::Busy;
    if (text.empty()) return GroupSendRefusal::Empty;
    ZynMsg msg;
    msg.type = MSG_TEXT;
    msg.qid = QID();
    // Unix seconds, truncated to 32 bits.
    msg.when = static_cast<uint32_t>(clock_.unixSeconds());
    msg.flags = 0;
    msg.text = text;
    msg.fontName = font.fontName;
    msg.fontSize = font.fontSize;
    msg.fontColor = font.fontColor;
    msg.fontStyle = font.fontStyle;
    // The fit is checked on the finished message because the font fields count toward the text
    // form, not just the text.
    if (!fitsTextForm(msg)) return GroupSendRefusal::TooLong;
    msg_ = std::move(msg);
    // The first send and every retry share resend, so each one encodes the same stored message.
    resend();
    return GroupSendRefusal::None;
}

bool GroupMsgModel::onAck() {
    if (!waiting_) return false;
    waiting_ = false;
    seq_ = 0;
    return true;
}

void GroupMsgModel::resend() {
    seq_ = route_.sendGroupMessage(groupId_, encodeTextForm(msg_));
    waiting_ = true;
}

void GroupMsgModel::giveUp() {
    waiting_ = false;
    seq_ = 0;
}
