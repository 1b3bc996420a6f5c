/*
 * Keeps each visitor's replies in a queue of at most kMaxRepliesKept, dropping the oldest when
 * full; takeReplies hands them all over and forgets the visitor.
 */
#include "server/web_chat.h"

void WebChat::addReply(uint32_t visitor, Reply reply) {
    std::deque<Reply> &waiting = replies_[visitor];
    if (waiting.size() == kMaxRepliesKept) waiting.pop_front();
    waiting.push_back(std::move(reply));
}

std::vector<WebChat::Reply> WebChat::takeReplies(uint32_t visitor) {
    auto it = replies_.find(visitor);
    if (it == replies_.end()) return {};
    std::vector<Reply> taken(std::make_move_iterator(it->second.begin()),
                             std::make_move_iterator(it->second.end()));
    replies_.erase(it);
    return taken;
}
