#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/qid.h"
#include "core/records.h"
#include "ui/contacts/contact_requests.h"

// Records what a contact window sent and answers with numbers of its choosing (0: as if
// offline).
class FakeContactRequests : public ContactRequests {
public:
    struct Sent {
        std::string what;  // "message", "add", "del", "plugin request" or "plugin accept"
        QID qid;
        uint8_t type = 0;
        std::string text;
        uint16_t port = 0;
    };

    uint32_t sendMessage(uint8_t type, const QID &qid, const std::string &text) override {
        sent.push_back({"message", qid, type, text, 0});
        return nextSeq();
    }
    uint32_t addFriend(const QID &qid) override {
        sent.push_back({"add", qid, 0, {}, 0});
        return nextSeq();
    }
    uint32_t delFriend(const QID &qid) override {
        sent.push_back({"del", qid, 0, {}, 0});
        return nextSeq();
    }
    bool isFriend(const QID &qid) const override {
        for (const QID &known : friends) {
            if (known == qid) return true;
        }
        return false;
    }
    uint32_t sendPluginRequest(const std::string &name, const ZynContact &contact,
                               const std::string &note) override {
        sent.push_back({"plugin request", contact.qid, 0, name + "|" + note, 0});
        return nextSeq();
    }
    void acceptPluginRequest(const std::string &name, const ZynContact &contact,
                             uint16_t port) override {
        sent.push_back({"plugin accept", contact.qid, 0, name, port});
    }

    // The next number handed out; 0 makes every send fail at once.
    uint32_t seq = 100;
    std::vector<QID> friends;
    std::vector<Sent> sent;

private:
    uint32_t nextSeq() { return seq == 0 ? 0 : seq++; }
};
