#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A kind of group the server offers: the client loads the group plug-in of that name
// (the empty name is a plain chat group) and shows the display name. The index in
// the catalogue is the type number on the wire.
struct GroupType {
    std::string pluginName;
    std::string displayName;
    uint16_t maxMembers = 8;
};

// Another server named in the server list. This server does not talk to it.
struct OtherServer {
    std::string domain;
    std::string description;
};

// What the server tells its clients about itself, and its limits.
struct ServerConfig {
    // The client keeps eight member slots per group; more members would never show.
    static constexpr uint16_t kMaxGroupMembers = 8;

    // The own domain in the server list and the remote contact list. Requests name
    // this server with it or with the empty domain.
    std::string domain;
    std::string description = "Talvo test server";
    std::vector<OtherServer> otherServers;
    std::vector<GroupType> groupTypes;
    // Groups one user may be in at once.
    size_t maxGroupsPerUser = 5;
    // New accounts the server makes in one second, from all addresses together; the
    // rest are answered with number 0, so that a flood cannot fill memory and disk.
    unsigned maxRegistrationsPerSecond = 100;
    // Sessions kept that have not logged in; past this the oldest of them goes. Above
    // what the default registrations per second leave waiting, so that only a raised
    // registration limit meets it.
    size_t maxSessionsNotLoggedIn = 4096;

    bool isOwnDomain(const std::string &name) const;
};

// The catalogue of the program when none is configured: one plain chat group.
std::vector<GroupType> defaultGroupTypes();

// A catalogue file: one group type a line, the plug-in name, a tab, the display name,
// and optionally a tab and the most members (1 to 8, default 8). Blank lines and
// lines starting with # are skipped. The names reach clients as code page 936: a
// UTF-8 file is converted, any other kept as its bytes (see gbkFromFileText). False
// with the line and the reason in error for a line that does not parse.
bool parseGroupTypes(const char *file, size_t length, std::vector<GroupType> &types,
                     std::string &error);
bool loadGroupTypes(const std::string &path, std::vector<GroupType> &types, std::string &error);
