#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "core/tcp_session.h"

class ZynLink;

// The listener of a "message" peer session: sends direct messages and acknowledges the
// peer's. Direct messages are numbered by one counter of the process that counts down
// from 0xFFFFFFFE, far above the 16-bit numbers of the server protocol, so that windows
// can wait for either kind side by side.
class MsgSession final : public TcpSessionListener {
public:
    explicit MsgSession(TcpSessionBase *session);

    // Sends (or queues until the session is up) a message in its text form; returns its
    // number.
    uint32_t sendMessage(uint8_t type, const std::string &text);

    void onSend() override {}
    // Frees the listener.
    void onClose(bool byPeer) override;
    bool onPacketReceived(TcpInPacket &packet) override;

private:
    // Acknowledgements leave as soon as they are written.
    void acknowledgeAtOnce();

    TcpSessionBase *session_;
    ZynLink *link_;
    // Numbers sent here and not yet acknowledged: the numbers are easy to guess, and a
    // peer may acknowledge only what was sent to it.
    std::set<uint32_t> unacknowledged_;
    bool noDelay_ = false;
    // Expires with the listener, which a handler of its message may delete.
    std::shared_ptr<char> life_ = std::make_shared<char>();
};
