#pragma once

#include <cstdint>
#include <string>

// Records the session's readers make from server replies and hand to the link.

// One user of a search page.
struct SearchResult {
    uint32_t uin = 0;
    uint8_t online = 0;
    uint8_t face = 0;
    std::string nick;
    std::string location;
};

// One server of the server list.
struct ServerInfo {
    std::string domain;
    std::string desc;
    uint32_t numUsers = 0;
};

// A group as a group list or a search by number gives it. A group list leaves the
// type unset (0): the receiver knows which type it asked for.
struct GroupInfo {
    uint32_t id = 0;
    std::string name;
    uint16_t type = 0;
    uint16_t numMembers = 0;
};
