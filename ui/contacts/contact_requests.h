#pragma once

#include <cstdint>
#include <string>

#include "core/qid.h"

class ZynContact;
class ZynLink;

// What the system-message, session-request and delete-friend windows ask of the link.
// Each send returns the sequence number the answer will name, 0 when there is no server
// session to send it on (offline).
class ContactRequests {
public:
    // text: the message's text form; always through the server.
    virtual uint32_t sendMessage(uint8_t type, const QID &qid, const std::string &text) = 0;
    virtual uint32_t addFriend(const QID &qid) = 0;
    virtual uint32_t delFriend(const QID &qid) = 0;
    // Whether qid is in the friends' folder now.
    virtual bool isFriend(const QID &qid) const = 0;
    // Over the contact's direct session when one can be had, else through the server.
    virtual uint32_t sendPluginRequest(const std::string &name, const ZynContact &contact,
                                       const std::string &note) = 0;
    virtual void acceptPluginRequest(const std::string &name, const ZynContact &contact,
                                     uint16_t port) = 0;

protected:
    ~ContactRequests() = default;
};

// The requests as the program sends them, through its link.
class LinkContactRequests : public ContactRequests {
public:
    explicit LinkContactRequests(ZynLink &link) : link_(link) {}

    uint32_t sendMessage(uint8_t type, const QID &qid, const std::string &text) override;
    uint32_t addFriend(const QID &qid) override;
    uint32_t delFriend(const QID &qid) override;
    bool isFriend(const QID &qid) const override;
    uint32_t sendPluginRequest(const std::string &name, const ZynContact &contact,
                               const std::string &note) override;
    void acceptPluginRequest(const std::string &name, const ZynContact &contact,
                             uint16_t port) override;

private:
    ZynLink &link_;
};
