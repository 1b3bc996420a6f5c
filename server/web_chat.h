#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

// The server's side of the web chat between users and the visitors of their web
// pages. The web-chat service hands visitors' messages in (TestServer's
// messageFromVisitor) and collects the users' answers here.
class WebChat {
public:
    // A visitor that never collects keeps no more than this.
    static constexpr size_t kMaxRepliesKept = 50;

    struct Reply {
        uint32_t user;
        uint32_t when;
        std::string text;
    };

    void addReply(uint32_t visitor, Reply reply);
    // The answers to one visitor, oldest first; they are gone afterwards.
    std::vector<Reply> takeReplies(uint32_t visitor);

private:
    std::map<uint32_t, std::deque<Reply>> replies_;
};

class TestServer;

// A visitor's message to a user (UDP_SRV_WEB_MSG). False when the user is not online:
// a visitor's message is never kept (message_commands.cpp).
bool sendVisitorMessage(TestServer &server, uint32_t user, uint32_t visitor,
                        const std::string &text);
