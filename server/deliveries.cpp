/*
 * Maps each session's unacknowledged relay packets, by session address and sequence number, to the
 * message each carries.
 */
#include "server/deliveries.h"

void Deliveries::sent(const ServerSession &session, uint16_t seq, Message message) {
    // Sending again with the same seq replaces the earlier message.
    packets_[{&session, seq}] = message;
}

bool Deliveries::inFlight(const ServerSession &session, uint64_t id) const {
    // Pairs order by session first, so seq 0 finds this session's first entry.
    for (auto it = packets_.lower_bound({&session, 0});
         it != packets_.end() && it->first.first == &session; ++it) {
        if (it->second.id == id) return true;
    }
    return false;
}

bool Deliveries::take(const ServerSession &session, uint16_t seq, Message &message) {
    auto it = packets_.find({&session, seq});
    if (it == packets_.end()) return false;
    message = it->second;
    packets_.erase(it);
    return true;
}

void Deliveries::forget(const ServerSession &session) {
    std::erase_if(packets_, [&](const auto &entry) { return entry.first.first == &session; });
}
