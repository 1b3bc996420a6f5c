#pragma once

#include <cstdint>
#include <map>
#include <utility>

class ServerSession;

// Waiting messages sent to a client and not acknowledged yet: which relay packet of
// which session carries which message, so the acknowledgement can retire it.
class Deliveries {
public:
    struct Message {
        uint32_t receiver;
        uint64_t id;
    };

    void sent(const ServerSession &session, uint16_t seq, Message message);
    bool inFlight(const ServerSession &session, uint64_t id) const;
    // The message the packet carried, taken off the list; false when it carried none.
    bool take(const ServerSession &session, uint16_t seq, Message &message);
    // The session is gone; its messages wait for the next login.
    void forget(const ServerSession &session);

private:
    using Key = std::pair<const ServerSession *, uint16_t>;
    std::map<Key, Message> packets_;
};
