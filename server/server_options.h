#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/server_config.h"

struct ServerOptions {
    uint16_t port = 8000;  // 0: any free port, printed at start
    // The address listened on, host order (0: every address).
    uint32_t listenAddress = 0x7F000001u;
    unsigned maxRegistrationsPerSecond = ServerConfig{}.maxRegistrationsPerSecond;
    size_t maxSessionsNotLoggedIn = ServerConfig{}.maxSessionsNotLoggedIn;
    // TCP port of the HTTP tunnel; -1: 443, or a free one when port is 0.
    int httpPort = -1;
    std::string dataFolder;  // empty: accounts in memory
    double loss = 0;
    double dup = 0;
    uint32_t seed = 1;
    std::string domain;
    std::vector<OtherServer> otherServers;
    std::string groupTypesFile;  // empty: the built-in catalogue
    bool verbose = false;
    bool help = false;
};

extern const char *const kServerUsage;

// Parses the command line (without the program name). False with a reason in error
// for an unknown option, a missing value or a value out of range.
bool parseServerOptions(const std::vector<std::string> &args, ServerOptions &options,
                        std::string &error);
