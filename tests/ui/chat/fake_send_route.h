#pragma once

#include <string>
#include <vector>

#include "ui/chat/send_msg_model.h"

// Sequence numbers from here up went over a direct session.
inline constexpr uint32_t kDirect = 0x10000;

// Records what goes out and numbers it as the link would: over a direct session while
// directPeers is set and the message is not marked relayed, else through the server.
class FakeSendRoute : public SendRoute {
public:
    uint32_t sendMsg(const ZynMsg &msg) override {
        if (signedOut) return 0;
        sent.push_back(msg);
        return next(msg.flags & MSG_FLAG_RELAYED);
    }
    uint32_t broadcast(const std::string &textForm) override {
        if (signedOut) return 0;
        broadcasts.push_back(textForm);
        return next(true);
    }
    void clearDirectQueue(const QID &qid) override { cleared.push_back(qid); }
    bool canSend() const override { return !signedOut; }

    uint32_t next(bool relayed) {
        if (!relayed && directPeers && !sent.empty() && sent.back().qid.uin != 0) {
            return kDirect + ++direct;
        }
        return ++server;
    }

    bool directPeers = false;
    // Nothing goes out, as the link's route refuses while no session runs.
    bool signedOut = false;
    uint32_t server = 100;
    uint32_t direct = 0;
    std::vector<ZynMsg> sent;
    std::vector<std::string> broadcasts;
    std::vector<QID> cleared;
};
