#pragma once

#include <cstdint>
#include <string>

#include "core/clock.h"
#include "core/records.h"

class ZynLink;

// Where a group's chat text goes: the server, in the program; tests record.
class GroupMsgRoute {
public:
    virtual ~GroupMsgRoute() = default;
    // The request's sequence number.
    virtual uint32_t sendGroupMessage(uint32_t groupId, const std::string &textForm) = 0;
};

class LinkGroupMsgRoute : public GroupMsgRoute {
public:
    explicit LinkGroupMsgRoute(ZynLink &link) : link_(link) {}
    uint32_t sendGroupMessage(uint32_t groupId, const std::string &textForm) override;

private:
    ZynLink &link_;
};

// Why a group send did not start.
enum class GroupSendRefusal {
    None,     // sent; the window locks
    Busy,     // a send still waits
    Empty,    // nothing typed
    TooLong,  // the text and its font do not fit the message's text form whole
};

// The chat window's title: the group's name and number, "abc(1234)" (code page 936).
std::string groupTitle(const std::string &name, uint32_t groupId);

// The decisions of a group's chat window: what a send puts on the route, and what the
// acknowledgement or a send error leaves. The own message shows only once the server
// has acknowledged it.
class GroupMsgModel {
public:
    GroupMsgModel(GroupMsgRoute &route, Clock &clock, uint32_t groupId);

    // text: code page 936 with face codes; font: a message whose font fields are the
    // input box's.
    GroupSendRefusal send(const std::string &text, const ZynMsg &font);
    // The server took the message: the wait ends; false when none waited.
    bool onAck();
    // The answers to a send error: the same text form again (still waiting), or stop.
    void resend();
    void giveUp();

    bool waiting() const { return waiting_; }
    uint32_t seq() const { return seq_; }
    // The message of the last send, as the transcript shows it.
    const ZynMsg &msg() const { return msg_; }

private:
    GroupMsgRoute &route_;
    Clock &clock_;
    uint32_t groupId_;
    ZynMsg msg_;
    uint32_t seq_ = 0;
    bool waiting_ = false;
};
